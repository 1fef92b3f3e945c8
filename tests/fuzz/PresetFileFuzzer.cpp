// The preset file reader on any bytes a host or a user may hand it: it must
// refuse or read without touching memory it does not own, and what it reads
// must write out to bytes that read back to the same bytes again.
#include "PresetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

template <class Read, class Write>
void expectStableRoundTrip(std::span<const std::uint8_t> data, Read read, Write write) {
    const auto first = read(data);
    if (!first) return;
    const presetfile::Bytes written = write(*first.value);
    const auto second = read(written);
    if (!second || write(*second.value) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    expectStableRoundTrip(
        bytes, [](auto in) { return presetfile::readProgramFile(in); }, presetfile::writeProgramFile);
    expectStableRoundTrip(
        bytes, [](auto in) { return presetfile::readBankFile(in); }, presetfile::writeBankFile);
    // With an expected effect the reader must agree with itself.
    const auto anyEffect = presetfile::readBankFile(bytes);
    if (anyEffect && !presetfile::readBankFile(bytes, anyEffect.value->effectId)) std::abort();
    return 0;
}
