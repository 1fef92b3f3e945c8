// Stages' blocks run over a pair of buffers in place: each frame goes through
// every stage in the order given, then each stage takes its state back. One
// loop for all the stages, so that one stage's work can fill the time another
// one's serial chain waits.
//
// Plain reference: reference/ReferenceModel.h, each stage over the whole block
// before the next. Held to it bit for bit, both stages in one loop, by
// tests/plugins/swirl/EffectAgainstReferenceTest.cpp.
#pragma once

#include "StereoLanes.h"

#include <cstdint>

template <typename... Runs>
void runFrames(std::int32_t frames, float* left, float* right, Runs&... runs) {
    for (std::int32_t i = 0; i < frames; ++i) {
        Lanes samples = stereo(left[i], right[i]);
        ((samples = runs.frame(samples)), ...);
        left[i] = leftOf(samples);
        right[i] = rightOf(samples);
    }
    (runs.finish(), ...);
}
