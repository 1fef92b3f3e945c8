#include "StepPhaser.h"

#include "BlockRuns.h"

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
    runFrames(frames, left, right, run);
}
