// Closes the packing opened by Vst3PackBegin.h; deliberately without an
// include guard.
#if defined(_WIN32)
#pragma pack(pop)
#endif
