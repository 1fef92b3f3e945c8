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

/// Checks one entry of "plugins": its file, its runs, and median, min, max
/// and real-time factor as figures of those runs.
inline void expectConsistentFigures(const JsonValue& entry, const std::string& file, std::size_t runs) {
    SCOPED_TRACE(file);
    EXPECT_EQ(entry["file"].text, file);
    const JsonValue& ns = entry["nsPerFrame"];
    std::vector<double> values;
    for (const JsonValue& run : ns["runs"].items) values.push_back(run.number);
    ASSERT_EQ(values.size(), runs);
    for (double value : values) {
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_GT(value, 0.0);
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    EXPECT_EQ(ns["median"].number, median);
    EXPECT_EQ(ns["min"].number, values.front());
    EXPECT_EQ(ns["max"].number, values.back());
    EXPECT_LE(ns["min"].number, ns["median"].number);
    EXPECT_LE(ns["median"].number, ns["max"].number);
    // Seconds of audio per second of processing, at the median.
    EXPECT_DOUBLE_EQ(entry["realtime"].number, 1e9 / (median * kBenchSampleRate));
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
