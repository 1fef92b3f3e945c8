// Opens the documented packing of the VST 3 records: 8 bytes on 32-bit
// Windows, 16 on 64-bit Windows, the compiler's natural layout elsewhere.
// Included before a header's records and closed by Vst3PackEnd.h after them;
// deliberately without an include guard.
#if defined(_WIN32)
#if defined(_WIN64)
#pragma pack(push, 16)
#else
#pragma pack(push, 8)
#endif
#endif
