// The soft clipper written the plainest way, one sample at a time on
// std::tanh: unchanged below the knee, knee + headroom * tanh((|y| - knee) *
// slope) with the sign of y above it, never past 1. It is the statement of the
// curve that the vectorised clippers (SoftClipper.h, SoftClipperWide.cpp) are
// held to bit for bit by tests/plugins/warden/SoftClipperTest.cpp; the tests
// and benchmarks link it, the plug-in does not.
#pragma once

#include <cmath>

namespace reference {

/// The clipper's curve for one sample, in single precision as the core stores
/// it; NaN passes through as NaN. The constants are the single-precision
/// values the plug-in uses; the slope is a stored factor, not 1 / 0.3.
inline float softClip(double y) {
    constexpr float knee = 0.7f;
    constexpr float headroom = 0.3f;
    constexpr float slope = 3.3333333f;
    if (std::fabs(y) < knee) return static_cast<float>(y);
    if (y > 0.0) return static_cast<float>(knee + headroom * std::tanh((y - knee) * slope));
    // Negative samples, and NaN, which passes through as NaN.
    return static_cast<float>(-(knee + headroom * std::tanh((-y - knee) * slope)));
}

}  // namespace reference
