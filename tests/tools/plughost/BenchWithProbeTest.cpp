// plughost bench driving the probe plug-in, which writes down what the host
// does to it: how a bench opens, plays and closes the effect, the blocks and
// the time record of the warm-up and the timed runs, and --param, also when
// the probe is measured against another plug-in in the same process.
#include "BenchChecks.h"
#include "JsonReader.h"
#include "ProbeLog.h"
#include "RunPlughost.h"

#include "HostInterface.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class BenchWithProbe : public ::testing::Test {
protected:
    BenchWithProbe() : log("PROBE_LOG", dir.file("probe.log")) {}

    std::vector<ProbeLine> probeLog() const { return parseProbeLog(readText(dir.file("probe.log"))); }
    void clearLog() const { std::filesystem::remove(dir.file("probe.log")); }

    TemporaryDirectory dir;
    ScopedEnvironment log;
    const std::string probe = pluginPath("PlughostProbe");
    const std::string other = pluginPath("Warden");
};

// The frames of each block, in order, for runs of `frames` played whole in
// blocks of `block`, the last block of each run shorter.
std::vector<std::size_t> blocksOfRuns(std::size_t runs, const std::vector<std::size_t>& partFrames, std::size_t block) {
    std::vector<std::size_t> blocks;
    for (std::size_t run = 0; run < runs; ++run)
        for (std::size_t frames : partFrames)
            for (std::size_t at = 0; at < frames; at += block) blocks.push_back(std::min(block, frames - at));
    return blocks;
}

TEST_F(BenchWithProbe, OpensPlaysTheWarmUpAndEveryRunThenClosesLikeAHost) {
    const RunResult run = runPlughost({"bench", probe, "--seconds", "0.05", "--runs", "2", "--block", "512",
                                       "--param", "1=0.25", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const JsonValue bench = parseJson(run.out);
    EXPECT_EQ(bench["runs"].number, 2);
    ASSERT_EQ(bench["plugins"].items.size(), 1u);
    expectConsistentFigures(bench["plugins"][0], probe, 2);

    std::vector<std::string> calls;
    for (const ProbeLine& line : probeLog()) {
        if (line.kind == "dispatch")
            calls.push_back(line.fields[0] + "/" + line.fields[2] + "/" + line.fields[3]);  // opcode/value/opt
        else if (line.kind == "set")
            calls.push_back("set " + line.fields[0] + " " + line.fields[1]);
        else if (line.kind == "process" && (calls.empty() || calls.back() != "process"))
            calls.push_back("process");
    }
    const std::vector<std::string> expected = {
        "0/0/0",       // effOpen
        "10/0/44100",  // effSetSampleRate
        "11/512/0",    // effSetBlockSize
        "set 1 0.25",
        "12/1/0",  // effMainsChanged on
        "71/0/0",  // effStartProcess
        "process",
        "72/0/0",  // effStopProcess
        "12/0/0",  // effMainsChanged off
        "1/0/0",   // effClose
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(BenchWithProbe, RunsFollowTheWarmUpAsOnePlaybackWithTheHostsTimeRecord) {
    enum class Company { alone, probeFirst, probeSecond };
    // 0.05 s is 2205 frames; silence-after-loud plays a second of loud before each.
    const struct {
        const char* signal;
        std::size_t block;
        Company company;
        std::vector<std::size_t> partFrames;
    } cases[] = {
        {"loud", 512, Company::alone, {2205}},
        {"quiet", 1000, Company::alone, {2205}},
        {"silence-after-loud", 4096, Company::alone, {44100, 2205}},
        // Measured in turns with another plug-in, whose host lives beside the probe's.
        {"loud", 300, Company::probeFirst, {2205}},
        {"loud", 300, Company::probeSecond, {2205}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.signal) + " " + std::to_string(c.block) + " " +
                     std::to_string(static_cast<int>(c.company)));
        clearLog();
        std::vector<std::string> arguments{"bench", c.company == Company::probeSecond ? other : probe,
                                           "--signal", c.signal, "--block", std::to_string(c.block),
                                           "--seconds", "0.05", "--runs", "3"};
        if (c.company == Company::probeFirst) arguments.insert(arguments.end(), {"--vs", other});
        if (c.company == Company::probeSecond) arguments.insert(arguments.end(), {"--vs", probe});
        const RunResult run = runPlughost(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const std::vector<ProbeLine> blocks = linesOf(probeLog(), "process");
        const std::vector<std::size_t> expected = blocksOfRuns(4, c.partFrames, c.block);  // the warm-up and 3 runs
        ASSERT_EQ(blocks.size(), expected.size());
        double position = 0.0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            SCOPED_TRACE(b);
            const ProbeLine& block = blocks[b];
            ASSERT_EQ(block.fields.size(), 9u);
            EXPECT_EQ(std::stoul(block.fields[0]), expected[b]);
            EXPECT_EQ(block.number(1), position);
            EXPECT_EQ(block.number(2), kBenchSampleRate);
            EXPECT_EQ(block.number(3), 120.0);
            const int flags = std::stoi(block.fields[6]);
            EXPECT_NE(flags & kVstTransportPlaying, 0);
            EXPECT_EQ((flags & kVstTransportChanged) != 0, b == 0);
            position += static_cast<double>(expected[b]);
        }
    }
}

TEST_F(BenchWithProbe, ParametersGoToThePluginMeasuredNotToTheOneItIsComparedWith) {
    RunResult run = runPlughost({"bench", other, "--vs", probe, "--seconds", "0.02", "--runs", "1", "--param", "0=0.3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(linesOf(probeLog(), "process").empty());
    EXPECT_TRUE(linesOf(probeLog(), "set").empty());

    // The probe has two parameters; index 3 is valid only for the other plug-in.
    clearLog();
    run = runPlughost({"bench", probe, "--vs", other, "--seconds", "0.02", "--runs", "1", "--param", "3=0.3"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown parameter index 3"), std::string::npos) << run.err;
}

TEST_F(BenchWithProbe, ExtraInputsAndOutputsAreServed) {
    ScopedEnvironment shape("PROBE_SHAPE", "wide");
    const RunResult run = runPlughost({"bench", probe, "--seconds", "0.02", "--runs", "2", "--block", "64", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectConsistentFigures(parseJson(run.out)["plugins"][0], probe, 2);
}

}  // namespace
