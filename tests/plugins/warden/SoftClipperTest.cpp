// The vectorised soft clipper against the plain one built on std::tanh: over
// the whole knee densely, at its edges, on random and extreme samples, and
// its tanh against std::tanh in double precision.
#include "PlainSoftClip.h"
#include "SoftClipper.h"
#include "SoftClipperWide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

/// Distance in units in the last place between two floats of the same sign;
/// NaN against NaN counts as 0 only with the same bits.
std::int64_t ulpsBetween(float a, float b) {
    const auto bitsA = std::bit_cast<std::uint32_t>(a);
    const auto bitsB = std::bit_cast<std::uint32_t>(b);
    if (bitsA == bitsB) return 0;
    if (std::isnan(a) || std::isnan(b) || std::signbit(a) != std::signbit(b)) return std::numeric_limits<std::int64_t>::max();
    return std::abs(static_cast<std::int64_t>(bitsA) - static_cast<std::int64_t>(bitsB));
}

/// Compares the vectorised clipper with the plain one over samples, both
/// lanes carrying different samples, and records how many results differ and
/// by how much at most.
class ClipComparison {
public:
    explicit ClipComparison(std::string name) : name(std::move(name)) {}

    // The two-lane clipper, and the four-lane one where the processor has it
    // (the core takes it then), each against the plain curve.
    void check(double first, double second) {
        const softclipper::Pair clipped = softclipper::clip(softclipper::Pair{first, second});
        note(first, static_cast<float>(clipped[0]));
        note(second, static_cast<float>(clipped[1]));
        if (!softclipper::wideClipAvailable()) return;
        const softclipper::Pair frames[2] = {softclipper::Pair{first, second}, softclipper::Pair{second, first}};
        float left[2], right[2];
        softclipper::clipFrames(frames, 2, left, right);
        note(first, left[0]);
        note(second, left[1]);
        note(second, right[0]);
        note(first, right[1]);
    }

    void checkMirrored(double y) { check(y, -y); }

    ~ClipComparison() {
        ::testing::Test::RecordProperty(name + "_samples", std::to_string(samples));
        ::testing::Test::RecordProperty(name + "_differing", std::to_string(differing));
        ::testing::Test::RecordProperty(name + "_largest_ulps", std::to_string(largest));
        std::cout << name << ": " << samples << " samples, " << differing << " differing, largest difference "
                  << largest << " ulp"
                  << (softclipper::wideClipAvailable() ? " (two- and four-lane clippers)\n"
                                                       : " (two-lane clipper only: the four-lane one is not available here)\n");
        EXPECT_LE(largest, 1) << name << ", e.g. y = " << worst;
        EXPECT_EQ(differing, 0) << name << ", e.g. y = " << worst;
    }

private:
    void note(double y, float fast) {
        ++samples;
        const std::int64_t ulps = ulpsBetween(reference::softClip(y), fast);
        if (ulps == 0) return;
        ++differing;
        if (ulps > largest) {
            largest = ulps;
            worst = y;
        }
    }

    std::string name;
    std::int64_t samples = 0;
    std::int64_t differing = 0;
    std::int64_t largest = 0;
    double worst = 0.0;
};

const double kKnee = softclipper::kKnee;
// The sample at which the knee's argument reaches kTanhSaturation.
const double kSaturatingSample = kKnee + softclipper::kTanhSaturation / static_cast<double>(softclipper::kSlope);

TEST(SoftClipper, MatchesThePlainCurveAcrossTheWholeKnee) {
    ClipComparison comparison("dense");
    // 2^-20 apart: past about 6, where the knee's float result is 1, the
    // sweep goes on through the saturation edge.
    const double step = std::ldexp(1.0, -20);
    for (double y = kKnee; y < 8.0; y += step) comparison.checkMirrored(y);
}

TEST(SoftClipper, MatchesThePlainCurveAtItsEdges) {
    ClipComparison comparison("edges");
    std::vector<double> edges = {
        0.0, -0.0, 0.5, 0.7, double{0.7f}, 1.0, 1.5, 6.0, 8.0, 10.0, 1e3, 1e30, 1e300,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), kInf,
        kKnee + 19.0615474654 / static_cast<double>(softclipper::kSlope),  // where tanh starts to round to 1
        kSaturatingSample,
    };
    // Around each: the neighbouring doubles, and the neighbouring floats widened.
    const std::size_t count = edges.size();
    for (std::size_t i = 0; i < count; ++i) {
        double below = edges[i], above = edges[i];
        float belowFloat = static_cast<float>(edges[i]), aboveFloat = belowFloat;
        for (int k = 0; k < 16; ++k) {
            below = std::nextafter(below, -kInf);
            above = std::nextafter(above, kInf);
            belowFloat = std::nextafter(belowFloat, -std::numeric_limits<float>::infinity());
            aboveFloat = std::nextafter(aboveFloat, std::numeric_limits<float>::infinity());
            edges.insert(edges.end(), {below, above, double{belowFloat}, double{aboveFloat}});
        }
    }
    for (const double y : edges) comparison.checkMirrored(y);
    // Every pairing of the edge samples in the two lanes.
    for (const double a : edges)
        for (std::size_t i = 0; i < count; ++i) comparison.check(a, -edges[i]);
}

TEST(SoftClipper, MatchesThePlainCurveOnRandomSamples) {
    ClipComparison comparison("random");
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> knee(kKnee, kSaturatingSample + 1.0);
    std::uniform_real_distribution<double> exponent(-30.0, 1023.0);
    for (int i = 0; i < 2000000; ++i) comparison.check(knee(random), -knee(random));
    // Any magnitude, from far below the knee to near the largest double.
    for (int i = 0; i < 500000; ++i) {
        const double a = std::exp2(exponent(random));
        comparison.check(a, -a * 0.999);
    }
    // Raw bit patterns: every class of double, NaN and infinity included.
    for (int i = 0; i < 500000; ++i) comparison.check(std::bit_cast<double>(random()), std::bit_cast<double>(random()));
}

TEST(SoftClipper, NaNPassesThroughWithItsBits) {
    for (const std::uint64_t bits : {0x7ff8000000000000ull, 0xfff8000000000000ull, 0x7ff8000000012345ull,
                                     0xfffc00000000abcdull}) {
        const double nan = std::bit_cast<double>(bits);
        const softclipper::Pair clipped = softclipper::clip(softclipper::Pair{nan, 2.0});
        EXPECT_EQ(std::bit_cast<std::uint64_t>(clipped[0]), bits);
        EXPECT_EQ(static_cast<float>(clipped[1]), reference::softClip(2.0));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(softclipper::clipOne(nan)),
                  std::bit_cast<std::uint32_t>(reference::softClip(nan)));
    }
}

// The clamp is harmless only because tanh is exactly 1 in double from there
// on, in the library's tanh and in ours.
TEST(SoftClipper, TanhIsOneInDoubleFromTheSaturationOn) {
    const double saturation = softclipper::kTanhSaturation;
    for (const double z : {19.07, 19.5, saturation, std::nextafter(saturation, kInf), 25.0, 100.0, 1e300, kInf}) {
        EXPECT_EQ(std::tanh(z), 1.0) << z;
        EXPECT_EQ(softclipper::kneeTanh(softclipper::Pair{z, z})[0], 1.0) << z;
    }
    EXPECT_LT(std::tanh(19.0), 1.0);
    EXPECT_LT(softclipper::kneeTanh(softclipper::Pair{18.0, 18.0})[0], 1.0);
}

TEST(SoftClipper, TanhIsAccurateToDoublePrecision) {
    double largest = 0.0, worst = 0.0;
    const double step = std::ldexp(1.0, -16);
    for (double z = 0.0; z < softclipper::kTanhSaturation + 1.0; z += step) {
        const double fast = softclipper::kneeTanh(softclipper::Pair{z, z + step / 2})[0];
        const double difference = std::fabs(fast - std::tanh(z));
        if (difference > largest) {
            largest = difference;
            worst = z;
        }
    }
    ::testing::Test::RecordProperty("tanh_largest_difference", std::to_string(largest));
    std::cout << "kneeTanh against std::tanh: largest difference " << largest << " at z = " << worst << "\n";
    // A few units in the last place of values up to 1 (1.1e-16 each).
    EXPECT_LE(largest, 4.5e-16) << "at z = " << worst;
    EXPECT_EQ(softclipper::kneeTanh(softclipper::Pair{0.0, 0.0})[0], 0.0);
}

}  // namespace
