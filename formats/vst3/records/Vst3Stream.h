// The byte stream through which states travel between host and plug-in.
#pragma once

#include "Vst3Base.h"

namespace vst3 {

/// One position serves reading and writing. The count pointers may be null.
class IBStream : public FUnknown {
public:
    enum SeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

    virtual tresult VT_VST3_CALL read(void* buffer, int32 byteCount, int32* bytesRead) = 0;
    virtual tresult VT_VST3_CALL write(void* buffer, int32 byteCount, int32* bytesWritten) = 0;
    virtual tresult VT_VST3_CALL seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult VT_VST3_CALL tell(int64* position) = 0;

    static constexpr Uid iid = uidFromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
    ~IBStream() = default;
};

}  // namespace vst3
