// plughost bench on our two plug-ins, one measured against the other on
// every signal: figures that agree with their runs, as JSON and as a table.
#include "BenchChecks.h"
#include "JsonReader.h"
#include "RunPlughost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Standard output is text on Windows: lines end with \r\n there.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TEST(BenchWithOurPlugins, EverySignalGivesConsistentFiguresForBoth) {
    const std::string swirl = pluginPath("Swirl"), warden = pluginPath("Warden");
    for (const char* signal : {"quiet", "loud", "silence-after-loud"}) {
        SCOPED_TRACE(signal);
        const RunResult run = runPlughost({"bench", swirl, "--vs", warden, "--signal", signal, "--seconds", "0.2",
                                           "--runs", "3", "--block", "256", "--param", "0=0.8", "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const JsonValue bench = parseJson(run.out);
        EXPECT_EQ(bench["signal"].text, signal);
        EXPECT_EQ(bench["sampleRate"].number, kBenchSampleRate);
        EXPECT_EQ(bench["blockSize"].number, 256);
        EXPECT_EQ(bench["runs"].number, 3);
        EXPECT_EQ(bench["seconds"].number, 0.2);
        expectConsistentComparison(bench, swirl, warden, 3);
    }
}

TEST(BenchWithOurPlugins, TableHasALinePerPluginAndTheRatio) {
    const std::string swirl = pluginPath("Swirl"), warden = pluginPath("Warden");
    const RunResult run = runPlughost({"bench", warden, "--vs", swirl, "--seconds", "0.1", "--runs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "signal loud, 2 runs of 0.1 s at 44100 Hz in blocks of 512, after a warm-up run");
    for (const auto& [line, plugin] : {std::pair{lines[1], warden}, std::pair{lines[2], swirl}}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind(fileName(plugin) + " ", 0), 0u);
        double median = 0.0, min = 0.0, max = 0.0, realtime = 0.0;
        const std::string figures = line.substr(line.find("ns/frame"));
        ASSERT_EQ(std::sscanf(figures.c_str(), "ns/frame median %lf  min %lf  max %lf  realtime x%lf", &median, &min,
                              &max, &realtime),
                  4);
        EXPECT_GT(min, 0.0);
        EXPECT_LE(min, median);
        EXPECT_LE(median, max);
        EXPECT_GT(realtime, 0.0);
    }
    const std::string ratioStart = "ratio " + fileName(warden) + " / " + fileName(swirl) + ": ";
    ASSERT_EQ(lines[3].rfind(ratioStart, 0), 0u) << lines[3];
    EXPECT_GT(std::stod(lines[3].substr(ratioStart.size())), 0.0);
}

// Each plug-in beside the bare chain that bounds it, in the same run: the
// floor's figures, and each round's ratio from the runs of that round.
TEST(BenchWithOurPlugins, EachPluginIsTimedBesideItsFloor) {
    const struct {
        const char* plugin;
        const char* floor;
        const char* signal;
    } cases[] = {
        {"Swirl", "phaser-chain", "loud"},
        {"Warden", "gain-recurrence", "quiet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        const std::string plugin = pluginPath(c.plugin);
        const RunResult run = runPlughost({"bench", plugin, "--floor", c.floor, "--signal", c.signal, "--seconds",
                                           "0.1", "--runs", "3", "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const JsonValue bench = parseJson(run.out);
        ASSERT_EQ(bench["plugins"].items.size(), 1u);
        expectConsistentFigures(bench["plugins"][0], plugin, 3);
        expectConsistentFloor(bench, c.floor, 3);
    }
    const RunResult unknown =
        runPlughost({"bench", pluginPath("Swirl"), "--floor", "allpass", "--seconds", "0.1", "--runs", "1"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("allpass"), std::string::npos) << unknown.err;
}

}  // namespace
