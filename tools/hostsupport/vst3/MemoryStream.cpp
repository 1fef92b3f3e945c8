#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

tresult MemoryStream::queryInterface(const TUID iid, void** object) {
    if (object == nullptr) return kInvalidArgument;
    if (FUnknown::iid.matches(iid) || IBStream::iid.matches(iid)) {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult MemoryStream::read(void* buffer, int32 byteCount, int32* bytesRead) {
    if (bytesRead != nullptr) *bytesRead = 0;
    if (byteCount < 0 || buffer == nullptr) return kInvalidArgument;
    if (position >= failReadAfter) return kInternalError;
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(byteCount), bytes.size() - position);
    count = std::min(count, failReadAfter - position);
    if (count > 0) std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    if (bytesRead != nullptr) *bytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 byteCount, int32* bytesWritten) {
    if (byteCount < 0 || buffer == nullptr) return kInvalidArgument;
    const auto* from = static_cast<const std::uint8_t*>(buffer);
    if (bytes.size() < position + static_cast<std::size_t>(byteCount)) bytes.resize(position + byteCount);
    if (byteCount > 0) std::memcpy(bytes.data() + position, from, static_cast<std::size_t>(byteCount));
    position += static_cast<std::size_t>(byteCount);
    if (bytesWritten != nullptr) *bytesWritten = byteCount;
    return kResultOk;
}

tresult MemoryStream::seek(int64 to, int32 mode, int64* result) {
    int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64>(position) : static_cast<int64>(bytes.size());
    if (base + to < 0) return kInvalidArgument;
    position = static_cast<std::size_t>(base + to);
    if (result != nullptr) *result = static_cast<int64>(position);
    return kResultOk;
}

tresult MemoryStream::tell(int64* at) {
    if (at == nullptr) return kInvalidArgument;
    *at = static_cast<int64>(position);
    return kResultOk;
}
