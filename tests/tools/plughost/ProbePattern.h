// What the probe's editor draws, so a test can tell its pixels from anything
// else on the screen: each pixel differs from its neighbours and from the
// host window's black, and red and green give the position away.
#pragma once

#include <cstdint>

inline std::uint32_t probePatternPixel(int x, int y) {
    const auto red = static_cast<std::uint32_t>(x & 0xFF);
    const auto green = static_cast<std::uint32_t>(y & 0xFF);
    const auto blue = static_cast<std::uint32_t>(0x40 + ((x / 8 + y / 8) % 2) * 0x80);
    return (red << 16) | (green << 8) | blue;
}
