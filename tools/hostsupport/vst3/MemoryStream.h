// A byte stream in memory, the host's side of the stream through which a
// component's state travels. Its owner keeps it alive; the count that
// interfaces keep does not end it.
#pragma once

#include "Vst3Interfaces.h"

#include <cstdint>
#include <vector>

/// A stream over bytes in memory. `failReadAfter` cuts reading short with an
/// error once that many bytes were read, as a broken file or pipe would.
class MemoryStream final : public vst3::IBStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    std::size_t failReadAfter = SIZE_MAX;

    vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VT_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VT_VST3_CALL release() override { return 1; }
    vst3::tresult VT_VST3_CALL read(void* buffer, vst3::int32 byteCount, vst3::int32* bytesRead) override;
    vst3::tresult VT_VST3_CALL write(void* buffer, vst3::int32 byteCount, vst3::int32* bytesWritten) override;
    vst3::tresult VT_VST3_CALL seek(vst3::int64 to, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult VT_VST3_CALL tell(vst3::int64* at) override;
};
