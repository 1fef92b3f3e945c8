// Both channels of a processor side by side in one vector register. Each
// operation runs on the left and the right sample at once, and each lane gets
// exactly the single-precision operation the one-channel code would apply, so
// the results are the same bit for bit; the two unused lanes hold zeros.
//
// Plain reference: the one-channel arithmetic of reference/ReferenceModel.h,
// which the lanes reproduce per channel. Held to it bit for bit by
// tests/plugins/swirl/ReferenceComparisonTest.cpp and
// EffectAgainstReferenceTest.cpp.
#pragma once

#include "NonFinite.h"

#include <cstdint>
#include <xmmintrin.h>

using Lanes = float __attribute__((vector_size(16)));
/// A lane-wise comparison result: all bits set where it holds.
using LaneMask = std::int32_t __attribute__((vector_size(16)));

inline Lanes stereo(float left, float right) { return Lanes{left, right, 0.0f, 0.0f}; }

inline float leftOf(Lanes v) { return v[0]; }
inline float rightOf(Lanes v) { return v[1]; }

/// Zero where mask is clear, v where it is set.
inline Lanes maskedBy(Lanes v, LaneMask mask) { return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(v) & mask); }

/// |v|, lane by lane.
inline Lanes magnitudeOf(Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(v) & 0x7fffffff); }

/// Where isKept holds, lane by lane.
inline LaneMask keptLanes(Lanes v) { return magnitudeOf(v) <= largestKeptValue; }

/// Whether a lane-wise comparison holds in both channels' lanes.
inline bool bothLanes(LaneMask mask) { return (_mm_movemask_ps(reinterpret_cast<__m128>(mask)) & 3) == 3; }

/// keptOrZero, lane by lane.
inline Lanes keptOrZero(Lanes v) { return maskedBy(v, keptLanes(v)); }

/// From here up in magnitude every float is a whole number.
inline constexpr float firstWholeOnly = 8388608.0f;

/// A floor both as a float and as a 32-bit integer.
struct LaneFloor {
    Lanes value;
    LaneMask whole;
};

/// std::floor, lane by lane, where every lane is below firstWholeOnly in
/// magnitude. Truncation is exact there and one too high for negative
/// fractions. The floor always has the sign of its argument, which
/// truncation loses only for −0.
inline LaneFloor floorOfSmall(Lanes v) {
    constexpr std::int32_t signBit = INT32_MIN;
    const LaneMask truncated = __builtin_convertvector(v, LaneMask);
    const Lanes truncatedValue = __builtin_convertvector(truncated, Lanes);
    const LaneMask roundedUp = truncatedValue > v;
    const Lanes floored = truncatedValue - maskedBy(Lanes{1.0f, 1.0f, 1.0f, 1.0f}, roundedUp);
    const Lanes signedFloor =
        reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(floored) | (reinterpret_cast<LaneMask>(v) & signBit));
    return {signedFloor, truncated + roundedUp};
}

/// std::floor, lane by lane, for any value but NaN.
inline Lanes floorOf(Lanes v) {
    const LaneMask small = magnitudeOf(v) < firstWholeOnly;
    return small ? floorOfSmall(maskedBy(v, small)).value : v;
}

/// floorToInt of whole numbers, lane by lane: saturated to the 32-bit range.
inline LaneMask wholeToInt(Lanes whole) {
    constexpr float twoTo31 = 2147483648.0f;
    constexpr float largestBelow = 2147483520.0f;
    const Lanes clamped = whole > largestBelow ? Lanes{largestBelow, largestBelow, largestBelow, largestBelow}
                          : whole < -twoTo31   ? Lanes{-twoTo31, -twoTo31, -twoTo31, -twoTo31}
                                               : whole;
    const LaneMask converted = __builtin_convertvector(clamped, LaneMask);
    return whole >= twoTo31 ? LaneMask{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX} : converted;
}
