// The processors against their plain transcriptions: bit for bit on finite
// signals, whatever the block sizes and transport positions; the phaser's
// guard against values it must not keep too, on signals that reach them.
#include "ReferenceModel.h"
#include "StepFlanger.h"
#include "StepPhaser.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Blocks of 0 … 300 frames; the transport stopped for the first few, then
// playing with positions that vary from block to block.
struct Block {
    std::size_t first;
    std::int32_t frames;
    std::int32_t position;
};

std::vector<Block> blocksOver(std::size_t length) {
    std::vector<Block> blocks;
    std::uint32_t state = 12345;
    for (std::size_t first = 0, n = 0; first < length; ++n) {
        state = state * 1664525u + 1013904223u;
        const auto frames = static_cast<std::int32_t>(std::min<std::size_t>((state >> 16) % 301, length - first));
        const std::int32_t position = n < 4 ? -1 : static_cast<std::int32_t>((n * 37) % 60);
        blocks.push_back({first, frames, n % 9 == 8 ? -1 : position});
        first += static_cast<std::size_t>(frames);
    }
    return blocks;
}

void expectBitIdentical(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t n = 0; n < actual.size(); ++n)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(actual[n]), std::bit_cast<std::uint32_t>(expected[n]))
            << "sample " << n << ": " << actual[n] << " instead of " << expected[n];
}

TEST(ReferenceComparison, FlangerMatchesThePlainVersionBitForBit) {
    const struct {
        float trans, feedback, level, depth, time;
        std::int32_t samplesPerSixteenth;
        float amplitude;
    } cases[] = {
        {0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 1, 1.0f},      {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3, 1.0f},
        {0.5f, 0.9f, 0.7f, 1.0f, 0.2f, 50, 1.0f},          {0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 0, 1.0f},
        {0.2f, 1.0f, 1.0f, 1.0f, 0.9f, 5512, 1000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samplesPerSixteenth);
        const std::vector<float> inputLeft = noise(8000, 21, c.amplitude), inputRight = noise(8000, 22, c.amplitude);
        std::vector<float> left = inputLeft, right = inputRight;
        std::vector<float> expectedLeft = inputLeft, expectedRight = inputRight;
        StepRandom random{StepRandom::seed};
        StepFlanger flanger{random};
        reference::Flanger plain;
        for (const Block& b : blocksOver(left.size())) {
            flanger.process(b.frames, left.data() + b.first, right.data() + b.first,
                            {c.trans, c.feedback, c.level, c.depth, c.time, c.samplesPerSixteenth, b.position});
            plain.process(b.frames, expectedLeft.data() + b.first, expectedRight.data() + b.first, c.trans,
                          c.feedback, c.level, c.depth, c.time, c.samplesPerSixteenth, b.position);
        }
        expectBitIdentical(left, expectedLeft);
        expectBitIdentical(right, expectedRight);
    }
}

TEST(ReferenceComparison, PhaserMatchesThePlainVersionBitForBit) {
    const struct {
        float level, depth, time;
        std::int32_t samplesPerSixteenth;
        float amplitude;
    } cases[] = {
        {0.03f, 0.03f, 0.03f, 1, 1.0f},
        {1.0f, 1.0f, 1.0f, 3, 1.0f},
        {0.5f, 1.0f, 0.3f, 40, 1.0f},
        {1.0f, 0.0f, 0.0f, 0, 1000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samplesPerSixteenth);
        const std::vector<float> inputLeft = noise(8000, 23, c.amplitude), inputRight = noise(8000, 24, c.amplitude);
        std::vector<float> left = inputLeft, right = inputRight;
        std::vector<float> expectedLeft = inputLeft, expectedRight = inputRight;
        StepRandom random{StepRandom::seed};
        StepPhaser phaser{random};
        reference::Phaser plain;
        for (const Block& b : blocksOver(left.size())) {
            phaser.process(b.frames, left.data() + b.first, right.data() + b.first,
                           {c.level, c.depth, c.time, c.samplesPerSixteenth, b.position, 0.8f});
            plain.process(b.frames, expectedLeft.data() + b.first, expectedRight.data() + b.first, c.level, c.depth,
                          c.time, c.samplesPerSixteenth, b.position, 0.8f);
        }
        expectBitIdentical(left, expectedLeft);
        expectBitIdentical(right, expectedRight);
    }
}

// The guard rests while the chain's values cannot come near the bound it
// keeps them to. Passages of every size of value, from audio to the bound and
// beyond and to NaN and infinity, start and end anywhere in a block, with
// feedback factors that allow the rest and one that never does: outputs bit
// for bit (any NaN for NaN), and the same state left behind.
TEST(ReferenceComparison, PhaserGuardRestsWithoutChangingABit) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Audio, just within and beyond the rest's bound (2^10), far beyond it,
    // about the largest kept value (2^64), and not finite.
    const float amplitudes[] = {1.0f, 1000.0f, 1100.0f, 3.0e9f, 1.0f, 4.0e18f, 0.5f, 1.5e19f, 2.0f,
                                3.0e19f, 1.0f,  inf,     1.0f,  nan,     0.25f};
    constexpr std::size_t passage = 700;
    const std::size_t length = passage * std::size(amplitudes);
    const std::vector<float> shape = noise(length, 71), shapeRight = noise(length, 72);
    for (const float feedbackFactor : {0.8f, 1.0f, 1.25f}) {
        SCOPED_TRACE(feedbackFactor);
        std::vector<float> left(length), right(length);
        for (std::size_t n = 0; n < length; ++n) {
            left[n] = shape[n] * amplitudes[n / passage];
            right[n] = shapeRight[n] * amplitudes[(n + passage / 3) / passage % std::size(amplitudes)];
        }
        // Single samples far beyond the rest's bound in the passages of
        // audio, where the guard rests: the frame they arrive in must look.
        const float spikes[] = {3.0e3f, 1.0e25f, -4.0e19f, 5.0e10f, inf, nan, -2.0e30f};
        for (std::size_t n = 50, k = 0; n < length; n += 97, ++k) (k % 2 == 0 ? left : right)[n] = spikes[k % std::size(spikes)];
        std::vector<float> expectedLeft = left, expectedRight = right;
        StepRandom random{StepRandom::seed};
        StepPhaser phaser{random};
        reference::GuardedPhaser plain;
        for (const Block& b : blocksOver(length)) {
            phaser.process(b.frames, left.data() + b.first, right.data() + b.first,
                           {1.0f, 1.0f, 0.6f, 25, b.position, feedbackFactor});
            plain.process(b.frames, expectedLeft.data() + b.first, expectedRight.data() + b.first, 1.0f, 1.0f, 0.6f,
                          25, b.position, feedbackFactor);
        }
        std::size_t differing = 0;
        for (std::size_t n = 0; n < length; ++n) {
            for (const auto& [actual, expected] : {std::pair{left[n], expectedLeft[n]}, {right[n], expectedRight[n]}}) {
                const bool same = std::isnan(expected) ? std::isnan(actual)
                                                       : std::bit_cast<std::uint32_t>(actual) ==
                                                             std::bit_cast<std::uint32_t>(expected);
                if (!same && differing++ < 5) ADD_FAILURE() << "sample " << n << ": " << actual << " instead of " << expected;
            }
        }
        EXPECT_EQ(differing, 0u);
        for (int s = 0; s < StepPhaser::stageCount; ++s) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(phaser.getStagesLeft()[s].state),
                      std::bit_cast<std::uint32_t>(plain.left[s].state));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(phaser.getStagesRight()[s].state),
                      std::bit_cast<std::uint32_t>(plain.right[s].state));
        }
        // The passages beyond the bound must have made the guard clear.
        EXPECT_GT(plain.clearings, 0);
    }
}

}  // namespace
