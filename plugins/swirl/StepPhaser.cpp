#include "StepPhaser.h"

#include "BlockRuns.h"
#include "StepPhaserBlockRun.h"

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

void StepPhaser::process(std::int32_t frames, float* left, float* right, const Settings& settings) {
    BlockRun run{*this, settings};
    runFrames(frames, left, right, run);
}
