// What every `plughost bench --json` answer must satisfy, whatever the
// machine's speed: figures that agree with the runs they summarise.
#pragma once

#include "JsonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

inline constexpr double kBenchSampleRate = 44100.0;

/// Checks a summary of runs: `runs` positive figures, and its median, min
/// and max as figures of them; answers the runs in their order.
inline std::vector<double> expectConsistentRuns(const JsonValue& summary, std::size_t runs) {
    std::vector<double> values;
    for (const JsonValue& run : summary["runs"].items) values.push_back(run.number);
    EXPECT_EQ(values.size(), runs);
    for (double value : values) {
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_GT(value, 0.0);
    }
    if (values.empty()) return values;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    const double median = sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    EXPECT_EQ(summary["median"].number, median);
    EXPECT_EQ(summary["min"].number, sorted.front());
    EXPECT_EQ(summary["max"].number, sorted.back());
    return values;
}

/// Checks one entry of "plugins" (or the floor): its runs, and median, min,
/// max and real-time factor as figures of those runs.
inline void expectConsistentTimes(const JsonValue& entry, std::size_t runs) {
    expectConsistentRuns(entry["nsPerFrame"], runs);
    // Seconds of audio per second of processing, at the median.
    EXPECT_DOUBLE_EQ(entry["realtime"].number, 1e9 / (entry["nsPerFrame"]["median"].number * kBenchSampleRate));
}

/// Checks one entry of "plugins": its file and its figures.
inline void expectConsistentFigures(const JsonValue& entry, const std::string& file, std::size_t runs) {
    SCOPED_TRACE(file);
    EXPECT_EQ(entry["file"].text, file);
    expectConsistentTimes(entry, runs);
}

/// Checks the floor of a bench: its name, its figures, and each round's
/// ratio as the first plug-in's run over the floor's run of that round.
inline void expectConsistentFloor(const JsonValue& bench, const std::string& name, std::size_t runs) {
    SCOPED_TRACE(name);
    const JsonValue& floor = bench["floor"];
    EXPECT_EQ(floor["name"].text, name);
    expectConsistentTimes(floor, runs);
    const std::vector<double> ratios = expectConsistentRuns(floor["ratio"], runs);
    const JsonValue& pluginRuns = bench["plugins"][0]["nsPerFrame"]["runs"];
    const JsonValue& floorRuns = floor["nsPerFrame"]["runs"];
    for (std::size_t k = 0; k < ratios.size(); ++k)
        EXPECT_DOUBLE_EQ(ratios[k], pluginRuns[k].number / floorRuns[k].number) << "round " << k;
}

/// Checks a bench of `first` against `second`: both entries and their ratio.
inline void expectConsistentComparison(const JsonValue& bench, const std::string& first, const std::string& second,
                                       std::size_t runs) {
    ASSERT_EQ(bench["plugins"].items.size(), 2u);
    expectConsistentFigures(bench["plugins"][0], first, runs);
    expectConsistentFigures(bench["plugins"][1], second, runs);
    EXPECT_DOUBLE_EQ(bench["ratio"].number, bench["plugins"][0]["nsPerFrame"]["median"].number /
                                                bench["plugins"][1]["nsPerFrame"]["median"].number);
}
