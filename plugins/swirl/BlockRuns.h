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
    // Two frames at a time, each stage over both before the next: a stage
    // sees its frames in order, so the samples are those of one frame after
    // another, and each stage's registers go through two frames before the
    // next stage needs its own (measured a few per cent faster than one frame).
    std::int32_t i = 0;
    for (; i + 2 <= frames; i += 2) {
        Lanes first = stereo(left[i], right[i]);
        Lanes second = stereo(left[i + 1], right[i + 1]);
        ((first = runs.frame(first), second = runs.frame(second)), ...);
        left[i] = leftOf(first);
        right[i] = rightOf(first);
        left[i + 1] = leftOf(second);
        right[i + 1] = rightOf(second);
    }
    if (i < frames) {
        Lanes last = stereo(left[i], right[i]);
        ((last = runs.frame(last)), ...);
        left[i] = leftOf(last);
        right[i] = rightOf(last);
    }
    (runs.finish(), ...);
}
