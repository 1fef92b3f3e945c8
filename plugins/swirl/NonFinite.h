// What keeps a non-finite or absurdly large sample from living on in a
// processor's state: the feedback paths would re-inject it forever, and a
// huge one would overflow to infinity later. Every value a signal can
// reasonably hold passes unchanged, so such signals are processed exactly as
// without the guard.
#pragma once

#include <cmath>

/// The largest magnitude a processor keeps in its state: 2^64, some 385 dB
/// above full scale. Interpolating or feeding back values up to here cannot
/// overflow, so state left behind by absurd input never makes later output
/// infinite; larger values are dropped like non-finite ones.
inline constexpr float largestKeptValue = 18446744073709551616.0f;

/// Whether value may stay in a processor's state; false for NaN and infinities.
inline bool isKept(float value) { return std::fabs(value) <= largestKeptValue; }

/// value itself when it may stay in a processor's state, otherwise 0.
inline float keptOrZero(float value) { return isKept(value) ? value : 0.0f; }
