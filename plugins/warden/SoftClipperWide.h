// The soft clipper four samples at a time, on processors with 256-bit vector
// arithmetic: the same template as SoftClipper.h, so the same operations in
// the same order and the same results bit for bit, in half the instructions.
#pragma once

#include "SoftClipper.h"

#include <cstdint>

namespace softclipper {

/// Whether this processor runs clipFrames.
bool wideClipAvailable();

/// Clips frames (a multiple of 2) of samples, held as pairs of doubles (two
/// frames of the left channel, then the same two of the right), and stores
/// them as floats in left and right. Only where wideClipAvailable().
void clipFrames(const Pair* samples, std::int32_t frames, float* left, float* right);

}  // namespace softclipper
