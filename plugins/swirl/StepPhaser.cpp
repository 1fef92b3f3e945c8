#include "StepPhaser.h"

namespace {

// The corners range over 700 Hz ± 250 Hz.
constexpr float spanHertz = 500.0f;
constexpr float baseHertz = 700.0f;

}  // namespace

void StepPhaser::setSampleRate(float rate) {
    const float nyquist = rate * 0.5f;
    span.store((1.0f / nyquist) * spanHertz, std::memory_order_relaxed);
    base.store((1.0f / nyquist) * baseHertz, std::memory_order_relaxed);
}

void StepPhaser::process(std::int32_t frames, float* left, float* right, float level, float depth, float time,
                         std::int32_t samplesPerSixteenth, std::int32_t position, float feedbackFactor) {
    BlockRun run{*this, level, depth, time, samplesPerSixteenth, position, feedbackFactor};
    for (std::int32_t i = 0; i < frames; ++i) {
        const Lanes output = run.frame(stereo(left[i], right[i]));
        left[i] = leftOf(output);
        right[i] = rightOf(output);
    }
    run.finish();
}
