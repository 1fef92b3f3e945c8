// The fixed parts of the preset files: magic numbers and field sizes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace presetfile::layout {

constexpr std::int32_t magic(char a, char b, char c, char d) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

inline constexpr std::int32_t fileMagic = magic('C', 'c', 'n', 'K');
inline constexpr std::int32_t programWithParameters = magic('F', 'x', 'C', 'k');
inline constexpr std::int32_t programWithChunk = magic('F', 'P', 'C', 'h');
inline constexpr std::int32_t bankWithPrograms = magic('F', 'x', 'B', 'k');
inline constexpr std::int32_t bankWithChunk = magic('F', 'B', 'C', 'h');

inline constexpr std::size_t programNameSize = 28;
/// A bank's reserved bytes after its program count; version 2 keeps the
/// current program in the first four.
inline constexpr std::size_t bankReservedSize = 128;
/// The file magic and the byte count that follows it.
inline constexpr std::size_t outerHeaderSize = 8;

inline constexpr std::int32_t programFormatVersion = 1;
inline constexpr std::int32_t newestBankFormatVersion = 2;

}  // namespace presetfile::layout
