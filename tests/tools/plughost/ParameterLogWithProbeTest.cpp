// render --param-log with the probe: one line per block with the values the
// plug-in answers after that block, and the errors a user can make with it.
#include "ParameterLogFile.h"
#include "RunPlughost.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int kRate = 8000;
constexpr std::size_t kFrames = 1000;

class ParameterLogWithProbe : public ::testing::Test {
protected:
    ParameterLogWithProbe() : probeLog("PROBE_LOG", dir.file("probe.log")) {
        StereoSignal quiet;
        quiet.sampleRate = kRate;
        quiet.resize(kFrames);
        writeFloatWav(input, quiet);
    }

    RunResult render(std::vector<std::string> options) {
        std::vector<std::string> arguments{"render", probe, "-i", input, "-o", output};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runPlughost(arguments);
    }

    TemporaryDirectory dir;
    ScopedEnvironment probeLog;
    const std::string probe = pluginPath("PlughostProbe");
    const std::string input = dir.file("in.wav");
    const std::string output = dir.file("out.wav");
    const std::string log = dir.file("params.csv");
};

TEST_F(ParameterLogWithProbe, OneLinePerBlockWithTheValuesAfterIt) {
    // The probe's two parameters start at 0.5.
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* indices;
        const char* header;
        std::vector<std::size_t> blockEnds;
        std::vector<std::vector<double>> values;
    } cases[] = {
        {"automated from the fifth block on", {"--block", "200", "--automate", "0@0.1=0.25"}, "0,1", "seconds,0,1",
         {200, 400, 600, 800, 1000}, {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.25, 0.5}}},
        {"a change inside a block splits it", {"--block", "300", "--automate", "1@0.05=1"}, "1", "seconds,1",
         {300, 400, 600, 900, 1000}, {{0.5}, {0.5}, {1.0}, {1.0}, {1.0}}},
        {"columns in the order asked, repeats kept", {"--block", "400", "--param", "1=0.75"}, "1,0,1",
         "seconds,1,0,1", {400, 800, 1000}, {{0.75, 0.5, 0.75}, {0.75, 0.5, 0.75}, {0.75, 0.5, 0.75}}},
        {"one block, split at its change", {"--block", "4096", "--automate", "0@0.12=0"}, "0", "seconds,0",
         {960, 1000}, {{0.5}, {0.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--param-log", log, c.indices});
        const RunResult run = render(options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ParameterLogFile parsed = parseParameterLog(readText(log));
        EXPECT_EQ(parsed.header, c.header);
        ASSERT_EQ(parsed.lines.size(), c.blockEnds.size());
        for (std::size_t k = 0; k < parsed.lines.size(); ++k) {
            SCOPED_TRACE("block " + std::to_string(k));
            EXPECT_DOUBLE_EQ(parsed.lines[k].seconds, static_cast<double>(c.blockEnds[k]) / kRate);
            EXPECT_EQ(parsed.lines[k].values, c.values[k]);
        }
        EXPECT_EQ(readText(log).find('\r'), std::string::npos);
    }
}

TEST_F(ParameterLogWithProbe, EveryUserErrorGivesOneLineItsExitCodeAndNoFiles) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        int exitCode;
        const char* message;
    } cases[] = {
        {"unknown index", {"--param-log", log, "0,2"}, 2, "--param-log: unknown parameter index 2"},
        {"index list with a gap", {"--param-log", log, "0,,1"}, 2, "--param-log 0,,1: expected parameter indices"},
        {"negative index", {"--param-log", log, "-1"}, 2, "--param-log -1: expected parameter indices"},
        {"index list missing", {"--param-log", log}, 2, "--param-log"},
        {"no such directory", {"--param-log", dir.file("absent/params.csv"), "0"}, 3, "cannot write"},
        {"a directory in the file's place", {"--param-log", dir.file(""), "0"}, 3, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = render(c.options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("plughost: error: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_FALSE(std::filesystem::exists(log));
    }
}

}  // namespace
