// The compressor's whole signal path: a stereo-linked detector, an infinite
// ratio above the threshold with makeup equal to the threshold's inverse,
// one-pole attack/release smoothing of the gain, and a tanh soft clipper on
// every output sample. Takes the user parameters normalised to 0 ... 1.
//
// Plain reference: reference/ReferenceCompressor.h. Held to it bit for bit by
// tests/plugins/warden/CompressorCoreTest.cpp and WardenRenderTest.cpp.
#pragma once

#include <atomic>
#include <cstdint>

class CompressorCore {
public:
    /// The threshold and the makeup it implies, written and read as one.
    /// Aligned to its whole size, so every compiler loads and stores it with
    /// one instruction instead of calling the atomic library.
    struct alignas(8) ThresholdSetting {
        float threshold;
        float makeup;
    };

    /// Used until the owner sets the host's rate; the frame starts at the same rate.
    static constexpr float kInitialSampleRate = 44100.0f;

    /// Threshold -10 dB with +10 dB makeup, 11 ms attack, 101 ms release, gain 0.
    CompressorCore();

    /// Normalised threshold x: threshold -(1 - x) * 20 dB, makeup the inverse.
    void setThreshold(float x);
    /// Normalised attack x: 1 + 100 * x milliseconds at the current sample rate.
    void setAttack(float x);
    /// Normalised release x: 1 + 1000 * x milliseconds at the current sample rate.
    void setRelease(float x);
    /// Stores the rate only; the owner calls the three setters afterwards.
    void setSampleRate(float rate);

    /// Compresses and clips both buffers in place; answers the gain after the
    /// last sample (the current gain when frames <= 0).
    float process(std::int32_t frames, float* left, float* right);

    /// exp(-1 / (fs * 0.001 * T)): the smoother covers 1 - 1/e of a step in T ms.
    static float coefficient(float sampleRate, float milliseconds);

    float gain() const { return gain_.load(std::memory_order_relaxed); }
    /// The pair the next block takes.
    ThresholdSetting thresholdSetting() const { return thresholdSetting_.load(std::memory_order_relaxed); }
    float threshold() const { return thresholdSetting().threshold; }
    float attackCoef() const { return attackCoef_.load(std::memory_order_relaxed); }
    float releaseCoef() const { return releaseCoef_.load(std::memory_order_relaxed); }
    float makeup() const { return thresholdSetting().makeup; }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

private:
    void setThresholdDb(float thresholdDb);

    // The setters run on the host's or the panel's thread while process reads
    // the settings once per block: each value is handed over whole. The
    // threshold and its makeup travel together, so that no block pairs a new
    // threshold with the old makeup.
    std::atomic<float> gain_{0.0f};
    std::atomic<ThresholdSetting> thresholdSetting_{ThresholdSetting{0.0f, 0.0f}};
    std::atomic<float> attackCoef_{0.0f};
    std::atomic<float> releaseCoef_{0.0f};
    std::atomic<float> sampleRate_{kInitialSampleRate};
    // The audio thread must never wait for a setter.
    static_assert(std::atomic<ThresholdSetting>::is_always_lock_free);
};
