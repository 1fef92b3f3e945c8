#include "CompressorCore.h"

#include "CompressorChunk.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Construction settings: the normalised threshold 0.5 and attack/release 0.1.
constexpr float kInitialThresholdDb = -10.0f;
constexpr float kInitialAttackMs = 11.0f;
constexpr float kInitialReleaseMs = 101.0f;

constexpr float kThresholdRangeDb = 20.0f;
constexpr float kMinimumTimeMs = 1.0f;
constexpr float kAttackRangeMs = 100.0f;
constexpr float kReleaseRangeMs = 1000.0f;

constexpr float kMillisecondsToSeconds = 0.001f;
// Amplitude decibels to a power of ten: 10^(dB / 20).
constexpr float kDecibelsToExponent = 0.05f;

}  // namespace

CompressorCore::CompressorCore() {
    setThresholdDb(kInitialThresholdDb);
    attackCoef_.store(coefficient(sampleRate(), kInitialAttackMs), relaxed);
    releaseCoef_.store(coefficient(sampleRate(), kInitialReleaseMs), relaxed);
}

void CompressorCore::setThreshold(float x) {
    const float thresholdDb = -(1.0f - x) * kThresholdRangeDb;
    setThresholdDb(thresholdDb);
}

void CompressorCore::setAttack(float x) {
    const float milliseconds = kMinimumTimeMs + kAttackRangeMs * x;
    attackCoef_.store(coefficient(sampleRate(), milliseconds), relaxed);
}

void CompressorCore::setRelease(float x) {
    const float milliseconds = kMinimumTimeMs + kReleaseRangeMs * x;
    releaseCoef_.store(coefficient(sampleRate(), milliseconds), relaxed);
}

void CompressorCore::setSampleRate(float rate) { sampleRate_.store(rate, relaxed); }

void CompressorCore::setThresholdDb(float thresholdDb) {
    const float exponent = thresholdDb * kDecibelsToExponent;
    const ThresholdSetting setting{static_cast<float>(std::pow(10.0, static_cast<double>(exponent))),
                                   static_cast<float>(std::pow(10.0, static_cast<double>(-exponent)))};
    thresholdSetting_.store(setting, relaxed);
}

float CompressorCore::coefficient(float sampleRate, float milliseconds) {
    const float samples = sampleRate * kMillisecondsToSeconds * milliseconds;
    const float exponent = -1.0f / samples;
    return static_cast<float>(std::exp(static_cast<double>(exponent)));
}

float CompressorCore::process(std::int32_t frames, float* left, float* right) {
    using compressorchunk::kFrames;
    // Only this call writes the gain, so it can live in a local for the block.
    float gain = gain_.load(relaxed);
    const ThresholdSetting level = thresholdSetting();
    const compressorchunk::Settings settings{level.threshold, level.makeup, attackCoef_.load(relaxed),
                                             releaseCoef_.load(relaxed)};
    std::int32_t done = 0;
    for (; frames - done >= kFrames; done += kFrames)
        gain = compressorchunk::process(settings, kFrames, left + done, right + done, gain);
    if (done < frames) {
        // The rest goes through copies padded with silence to whole groups.
        const std::int32_t rest = frames - done;
        float restLeft[kFrames] = {};
        float restRight[kFrames] = {};
        std::copy_n(left + done, rest, restLeft);
        std::copy_n(right + done, rest, restRight);
        gain = compressorchunk::process(settings, rest, restLeft, restRight, gain);
        std::copy_n(restLeft, rest, left + done);
        std::copy_n(restRight, rest, right + done);
    }
    // A coefficient from settings far outside their range can drive the gain
    // to infinity or NaN, which the smoothing would then keep for ever; the
    // next block starts again from silence, as after creation.
    if (!std::isfinite(gain)) gain = 0.0f;
    gain_.store(gain, relaxed);
    return gain;
}
