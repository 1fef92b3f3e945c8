#include "CompressorCore.h"
#include "PlainSoftClip.h"
#include "ReferenceCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// So low a rate that one sample outlasts any time constant: both coefficients
// are 0 and the gain takes each frame's target at once.
constexpr float kInstantRate = 1.0e-4f;

struct Frame {
    float left;
    float right;
};

std::vector<Frame> run(CompressorCore& core, std::vector<Frame> frames) {
    std::vector<float> left, right;
    for (const Frame& f : frames) {
        left.push_back(f.left);
        right.push_back(f.right);
    }
    core.process(static_cast<std::int32_t>(frames.size()), left.data(), right.data());
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = {left[i], right[i]};
    return frames;
}

// Brings the gain from 0 to (almost exactly) 1 with silence and a 1 ms release.
void settleOnSilence(CompressorCore& core) {
    core.setRelease(0.0f);
    run(core, std::vector<Frame>(4096, {0.0f, 0.0f}));
}

// A deterministic test signal: quiet and loud passages, a jump from silence,
// and channels of different level, so every branch of the loop is taken.
std::vector<Frame> mixedSignal(std::size_t length) {
    std::vector<Frame> frames(length);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float n = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
        const float phase = static_cast<float>(i) * 0.05f;
        const float envelope = (i / 700) % 3 == 0 ? 0.05f : ((i / 700) % 3 == 1 ? 1.6f : 0.0f);
        frames[i] = {envelope * std::sin(phase) + 0.1f * n, envelope * 0.6f * std::cos(phase * 1.3f) - 0.2f * n};
    }
    return frames;
}

TEST(CompressorCore, ConstructionMatchesTheNormalisedMidSettings) {
    CompressorCore core;
    EXPECT_EQ(core.gain(), 0.0f);
    EXPECT_EQ(core.sampleRate(), 44100.0f);
    EXPECT_EQ(core.threshold(), 0.316227764f);
    EXPECT_EQ(core.makeup(), 3.1622777f);
    EXPECT_EQ(core.attackCoef(), 0.997940719f);   // 11 ms at 44100 Hz
    EXPECT_EQ(core.releaseCoef(), 0.999775529f);  // 101 ms

    CompressorCore set;
    set.setThreshold(0.5f);
    set.setAttack(0.1f);
    set.setRelease(0.1f);
    EXPECT_EQ(set.threshold(), core.threshold());
    EXPECT_EQ(set.makeup(), core.makeup());
    EXPECT_EQ(set.attackCoef(), core.attackCoef());
    EXPECT_EQ(set.releaseCoef(), core.releaseCoef());
}

// Expected values worked out from the formulas with every single-precision
// step rounded, independently of this code.
TEST(CompressorCore, ThresholdMappingKeepsItsSinglePrecisionSteps) {
    struct Case {
        float x, threshold, makeup;
    };
    const Case cases[] = {
        {0.0f, 0.100000001f, 10.0f},          // -20 dB
        {0.01f, 0.102329314f, 9.77237129f},   // products in double would give 0.102329306
        {0.02f, 0.104712851f, 9.5499258f},
        {0.25f, 0.177827939f, 5.62341309f},   // -15 dB
        {0.5f, 0.316227764f, 3.1622777f},     // -10 dB
        {0.6f, 0.398107201f, 2.51188636f},    // the default, -8 dB
        {1.0f, 1.0f, 1.0f},                   // 0 dB
    };
    for (const Case& c : cases) {
        CompressorCore core;
        core.setThreshold(c.x);
        EXPECT_EQ(core.threshold(), c.threshold) << "x = " << c.x;
        EXPECT_EQ(core.makeup(), c.makeup) << "x = " << c.x;
        EXPECT_NEAR(core.threshold() * core.makeup(), 1.0f, 1e-6f) << "x = " << c.x;
    }
}

TEST(CompressorCore, AttackAndReleaseCoefficientsFollowTimeAndRate) {
    enum Which { Attack, Release };
    struct Case {
        float rate;
        Which which;
        float x;
        float coefficient;
    };
    const Case cases[] = {
        {44100.0f, Attack, 0.0f, 0.977579415f},     // 1 ms
        {44100.0f, Attack, 0.15f, 0.998583794f},    // 16 ms, the default
        {44100.0f, Attack, 0.25f, 0.999128222f},    // 26 ms
        {48000.0f, Attack, 1.0f, 0.999793768f},     // 101 ms
        {96000.0f, Attack, 0.0f, 0.989637375f},     // 1 ms
        {22050.0f, Release, 0.0f, 0.955661535f},    // 1 ms
        {44100.0f, Release, 0.25f, 0.999909639f},   // 251 ms
        {44100.0f, Release, 0.5f, 0.99995476f},     // 501 ms, the default
        {96000.0f, Release, 1.0f, 0.999989569f},    // 1001 ms
    };
    for (const Case& c : cases) {
        CompressorCore core;
        core.setSampleRate(c.rate);
        const float attackBefore = core.attackCoef();
        const float releaseBefore = core.releaseCoef();
        if (c.which == Attack) {
            core.setAttack(c.x);
            EXPECT_EQ(core.attackCoef(), c.coefficient) << c.rate << " Hz, attack " << c.x;
            EXPECT_EQ(core.releaseCoef(), releaseBefore);
        } else {
            core.setRelease(c.x);
            EXPECT_EQ(core.releaseCoef(), c.coefficient) << c.rate << " Hz, release " << c.x;
            EXPECT_EQ(core.attackCoef(), attackBefore);
        }
    }
}

TEST(CompressorCore, SampleRateAloneRecomputesNothing) {
    CompressorCore core;
    const float attack = core.attackCoef();
    const float release = core.releaseCoef();
    core.setSampleRate(96000.0f);
    EXPECT_EQ(core.attackCoef(), attack);
    EXPECT_EQ(core.releaseCoef(), release);
    core.setAttack(0.0f);
    EXPECT_EQ(core.attackCoef(), 0.989637375f);
}

// The coefficients are time constants: after T ms the gain has covered 1 - 1/e
// of its way to the target, rising with the release and falling with the attack.
TEST(CompressorCore, GainCoversOneMinusOneOverEWithinTheTimeConstant) {
    const float rate = 48000.0f;
    CompressorCore core;
    core.setSampleRate(rate);
    core.setThreshold(0.5f);
    core.setAttack(0.2f);   // 21 ms
    core.setRelease(0.1f);  // 101 ms

    const auto releaseSamples = static_cast<std::size_t>(rate * 0.101f);
    run(core, std::vector<Frame>(releaseSamples, {0.0f, 0.0f}));
    EXPECT_NEAR(core.gain(), 1.0f - std::exp(-1.0f), 2e-4f);

    settleOnSilence(core);
    core.setRelease(0.1f);
    const float start = core.gain();
    const float level = 0.8f;
    const float target = core.threshold() / level;
    const auto attackSamples = static_cast<std::size_t>(rate * 0.021f);
    run(core, std::vector<Frame>(attackSamples, {level, -level}));
    EXPECT_NEAR((start - core.gain()) / (start - target), 1.0f - std::exp(-1.0f), 2e-4f);
}

TEST(CompressorCore, SilenceStaysSilentWhileTheGainRecovers) {
    CompressorCore core;
    const std::vector<Frame> out = run(core, std::vector<Frame>(2000, {0.0f, 0.0f}));
    for (const Frame& f : out) {
        EXPECT_EQ(f.left, 0.0f);
        EXPECT_EQ(f.right, 0.0f);
    }
    ReferenceCompressor reference(44100.0f, 0.5f, 0.1f, 0.1f);
    for (int i = 0; i < 2000; ++i) {
        float l = 0.0f, r = 0.0f;
        reference.run(l, r);
    }
    EXPECT_EQ(core.gain(), reference.gain);
    // From 0 towards 1 with the release: 1 - c^n after n samples.
    EXPECT_NEAR(core.gain(), 1.0 - std::pow(double{core.releaseCoef()}, 2000.0), 1e-5);
}

// With both coefficients 0 the gain is each frame's target, so the detector,
// the threshold test and the clipper can be read off single frames.
TEST(CompressorCore, FramesAtTheEdgesOfDetectorAndClipper) {
    struct Case {
        const char* what;
        float thresholdParam;
        Frame in;
        float gain;
        Frame out;
    };
    const Case cases[] = {
        {"level at the threshold is not reduced", 1.0f, {1.0f, 1.0f}, 1.0f, {0.928478241f, 0.928478241f}},
        {"the detector averages both channels", 1.0f, {2.0f, 0.0f}, 1.0f, {0.999896705f, 0.0f}},
        {"above the threshold, down to the threshold", 1.0f, {4.0f, -2.0f}, 1.0f / 3.0f,
         {0.991327584f, -0.666666687f}},
        {"+0.7 and -0.7 after gain pass unchanged", 1.0f, {0.7f, -0.7f}, 1.0f, {0.7f, -0.7f}},
        {"just below the knee passes unchanged", 1.0f, {0.69999993f, -0.69999993f}, 1.0f,
         {0.69999993f, -0.69999993f}},
        {"makeup lifts a quiet frame", 0.0f, {0.05f, -0.02f}, 1.0f, {0.5f, -0.2f}},
        {"makeup into the clipper", 0.0f, {0.075f, -0.075f}, 1.0f, {0.749542117f, -0.749542117f}},
    };
    for (const Case& c : cases) {
        CompressorCore core;
        core.setSampleRate(kInstantRate);
        core.setThreshold(c.thresholdParam);
        core.setAttack(0.0f);
        core.setRelease(0.0f);
        ASSERT_EQ(core.attackCoef(), 0.0f);
        ASSERT_EQ(core.releaseCoef(), 0.0f);
        const Frame out = run(core, {c.in})[0];
        EXPECT_FLOAT_EQ(core.gain(), c.gain) << c.what;
        EXPECT_FLOAT_EQ(out.left, c.out.left) << c.what;
        EXPECT_FLOAT_EQ(out.right, c.out.right) << c.what;
    }
}

// A threshold change from another thread while blocks run: every block takes
// one setting's threshold and makeup. At instant rates a level above both
// thresholds comes out of either setting as the same sample; a new threshold
// with the old makeup would make it ten times quieter or louder.
TEST(CompressorCore, ABlockNeverPairsANewThresholdWithAnOldMakeup) {
    const auto outputWith = [](float thresholdParam) {
        CompressorCore core;
        core.setSampleRate(kInstantRate);
        core.setThreshold(thresholdParam);
        core.setAttack(0.0f);
        core.setRelease(0.0f);
        return run(core, {{2.0f, 2.0f}})[0].left;
    };
    const float quietest = outputWith(0.0f);  // -20 dB, +20 dB makeup
    const float loudest = outputWith(1.0f);   // 0 dB, no makeup
    ASSERT_EQ(quietest, loudest);

    CompressorCore core;
    core.setSampleRate(kInstantRate);
    core.setAttack(0.0f);
    core.setRelease(0.0f);
    std::atomic<bool> rendering{true};
    std::thread host([&] {
        for (int i = 0; rendering; ++i) core.setThreshold(static_cast<float>(i % 2));
    });
    constexpr int blocks = 100000;
    int mismatched = 0;
    for (int block = 0; block < blocks; ++block)
        if (run(core, {{2.0f, 2.0f}})[0].left != quietest) ++mismatched;
    rendering = false;
    host.join();
    EXPECT_EQ(mismatched, 0) << "of " << blocks << " blocks";
}

// At half a hertz a 1 ms attack has coefficient 0 (the gain lands on its
// target in one frame) while a 1001 ms release keeps some of the old gain. A
// second frame at the same level then finds gain and target equal; only the
// release coefficient moves the gain off the target, and at this level it does.
TEST(CompressorCore, GainEqualToTargetTakesTheRelease) {
    CompressorCore core;
    core.setSampleRate(0.5f);
    core.setThreshold(1.0f);
    core.setAttack(0.0f);
    core.setRelease(1.0f);
    ASSERT_EQ(core.attackCoef(), 0.0f);
    const float c = core.releaseCoef();
    ASSERT_GT(c, 0.1f);

    run(core, std::vector<Frame>(40, {0.0f, 0.0f}));
    const float level = 1.08108103f;
    const float target = 1.0f / level;
    run(core, {{level, -level}});
    ASSERT_EQ(core.gain(), target);
    run(core, {{level, -level}});
    const float released = (1.0f - c) * target + c * target;
    ASSERT_NE(released, target);
    EXPECT_EQ(core.gain(), released);
}

TEST(CompressorCore, SoftClipKeepsSignAndNeverPassesOne) {
    struct Case {
        double y;
        float expected;
    };
    const Case cases[] = {
        {0.0, 0.0f},
        {0.5, 0.5f},
        {-0.25, -0.25f},
        {double{0.7f}, 0.7f},
        {-double{0.7f}, -0.7f},
        {1.0, 0.928478241f},
        {1.5, 0.997117162f},
        {-1.5, -0.997117162f},
        {10.0, 1.0f},
        {1e30, 1.0f},
        {-1e30, -1.0f},
        {1e300, 1.0f},
        {double{kInf}, 1.0f},
        {-double{kInf}, -1.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(reference::softClip(c.y), c.expected) << "y = " << c.y;
    EXPECT_TRUE(std::isnan(reference::softClip(std::nan(""))));

    // Leaving the knee with slope 1: no step at 0.7, and monotonic beyond.
    const double knee = 0.7f;
    EXPECT_NEAR(reference::softClip(knee + 1e-4), knee + 1e-4, 2e-7);
    float previous = 0.0f;
    for (double y = 0.0; y < 8.0; y += 0.001) {
        const float out = reference::softClip(y);
        EXPECT_GE(out, previous) << "y = " << y;
        EXPECT_LE(out, 1.0f) << "y = " << y;
        EXPECT_EQ(reference::softClip(-y), -out) << "y = " << y;
        previous = out;
    }
}

TEST(CompressorCore, HugeAndInfiniteSamplesLeaveAsFullScale) {
    CompressorCore core;
    settleOnSilence(core);
    const std::vector<Frame> out = run(core, {{kInf, -kInf}, {1e30f, -1e30f}, {-3e38f, 3e38f}});
    EXPECT_GT(core.gain(), 0.0f);
    EXPECT_EQ(out[0].left, 1.0f);
    EXPECT_EQ(out[0].right, -1.0f);
    EXPECT_EQ(out[1].left, 1.0f);
    EXPECT_EQ(out[1].right, -1.0f);
    EXPECT_EQ(out[2].left, -1.0f);
    EXPECT_EQ(out[2].right, 1.0f);
}

TEST(CompressorCore, NaNInOneChannelLeavesTheOtherAndTheGainIntact) {
    CompressorCore core;
    settleOnSilence(core);
    core.setRelease(0.5f);
    ReferenceCompressor reference(44100.0f, 0.5f, 0.1f, 0.5f);
    reference.gain = core.gain();

    const std::vector<Frame> out = run(core, {{kNaN, 0.2f}, {0.3f, -kNaN}, {0.9f, 0.9f}});
    float l = 0.2f, r = 0.2f;  // a NaN frame asks for no reduction, like a quiet one
    reference.run(l, r);
    EXPECT_TRUE(std::isnan(out[0].left));
    EXPECT_EQ(out[0].right, r);
    l = 0.3f, r = 0.0f;
    reference.run(l, r);
    EXPECT_EQ(out[1].left, l);
    EXPECT_TRUE(std::isnan(out[1].right));
    l = 0.9f, r = 0.9f;
    reference.run(l, r);
    EXPECT_EQ(out[2].left, l);
    EXPECT_EQ(out[2].right, r);
    EXPECT_EQ(core.gain(), reference.gain);
}

// Settings far outside their range give coefficients above 1 or NaN, which
// drive the gain away; once they are back in range, the next block starts
// from silence's gain 0 and fades in, instead of keeping the gain for ever.
TEST(CompressorCore, AGainDrivenNonFiniteIsNotKept) {
    const struct {
        const char* what;
        float rate;
        float release;
    } cases[] = {{"NaN rate", kNaN, 0.5f}, {"release far below 0", 44100.0f, -0.001001f}, {"negative rate", -1.0f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompressorCore core;
        settleOnSilence(core);
        core.setSampleRate(c.rate);
        core.setAttack(0.5f);
        core.setRelease(c.release);
        run(core, std::vector<Frame>(4096, {0.1f, -0.1f}));
        EXPECT_EQ(core.gain(), 0.0f);

        core.setSampleRate(44100.0f);
        core.setAttack(0.0f);
        core.setRelease(0.0f);
        const std::vector<Frame> out = run(core, std::vector<Frame>(4096, {0.1f, -0.1f}));
        for (const Frame& f : out) {
            ASSERT_TRUE(std::isfinite(f.left));
            ASSERT_TRUE(std::isfinite(f.right));
        }
        EXPECT_GT(core.gain(), 0.99f);
    }
}

TEST(CompressorCore, NoFramesProcessNothingAndAnswerTheGain) {
    CompressorCore core;
    run(core, std::vector<Frame>(100, {0.0f, 0.0f}));
    const float gain = core.gain();
    ASSERT_GT(gain, 0.0f);
    for (const std::int32_t frames : {0, -1, -512, std::numeric_limits<std::int32_t>::min()}) {
        float left[2] = {0.9f, -0.9f};
        float right[2] = {0.4f, -0.4f};
        EXPECT_EQ(core.process(frames, left, right), gain) << frames;
        EXPECT_EQ(left[0], 0.9f);
        EXPECT_EQ(left[1], -0.9f);
        EXPECT_EQ(right[0], 0.4f);
        EXPECT_EQ(right[1], -0.4f);
        EXPECT_EQ(core.process(frames, nullptr, nullptr), gain) << frames;
    }
    EXPECT_EQ(core.gain(), gain);
}

// The plain per-frame model and the core agree bit for bit, and the gain
// carries over block boundaries so the block size changes nothing.
TEST(CompressorCore, MatchesThePlainModelInAnyBlockSize) {
    const std::vector<Frame> input = mixedSignal(6000);

    ReferenceCompressor reference(44100.0f, 0.3f, 0.05f, 0.02f);
    std::vector<Frame> expected = input;
    for (Frame& f : expected) reference.run(f.left, f.right);

    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{512}, input.size()}) {
        CompressorCore core;
        core.setThreshold(0.3f);
        core.setAttack(0.05f);
        core.setRelease(0.02f);
        std::vector<float> left, right;
        for (const Frame& f : input) {
            left.push_back(f.left);
            right.push_back(f.right);
        }
        float answered = 0.0f;
        for (std::size_t start = 0; start < input.size(); start += block) {
            const auto n = static_cast<std::int32_t>(std::min(block, input.size() - start));
            answered = core.process(n, left.data() + start, right.data() + start);
        }
        int mismatches = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
            if (left[i] != expected[i].left || right[i] != expected[i].right) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "block " << block;
        EXPECT_EQ(answered, reference.gain) << "block " << block;
    }
}

// Signals for holding the chunked sample path against the plain model; each
// leads it down other branches: chunks that never reach the clipper's knee,
// chunks that do throughout or in part, gains that rise and fall between
// samples, and samples the detector and clipper must pass through.
enum class Signal { Quiet, Loud, Noise, Bursts, Extremes };

std::vector<Frame> signalOf(Signal kind, std::size_t length) {
    std::mt19937 random(static_cast<unsigned>(kind) + 1);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    if (kind == Signal::Bursts) return mixedSignal(length);
    std::vector<Frame> frames(length);
    for (std::size_t i = 0; i < length; ++i) {
        const float phase = static_cast<float>(i) * 0.031f;
        switch (kind) {
            case Signal::Quiet:
                frames[i] = {0.03f * std::sin(phase), 0.02f * std::cos(phase * 1.7f)};
                break;
            case Signal::Loud:
                frames[i] = {3.0f * std::sin(phase), 2.5f * std::sin(phase * 1.3f + 1.0f)};
                break;
            case Signal::Noise: {
                // Noise whose level jumps every few hundred samples.
                const float level = std::exp2(4.0f * std::sin(static_cast<float>(i / 300) * 2.1f));
                frames[i] = {level * unit(random), level * unit(random)};
                break;
            }
            case Signal::Bursts:
                break;
            case Signal::Extremes: {
                const float specials[] = {kNaN, -kNaN, kInf, -kInf, 3e38f, -3e38f, 1e-40f, -0.0f, 0.7f, -0.7f,
                                          0.07f, 0.0700001f, 0.25f};
                const auto pick = [&] {
                    const auto index = static_cast<std::size_t>(random() % 64);
                    return index < std::size(specials) ? specials[index] : unit(random);
                };
                frames[i] = {pick(), pick()};
                break;
            }
        }
    }
    return frames;
}

std::int64_t ulpsBetween(float a, float b) {
    const auto bitsA = std::bit_cast<std::int32_t>(a);
    const auto bitsB = std::bit_cast<std::int32_t>(b);
    if (bitsA == bitsB) return 0;
    if (std::isnan(a) || std::isnan(b) || std::signbit(a) != std::signbit(b)) return std::numeric_limits<std::int32_t>::max();
    return std::abs(std::int64_t{bitsA} - std::int64_t{bitsB});
}

// Outputs and gains bit for bit, through every kind of signal, block sizes
// from 1 to 4096 that start and end anywhere in a chunk, and settings that
// change between blocks.
TEST(CompressorCore, MatchesThePlainModelBitForBitOnAnySignalSettingsAndBlocks) {
    std::vector<std::size_t> blocks;
    for (std::size_t b = 1; b <= 40; ++b) blocks.push_back(b);
    for (const std::size_t b : {63u, 64u, 65u, 100u, 127u, 128u, 255u, 256u, 511u, 512u, 513u, 1000u, 4096u})
        blocks.push_back(b);
    std::size_t length = 0;
    for (const std::size_t b : blocks) length += b;

    std::int64_t compared = 0, mismatches = 0, largest = 0;
    for (const Signal kind : {Signal::Quiet, Signal::Loud, Signal::Noise, Signal::Bursts, Signal::Extremes}) {
        for (const float rate : {44100.0f, 96000.0f}) {
            SCOPED_TRACE("signal " + std::to_string(static_cast<int>(kind)) + " at " + std::to_string(rate));
            std::mt19937 settingsRandom(static_cast<unsigned>(rate) + static_cast<unsigned>(kind));
            std::uniform_real_distribution<float> setting(0.0f, 1.0f);
            float threshold = 0.6f, attack = 0.15f, release = 0.5f;
            CompressorCore core;
            core.setSampleRate(rate);
            ReferenceCompressor reference(rate, threshold, attack, release);
            std::vector<Frame> expected = signalOf(kind, length);
            std::vector<float> left, right;
            for (const Frame& f : expected) {
                left.push_back(f.left);
                right.push_back(f.right);
            }
            std::size_t start = 0;
            for (std::size_t block = 0; block < blocks.size(); ++block) {
                core.setThreshold(threshold);
                core.setAttack(attack);
                core.setRelease(release);
                reference.set(rate, threshold, attack, release);
                const std::size_t n = blocks[(block * 7) % blocks.size()];  // sizes in a scrambled order
                const float answered = core.process(static_cast<std::int32_t>(n), left.data() + start, right.data() + start);
                for (std::size_t i = start; i < start + n; ++i) {
                    reference.run(expected[i].left, expected[i].right);
                    for (const auto& [fast, plain] : {std::pair{left[i], expected[i].left}, std::pair{right[i], expected[i].right}}) {
                        const std::int64_t ulps = ulpsBetween(fast, plain);
                        ++compared;
                        if (ulps == 0) continue;
                        ++mismatches;
                        largest = std::max(largest, ulps);
                        ADD_FAILURE() << "frame " << i << " of a block of " << n << ": " << fast << " against " << plain;
                    }
                }
                EXPECT_EQ(std::bit_cast<std::uint32_t>(answered), std::bit_cast<std::uint32_t>(reference.gain))
                    << "after a block of " << n;
                start += n;
                // A third of the blocks bring new settings.
                if (settingsRandom() % 3 == 0) {
                    threshold = setting(settingsRandom);
                    attack = setting(settingsRandom);
                    release = setting(settingsRandom);
                }
            }
            if (mismatches > 20) break;
        }
    }
    ::testing::Test::RecordProperty("samples_compared", std::to_string(compared));
    ::testing::Test::RecordProperty("samples_differing", std::to_string(mismatches));
    ::testing::Test::RecordProperty("largest_ulps", std::to_string(largest));
    std::cout << "core against the plain model: " << compared << " samples, " << mismatches
              << " differing, largest difference " << largest << " ulp\n";
    EXPECT_EQ(mismatches, 0);
}

// Once quiet input has held the gain long enough, the release gives the gain
// back unchanged and the core stops running the recurrence. Each case plays
// quiet input until the plain model's gain has stood still for a whole
// second, then a loud burst and quiet again, in blocks of every size from 1
// up: every sample and every answered gain bit for bit, with the resting gain
// reached (so the skipping path ran) and left again by the burst.
TEST(CompressorCore, AGainAtRestGivesThePlainModelsSamplesBitForBit) {
    struct Case {
        const char* name;
        float rate;
        float release;
        std::size_t quietFrames;
    };
    const Case cases[] = {
        {"default release", 44100.0f, 0.5f, 44100 * 12},
        {"shortest release", 44100.0f, 0.0f, 44100},
        {"longest release at 96 kHz", 96000.0f, 1.0f, 96000 * 25},
        // Each coefficient 0: the gain takes its target at once.
        {"instant", kInstantRate, 0.5f, 3000},
        // A release coefficient of 1: every gain is at rest, the first one 0.
        {"release that never moves", 1.0e12f, 1.0f, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompressorCore core;
        core.setSampleRate(c.rate);
        core.setThreshold(0.6f);
        core.setAttack(0.15f);
        core.setRelease(c.release);
        ReferenceCompressor reference(c.rate, 0.6f, 0.15f, c.release);

        const std::size_t burst = 2000;
        const std::size_t length = c.quietFrames + burst + 20000;
        std::vector<float> left(length), right(length);
        for (std::size_t i = 0; i < length; ++i) {
            const bool loud = i >= c.quietFrames && i < c.quietFrames + burst;
            const float level = loud ? 2.0f : 0.02f;
            left[i] = level * std::sin(0.05f * static_cast<float>(i));
            right[i] = -level * std::cos(0.031f * static_cast<float>(i));
        }
        std::vector<float> expectedLeft = left, expectedRight = right;

        std::size_t start = 0, mismatches = 0, restingFrames = 0, longestRest = 0;
        bool restedBeforeBurst = false;
        for (std::size_t n = 1; start < length; n = n % 700 + 1) {
            const std::size_t frames = std::min(n, length - start);
            const float answered =
                core.process(static_cast<std::int32_t>(frames), left.data() + start, right.data() + start);
            for (std::size_t i = start; i < start + frames; ++i) {
                const float before = reference.gain;
                reference.run(expectedLeft[i], expectedRight[i]);
                restingFrames = std::bit_cast<std::uint32_t>(reference.gain) == std::bit_cast<std::uint32_t>(before)
                                    ? restingFrames + 1
                                    : 0;
                longestRest = std::max(longestRest, restingFrames);
                if (i + 1 == c.quietFrames) restedBeforeBurst = restingFrames >= 1000;
                if (std::bit_cast<std::uint32_t>(left[i]) != std::bit_cast<std::uint32_t>(expectedLeft[i]) ||
                    std::bit_cast<std::uint32_t>(right[i]) != std::bit_cast<std::uint32_t>(expectedRight[i]))
                    ++mismatches;
            }
            ASSERT_EQ(std::bit_cast<std::uint32_t>(answered), std::bit_cast<std::uint32_t>(reference.gain))
                << "after the block ending at frame " << start + frames;
            start += frames;
        }
        EXPECT_EQ(mismatches, 0u);
        EXPECT_TRUE(restedBeforeBurst) << "the gain never came to rest on the quiet input";
        EXPECT_GT(longestRest, std::size_t{1000});
    }
}

}  // namespace
