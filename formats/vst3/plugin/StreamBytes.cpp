#include "StreamBytes.h"

#include <algorithm>

namespace vst3 {
namespace {

constexpr int32 pieceSize = 4096;

}  // namespace

std::optional<std::vector<std::uint8_t>> readToEnd(IBStream& stream, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[pieceSize];
    for (;;) {
        int32 got = 0;
        if (stream.read(piece, pieceSize, &got) != kResultOk) return std::nullopt;
        if (got < 0 || got > pieceSize) return std::nullopt;
        if (bytes.size() + static_cast<std::size_t>(got) > limit) return std::nullopt;
        bytes.insert(bytes.end(), piece, piece + got);
        // A short read is the end: streams give all they have.
        if (got < pieceSize) return bytes;
    }
}

bool writeAll(IBStream& stream, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto size = static_cast<int32>(std::min<std::size_t>(bytes.size(), pieceSize));
        int32 written = 0;
        // The interface takes a writable pointer but only reads from it.
        if (stream.write(const_cast<std::uint8_t*>(bytes.data()), size, &written) != kResultOk) return false;
        if (written <= 0 || written > size) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace vst3
