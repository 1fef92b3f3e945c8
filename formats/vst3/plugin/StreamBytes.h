// Whole byte strings through a host's stream, whatever sizes its reads and
// writes take at a time.
#pragma once

#include "Vst3Stream.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vst3 {

/// Everything from the stream's position to its end, or nothing when a read
/// fails or the stream holds more than `limit` bytes.
std::optional<std::vector<std::uint8_t>> readToEnd(IBStream& stream, std::size_t limit);

/// Whether all of `bytes` were written.
bool writeAll(IBStream& stream, std::span<const std::uint8_t> bytes);

}  // namespace vst3
