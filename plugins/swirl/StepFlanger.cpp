#include "StepFlanger.h"

#include "BlockRuns.h"
#include "Conversions.h"
#include "StepFlangerBlockRun.h"

namespace {

// At 44100 Hz the taps sit 512 samples from the write position.
constexpr double referencePeriod = 1.0 / 44100.0;
constexpr double referenceReadIndex = 512.0;

}  // namespace

StepFlanger::StepFlanger(StepRandom& generator)
    : random(generator), ringLeft(new float[storedLength]()),
      ringRight(new float[storedLength]()) {}

void StepFlanger::setSampleRate(float rate) {
    readIndex.store(truncToInt(static_cast<double>(rate) * referencePeriod * referenceReadIndex),
                    std::memory_order_relaxed);
}

void StepFlanger::process(std::int32_t frames, float* left, float* right, const Settings& settings) {
    BlockRun run{*this, settings};
    runFrames(frames, left, right, run);
}
