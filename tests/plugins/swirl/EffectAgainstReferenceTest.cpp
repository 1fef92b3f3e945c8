// The whole effect's audio call against the plain processors run one after
// the other, bit for bit: the effect runs both stages in one loop when both
// are on. It needs the library's shared generators fresh, so this program
// holds no other test.
#include "FakeHost.h"
#include "ReferenceModel.h"
#include "SwirlEffect.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

enum { fTrans, fFeedback, fLevel, fDepth, fTime, dLevel, dDepth, dTime };

// 441 beats per minute at 44100 Hz: a beat of exactly 6000 samples.
constexpr double tempo = 441.0;
constexpr int samplesPerBeat = 6000;
constexpr int samplesPerSixteenth = 1500;
constexpr float phaserFeedbackFactor = 0.8f;

struct Settings {
    const char* name;
    float values[8];
};

// Blocks of 1 … 300 frames, the same on every build.
std::vector<std::int32_t> blockSizes(std::size_t length) {
    std::vector<std::int32_t> sizes;
    std::uint32_t state = 777;
    for (std::size_t done = 0; done < length;) {
        state = state * 1664525u + 1013904223u;
        const auto frames = static_cast<std::int32_t>(std::min<std::size_t>(1 + (state >> 16) % 300, length - done));
        sizes.push_back(frames);
        done += static_cast<std::size_t>(frames);
    }
    return sizes;
}

TEST(EffectAgainstReference, EverySettingGivesThePlainStagesOutputBitForBit) {
    const Settings cases[] = {
        {"defaults", {0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f}},
        {"all at 1", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"flanger only", {0.4f, 0.9f, 0.8f, 1.0f, 0.0f, 0.0f, 1.0f, 0.5f}},
        {"phaser only", {0.4f, 0.9f, 0.0f, 1.0f, 0.0f, 0.7f, 1.0f, 1.0f}},
        {"mixed", {0.0f, 0.6f, 0.5f, 0.2f, 1.0f, 0.9f, 0.3f, 0.0f}},
    };
    // The library's generators run on from case to case, and so do these.
    reference::Random flangerRandom{656446};
    reference::Random phaserRandom{656446};
    for (const Settings& settings : cases) {
        SCOPED_TRACE(settings.name);
        FakeHost host;
        VstTimeInfo time{};
        time.sampleRate = 44100.0;
        time.tempo = tempo;
        time.flags = kVstTransportPlaying | kVstTempoValid;
        host.answer(audioMasterGetTime, reinterpret_cast<std::intptr_t>(&time));
        SwirlEffect effect{FakeHost::callback()};
        for (std::int32_t index = 0; index < 8; ++index) effect.setParameter(index, settings.values[index]);

        reference::Flanger plainFlanger;
        reference::Phaser plainPhaser;
        plainFlanger.random = flangerRandom;
        plainPhaser.random = phaserRandom;

        const std::vector<float> inputLeft = noise(30000, 31), inputRight = noise(30000, 32);
        std::vector<float> left = inputLeft, right = inputRight;
        std::vector<float> expectedLeft = inputLeft, expectedRight = inputRight;
        std::size_t first = 0;
        // Starting a little into a beat.
        time.samplePos = 1234.0;
        for (const std::int32_t frames : blockSizes(left.size())) {
            float* inputs[] = {left.data() + first, right.data() + first};
            effect.processReplacing(inputs, inputs, frames);

            const int position = static_cast<int>(time.samplePos) % samplesPerBeat;
            const float* v = settings.values;
            if (v[fLevel] > 0.0f)
                plainFlanger.process(frames, expectedLeft.data() + first, expectedRight.data() + first, v[fTrans],
                                     v[fFeedback], v[fLevel], v[fDepth], v[fTime], samplesPerSixteenth, position);
            if (v[dLevel] > 0.0f)
                plainPhaser.process(frames, expectedLeft.data() + first, expectedRight.data() + first, v[dLevel],
                                    v[dDepth], v[dTime], samplesPerSixteenth, position, phaserFeedbackFactor);
            first += static_cast<std::size_t>(frames);
            time.samplePos += frames;
        }
        flangerRandom = plainFlanger.random;
        phaserRandom = plainPhaser.random;

        std::size_t differing = 0;
        for (std::size_t n = 0; n < left.size(); ++n) {
            differing += std::bit_cast<std::uint32_t>(left[n]) != std::bit_cast<std::uint32_t>(expectedLeft[n]);
            differing += std::bit_cast<std::uint32_t>(right[n]) != std::bit_cast<std::uint32_t>(expectedRight[n]);
        }
        EXPECT_EQ(differing, 0u);
        // The stages did work: the output is not the input.
        EXPECT_NE(left, inputLeft);
    }
}

}  // namespace
