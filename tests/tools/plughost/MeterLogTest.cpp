// render with the editor open and a parameter log: the editor is open for
// exactly the blocks, and a plug-in's meter parameter, which moves only while
// its editor shows, comes out block by block.
#include "ParameterLogFile.h"
#include "ProbeLog.h"
#include "RunPlughost.h"

#include "HostInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

TEST(RenderWithEditorOpen, TheEditorOpensBeforeTheFirstBlockAndClosesAfterTheLast) {
    TemporaryDirectory dir;
    ScopedEnvironment probeLog("PROBE_LOG", dir.file("probe.log"));
    const RunResult run = runPlughost({"render", pluginPath("PlughostProbe"), "-o", dir.file("out.wav"),
                                       "--open-editor", "--block", "44100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::string> events;
    for (const ProbeLine& line : parseProbeLog(readText(dir.file("probe.log")))) {
        if (line.kind == "process") events.push_back("process");
        if (line.kind != "dispatch") continue;
        const int opcode = std::stoi(line.fields[0]);
        if (opcode == effEditOpen) events.push_back("open");
        if (opcode == effEditClose) events.push_back("close");
    }
    // The demo signal's 5 s in blocks of a second.
    const std::vector<std::string> expected{"open", "process", "process", "process", "process", "process", "close"};
    EXPECT_EQ(events, expected);
}

std::vector<double> wardenMeter(const std::vector<std::string>& extra) {
    TemporaryDirectory dir;
    std::vector<std::string> arguments{"render", pluginPath("Warden"), "-o", dir.file("out.wav"), "--param",
                                       "0=0.25", "--param-log", dir.file("meter.csv"), "3"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const RunResult run = runPlughost(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<double> meter;
    for (const LogLine& line : parseParameterLog(readText(dir.file("meter.csv"))).lines)
        meter.push_back(line.values.at(0));
    return meter;
}

TEST(RenderWithEditorOpen, WardensMeterFollowsTheReductionOnlyWhileItsEditorShows) {
    const std::vector<double> closed = wardenMeter({});
    // 5 s at 44100 Hz in blocks of 512 frames.
    ASSERT_EQ(closed.size(), 431u);
    EXPECT_EQ(std::set<double>(closed.begin(), closed.end()), std::set<double>{0.0});

    const std::vector<double> open = wardenMeter({"--open-editor"});
    ASSERT_EQ(open.size(), 431u);
    // The gain starts at 0 and the meter moves in tenths of it: it rises
    // through several readings, and the demo's hits at -15 dB pull it down again.
    std::set<int> tenths;
    bool fellBack = false;
    for (std::size_t k = 0; k < open.size(); ++k) {
        ASSERT_GE(open[k], 0.0);
        ASSERT_LE(open[k], 1.0);
        tenths.insert(static_cast<int>(std::trunc(open[k] * 10.0)));
        if (k > 0 && open[k] < open[k - 1]) fellBack = true;
    }
    EXPECT_GE(tenths.size(), 5u);
    EXPECT_TRUE(fellBack);
    EXPECT_LT(*std::max_element(open.begin() + 200, open.end()), 1.0) << "no reduction at all in the second half";
}

}  // namespace
