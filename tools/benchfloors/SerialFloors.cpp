#include "SerialFloors.h"

#include <cmath>
#include <xmmintrin.h>

namespace {

// As the plug-ins do for the length of each audio call: denormal numbers are
// flushed to zero, so that a decaying chain costs what signal costs.
class FlushDenormals {
public:
    FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~FlushDenormals() { _mm_setcsr(saved); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    static constexpr unsigned int kFlushToZero = 0x8000;
    static constexpr unsigned int kDenormalsAreZero = 0x0040;
    unsigned int saved;
};

using Lanes = float __attribute__((vector_size(16)));

constexpr int kStageCount = 6;
constexpr float kFeedbackFactor = 0.8f;
// 700 Hz as a fraction of the Nyquist frequency at 44100 Hz, and the default
// mix 0.03.
constexpr float kCorner = 1400.0f / 44100.0f;
constexpr float kMix = 0.03f;

class PhaserChainFloor final : public SerialFloor {
public:
    void process(std::int32_t frames, float* left, float* right) override {
        const FlushDenormals flush;
        const float c = (1.0f - kCorner) / (1.0f + kCorner);
        const Lanes coef{c, c, 0.0f, 0.0f};
        Lanes last = feedback;
        Lanes memory[kStageCount];
        for (int s = 0; s < kStageCount; ++s) memory[s] = state[s];
        for (std::int32_t i = 0; i < frames; ++i) {
            const Lanes dry{left[i], right[i], 0.0f, 0.0f};
            Lanes y = last * kFeedbackFactor + dry;
            for (Lanes& m : memory) {
                const Lanes in = y;
                y = m - coef * in;
                m = in + coef * y;
            }
            last = y;
            const Lanes out = dry + (y - dry) * kMix;
            left[i] = out[0];
            right[i] = out[1];
        }
        feedback = last;
        for (int s = 0; s < kStageCount; ++s) state[s] = memory[s];
    }

private:
    Lanes feedback{};
    Lanes state[kStageCount]{};
};

// The default release, 501 ms at 44100 Hz, and the default threshold's
// makeup of +8 dB.
constexpr double kReleaseSamples = 44100.0 * 0.501;
constexpr double kMakeupDb = 8.0;

class GainRecurrenceFloor final : public SerialFloor {
public:
    void process(std::int32_t frames, float* left, float* right) override {
        const FlushDenormals flush;
        const float coef = static_cast<float>(std::exp(-1.0 / kReleaseSamples));
        const float moved = (1.0f - coef) * 1.0f;
        const double makeup = std::pow(10.0, kMakeupDb / 20.0);
        float g = gain;
        for (std::int32_t i = 0; i < frames; ++i) {
            g = moved + coef * g;
            left[i] = static_cast<float>(static_cast<double>(left[i]) * makeup * static_cast<double>(g));
            right[i] = static_cast<float>(static_cast<double>(right[i]) * makeup * static_cast<double>(g));
        }
        gain = g;
    }

private:
    float gain = 0.0f;
};

}  // namespace

std::unique_ptr<SerialFloor> makePhaserChainFloor() { return std::make_unique<PhaserChainFloor>(); }

std::unique_ptr<SerialFloor> makeGainRecurrenceFloor() { return std::make_unique<GainRecurrenceFloor>(); }

const std::vector<std::string>& serialFloorNames() {
    static const std::vector<std::string> names{"phaser-chain", "gain-recurrence"};
    return names;
}

std::unique_ptr<SerialFloor> makeSerialFloor(const std::string& name) {
    if (name == "phaser-chain") return makePhaserChainFloor();
    if (name == "gain-recurrence") return makeGainRecurrenceFloor();
    return nullptr;
}
