// The pieces of bench that need no plug-in: its signals, the figures of its
// runs and the way it prints them.
#include "BenchChecks.h"
#include "BenchFigures.h"
#include "BenchReport.h"
#include "BenchSignal.h"
#include "HostError.h"
#include "JsonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double peakDb(const StereoSignal& s) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < s.frames(); ++i) largest = std::max({largest, std::fabs(s.left[i]), std::fabs(s.right[i])});
    return 20.0 * std::log10(static_cast<double>(largest));
}

bool silent(const StereoSignal& s) {
    return std::all_of(s.left.begin(), s.left.end(), [](float v) { return v == 0.0f; }) &&
           std::all_of(s.right.begin(), s.right.end(), [](float v) { return v == 0.0f; });
}

TEST(BenchSignal, EachKindHasItsLengthsAndPeaks) {
    const struct {
        const char* name;
        std::size_t leadFrames;
        double leadPeakDb;  // of the lead, when there is one
        double timedPeakDb; // NAN: silent
    } cases[] = {
        {"quiet", 0, 0.0, kQuietPeakDb},
        {"loud", 0, 0.0, kLoudPeakDb},
        {"silence-after-loud", 44100, kLoudPeakDb, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BenchSignal signal = makeBenchSignal(benchSignalKind(c.name), 44100, 0.5);
        EXPECT_EQ(signal.timed.sampleRate, 44100);
        EXPECT_EQ(signal.timed.frames(), 22050u);
        EXPECT_EQ(signal.lead.frames(), c.leadFrames);
        if (c.leadFrames > 0) {
            EXPECT_NEAR(peakDb(signal.lead), c.leadPeakDb, 0.01);
        }
        if (std::isnan(c.timedPeakDb)) {
            EXPECT_TRUE(silent(signal.timed));
        } else {
            EXPECT_NEAR(peakDb(signal.timed), c.timedPeakDb, 0.01);
            EXPECT_NE(signal.timed.left, signal.timed.right);
        }
    }
}

TEST(BenchSignal, IsTheSameEveryTimeAndOnlyItsLevelDiffersBetweenQuietAndLoud) {
    const BenchSignal quiet = makeBenchSignal(BenchSignalKind::quiet, 44100, 0.2);
    const BenchSignal again = makeBenchSignal(BenchSignalKind::quiet, 44100, 0.2);
    EXPECT_EQ(quiet.timed.left, again.timed.left);
    EXPECT_EQ(quiet.timed.right, again.timed.right);

    const BenchSignal loud = makeBenchSignal(BenchSignalKind::loud, 44100, 0.2);
    const double ratio = std::pow(10.0, (kLoudPeakDb - kQuietPeakDb) / 20.0);
    for (std::size_t i = 0; i < loud.timed.frames(); i += 97)
        ASSERT_NEAR(loud.timed.left[i], quiet.timed.left[i] * ratio, 1e-5) << i;
}

TEST(BenchSignal, UnknownNamesAreBadOptions) {
    for (const std::string& name : benchSignalNames()) EXPECT_NO_THROW(benchSignalKind(name));
    try {
        benchSignalKind("noise");
        FAIL() << "no error";
    } catch (const HostError& error) {
        EXPECT_EQ(error.code(), ExitCode::badOption);
        EXPECT_NE(std::string(error.what()).find("--signal noise"), std::string::npos) << error.what();
    }
}

TEST(BenchFigures, MedianMinMaxAndRealtimeOfTheRuns) {
    const struct {
        std::vector<double> runs;
        double median, min, max;
    } cases[] = {
        {{20.0}, 20.0, 20.0, 20.0},
        {{30.0, 10.0, 20.0}, 20.0, 10.0, 30.0},
        {{40.0, 10.0, 30.0, 20.0}, 25.0, 10.0, 40.0},  // an even count: the mean of the middle two
        {{5.0, 5.0, 90.0, 5.0, 6.0}, 5.0, 5.0, 90.0},  // one slow run leaves the median alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.runs));
        const BenchFigures figures = summarizeRuns(c.runs, 44100.0);
        EXPECT_EQ(figures.nsPerFrame, c.runs) << "the runs stay in their order";
        EXPECT_EQ(figures.median, c.median);
        EXPECT_EQ(figures.min, c.min);
        EXPECT_EQ(figures.max, c.max);
        EXPECT_DOUBLE_EQ(figures.realtime, 1e9 / (c.median * 44100.0));
    }
    // 22.675… ns per frame is a thousand times faster than real time at 44.1 kHz.
    EXPECT_DOUBLE_EQ(summarizeRuns({1e9 / 44100.0 / 1000.0}, 44100.0).realtime, 1000.0);
}

BenchReport twoPluginReport() {
    BenchReport report;
    report.signal = "loud";
    report.blockSize = 256;
    report.runs = 3;
    report.seconds = 0.5;
    report.entries.push_back({"build/a/Fast.so", summarizeRuns({21.3, 20.94, 24.0}, 44100.0)});
    report.entries.push_back({"/usr/lib/Slow \"x\".so", summarizeRuns({42.6, 40.0, 50.0}, 44100.0)});
    return report;
}

TEST(BenchReport, TextHasALinePerPluginAndTheRatio) {
    const std::string text = benchText(twoPluginReport());
    EXPECT_EQ(text,
              "signal loud, 3 runs of 0.5 s at 44100 Hz in blocks of 256, after a warm-up run\n"
              "Fast.so      ns/frame median 21.3  min 20.9  max 24.0  realtime x1065\n"
              "Slow \"x\".so  ns/frame median 42.6  min 40.0  max 50.0  realtime x532\n"
              "ratio Fast.so / Slow \"x\".so: 0.50\n");

    BenchReport alone = twoPluginReport();
    alone.entries.pop_back();
    EXPECT_EQ(benchText(alone).find("ratio"), std::string::npos);
}

TEST(BenchReport, JsonCarriesTheSameFigures) {
    const BenchReport report = twoPluginReport();
    const JsonValue json = parseJson(benchJson(report));
    EXPECT_EQ(json["signal"].text, "loud");
    EXPECT_EQ(json["sampleRate"].number, 44100);
    EXPECT_EQ(json["blockSize"].number, 256);
    EXPECT_EQ(json["runs"].number, 3);
    EXPECT_EQ(json["seconds"].number, 0.5);
    expectConsistentComparison(json, "build/a/Fast.so", "/usr/lib/Slow \"x\".so", 3);
    EXPECT_EQ(json["plugins"][0]["nsPerFrame"]["median"].number, 21.3);
    EXPECT_EQ(json["ratio"].number, report.ratio());

    BenchReport alone = report;
    alone.entries.pop_back();
    const JsonValue single = parseJson(benchJson(alone));
    EXPECT_EQ(single["plugins"].items.size(), 1u);
    EXPECT_THROW(single["ratio"], std::runtime_error);
}

// A round's ratio pairs PLUGIN's run with the floor's run of the same round,
// so a slow moment of the machine, which falls on both, cancels out.
TEST(BenchFloor, EachRoundsRatioPairsTheRunsOfThatRound) {
    const BenchFloor floor = summarizeFloor("phaser-chain", {10.0, 20.0, 10.0}, {12.0, 26.0, 11.0}, 44100.0);
    EXPECT_EQ(floor.name, "phaser-chain");
    EXPECT_EQ(floor.figures.median, 10.0);
    ASSERT_EQ(floor.ratios.size(), 3u);
    EXPECT_DOUBLE_EQ(floor.ratios[0], 1.2);
    EXPECT_DOUBLE_EQ(floor.ratios[1], 1.3);
    EXPECT_DOUBLE_EQ(floor.ratios[2], 1.1);
    EXPECT_DOUBLE_EQ(floor.ratioMedian, 1.2);
    EXPECT_DOUBLE_EQ(floor.ratioMin, 1.1);
    EXPECT_DOUBLE_EQ(floor.ratioMax, 1.3);
}

TEST(BenchFloor, TextShowsTheFloorBesidePluginAndAsALineOfItsOwn) {
    BenchReport report = twoPluginReport();
    report.floor = summarizeFloor("phaser-chain", {17.75, 16.0, 20.0}, {21.3, 20.94, 24.0}, 44100.0);
    EXPECT_EQ(benchText(report),
              "signal loud, 3 runs of 0.5 s at 44100 Hz in blocks of 256, after a warm-up run\n"
              "Fast.so             ns/frame median 21.3  min 20.9  max 24.0  realtime x1065  floor x1.20\n"
              "Slow \"x\".so         ns/frame median 42.6  min 40.0  max 50.0  realtime x532\n"
              "floor phaser-chain  ns/frame median 17.8  min 16.0  max 20.0  realtime x1278\n"
              "ratio Fast.so / Slow \"x\".so: 0.50\n"
              "ratio Fast.so / floor phaser-chain: median 1.20  min 1.20  max 1.31 of the rounds\n");

    const JsonValue json = parseJson(benchJson(report));
    expectConsistentComparison(json, "build/a/Fast.so", "/usr/lib/Slow \"x\".so", 3);
    expectConsistentFloor(json, "phaser-chain", 3);
    EXPECT_THROW(parseJson(benchJson(twoPluginReport()))["floor"], std::runtime_error);
}

}  // namespace
