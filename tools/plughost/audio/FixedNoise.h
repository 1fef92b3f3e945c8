// White noise from a fixed seed, so every signal made with it is the same on
// every run and every system.
#pragma once

#include <cstdint>

class FixedNoise {
public:
    /// The next value, in [-1, 1).
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state = 0x9E3779B9u;
};
