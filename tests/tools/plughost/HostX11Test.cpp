// plughost as a real X11 host, seen from outside with the probe's X11
// editor: the top-level windows as the server has them (title, place, size,
// the editor's window inside), the parent and the idle calls the editor
// gets, the snapshot read back from the server, a drag made with the
// display's real pointer, the user closing windows, and both commands
// without a display.
#include "PictureFile.h"
#include "ProbeLog.h"
#include "ProbePattern.h"
#include "RunPlughost.h"
#include "ServerView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The probe editor's reported size in pixels; the window areas, the logged "300 120" and the
// bottom row of the drag all rest on these two values.
constexpr int kProbeWidth = 300;
constexpr int kProbeHeight = 120;
// The dispatcher opcode looked for as the first number of the probe's "dispatch" lines, so that
// only the editor-open calls have their value checked.
constexpr int kEffEditOpen = 14;
// Set while button 1 is held, in an X event's state.
constexpr int kButton1Mask = 0x100;

// Instances are numbered from 0, so the second editor's window is titled "#1".
std::string title(int instance) { return "plughost: Plughost Probe #" + std::to_string(instance); }

// Polls the condition every 20 ms and gives up once the deadline has passed; the condition is
// always tried at least once, and a success can come up to one sleep after the deadline.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds longest) {
    const auto end = std::chrono::steady_clock::now() + longest;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Each test gets its own temporary directory, and the probe loaded by the plughost child writes
// its log into it through PROBE_LOG.
class HostX11 : public ::testing::Test {
protected:
    // Members initialise in declaration order, so dir (declared before logTo) already exists when
    // its file path is handed to logTo here; swapping the two declarations would break this.
    HostX11() : logTo("PROBE_LOG", dir.file("probe.log")) {}

    // Reads and parses the whole log again on each call, so a check made after plughost ends sees
    // every line the probe wrote.
    std::vector<ProbeLine> probeLog() const { return parseProbeLog(readText(dir.file("probe.log"))); }

    // The editor's notes of one kind (open, idle, close, press, motion, release), in order.
    std::vector<ProbeLine> editorNotes(const std::string& event) const {
        // The first field of an editor line is its kind; the meaning of the later fields depends
        // on the kind, as the tests below read them.
        std::vector<ProbeLine> found;
        for (const ProbeLine& line : linesOf(probeLog(), "editor"))
            if (line.fields.at(0) == event) found.push_back(line);
        return found;
    }

    TemporaryDirectory dir;
    ScopedEnvironment logTo;
    const std::string probe = pluginPath("PlughostProbe");
    const std::string picture = dir.file("panel.png");
    const std::string editorLog = dir.file("editor.log");
};

TEST_F(HostX11, SnapshotIsWhatTheEditorDrewIntoItsWindow) {
    const struct {
        const char* name;
        const char* shape;
        int width;
        int height;
    } cases[] = {
        {"the size it reports", "", kProbeWidth, kProbeHeight},
        // The window follows the size the editor reports once it is open.
        {"a larger size once open", "grow", 360, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the log before each case keeps the open and close counts to the one run.
        std::filesystem::remove(dir.file("probe.log"));
        // The variable is set only for this iteration; "grow" is the case where the editor reports
        // a larger size once it is open.
        ScopedEnvironment shape("PROBE_SHAPE", c.shape);
        const RunResult run = runPlughost({"snapshot", probe, "-o", picture});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Picture shown = readSnapshot(picture);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        // Counts the mismatched pixels instead of stopping at the first one, so a failure shows
        // how much of the picture is wrong.
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) wrong += shown.at(x, y) != probePatternPixel(x, y);
        EXPECT_EQ(wrong, 0) << "pixels that are not the editor's pattern";
        EXPECT_EQ(editorNotes("open").size(), 1u);
        EXPECT_EQ(editorNotes("close").size(), 1u);
    }
}

TEST_F(HostX11, EditorWindowsAreTopLevelWindowsWithTheEditorInsideAndCloseOneByOne) {
    // plughost runs on its own thread with a 30 s hold, so its windows stay up while the test
    // looks at the server and closes them.
    auto host = std::async(std::launch::async, [&] {
        return runPlughost({"editor", probe, "--instances", "2", "--hold", "30", "--log", editorLog});
    });
    ASSERT_TRUE(waitFor([&] { return readText(editorLog).find("ready\n") != std::string::npos; }, 15s))
        << readText(editorLog);
    // Connecting only after "ready" is in the log means both top-level windows already exist.
    ServerView server;

    std::vector<std::string> parentsGiven;
    // The second field of an open note is the parent window the host gave, as the decimal id that
    // std::to_string of an xcb window produces.
    for (const ProbeLine& open : editorNotes("open")) parentsGiven.push_back(open.fields.at(1));
    std::vector<xcb_window_t> windows;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const std::optional<xcb_window_t> window = server.topLevelTitled(title(k));
        ASSERT_TRUE(window.has_value()) << "no top-level window titled " << title(k);
        windows.push_back(*window);
        const ServerArea area = server.area(*window);
        // Windows are stacked downwards: k = 0 gives y = 20, k = 1 gives 20 + (120 + 60) = 200,
        // both at x = 20.
        const int top = 20 + k * (kProbeHeight + 60);
        EXPECT_EQ(area.x, 20);
        EXPECT_EQ(area.y, top);
        EXPECT_EQ(area.width, kProbeWidth);
        EXPECT_EQ(area.height, kProbeHeight);
        EXPECT_TRUE(area.viewable);
        // The editor log opens with one "window k x y width height" line per instance, in instance
        // order.
        const std::vector<std::string> logged = lines(readText(editorLog));
        EXPECT_EQ(logged.at(static_cast<std::size_t>(k)), "window " + std::to_string(k) + " 20 " +
                                                              std::to_string(top) + " 300 120");
        const std::vector<std::string> properties = server.propertyNames(*window);
        for (const char* name : {"WM_NAME", "_NET_WM_NAME", "WM_NORMAL_HINTS", "WM_PROTOCOLS", "WM_CLASS"})
            EXPECT_NE(std::find(properties.begin(), properties.end(), name), properties.end()) << name;
        // The editor was given this window, and its own window fills it.
        EXPECT_NE(std::find(parentsGiven.begin(), parentsGiven.end(), std::to_string(*window)), parentsGiven.end());
        const std::vector<xcb_window_t> inside = server.children(*window);
        ASSERT_EQ(inside.size(), 1u);
        const ServerArea editor = server.area(inside[0]);
        EXPECT_EQ(editor.x, area.x);
        EXPECT_EQ(editor.y, area.y);
        EXPECT_EQ(editor.width, kProbeWidth);
        EXPECT_TRUE(editor.viewable);
    }
    // Every effEditOpen dispatch in the probe log must carry a value of 0.
    for (const ProbeLine& dispatch : linesOf(probeLog(), "dispatch"))
        if (dispatch.number(0) == kEffEditOpen) {
            EXPECT_EQ(dispatch.number(2), 0) << "effEditOpen's value";
        }

    // Closing one window closes its editor only; closing the last ends the hold.
    server.askToClose(windows[0]);
    ASSERT_TRUE(waitFor([&] { return !server.topLevelTitled(title(0)).has_value(); }, 5s));
    EXPECT_EQ(editorNotes("close").size(), 1u);
    EXPECT_TRUE(server.topLevelTitled(title(1)).has_value());
    // A zero wait still running shows the first close did not end the process.
    EXPECT_EQ(host.wait_for(0s), std::future_status::timeout) << "plughost ended with a window still open";
    server.askToClose(windows[1]);
    ASSERT_EQ(host.wait_for(10s), std::future_status::ready) << "plughost holds on after its windows were closed";
    const RunResult run = host.get();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lines(readText(editorLog)).back(), "closed");
    EXPECT_EQ(editorNotes("close").size(), 2u);
}

// Each run removes the log first, so the front and back notes belong to that run alone.
TEST_F(HostX11, EditorIsIdledEvery30MillisecondsOnTheThreadThatOpenedIt) {
    const struct {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"alone", {}},
        // The audio thread never makes an editor call.
        {"with audio running", {"--render-during"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("probe.log"));
        std::vector<std::string> arguments{"editor", probe, "--hold", "1.5"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const std::vector<ProbeLine> notes = linesOf(probeLog(), "editor");
        ASSERT_GE(notes.size(), 2u);
        ASSERT_EQ(notes.front().fields.at(0), "open") << "an idle came before the open";
        ASSERT_EQ(notes.back().fields.at(0), "close") << "an idle came after the close";
        // An open note holds the thread in its third field, a close note in its second; an idle
        // note has a time in microseconds in its second field and the thread in its third.
        const std::string opener = notes.front().fields.at(2);
        EXPECT_EQ(notes.back().fields.at(1), opener) << "closed on another thread";
        std::vector<double> gaps;
        double last = -1.0;
        for (const ProbeLine& idle : editorNotes("idle")) {
            EXPECT_EQ(idle.fields.at(2), opener) << "idled on another thread";
            const double micros = idle.number(1);
            if (last >= 0.0) gaps.push_back((micros - last) / 1000.0);
            last = micros;
        }
        // 1.5 s of hold at 30 ms, a few of them lost to a busy machine.
        EXPECT_GE(gaps.size(), 40u);
        std::sort(gaps.begin(), gaps.end());
        ASSERT_FALSE(gaps.empty());
        // The median resists a few long gaps on a busy machine; with 49 sorted gaps it is the one
        // at index 24.
        const double median = gaps[gaps.size() / 2];
        EXPECT_GE(median, 25.0);
        EXPECT_LE(median, 40.0);
    }
}

TEST_F(HostX11, DragMovesTheDisplaysPointerOverTheEditorPixelByPixel) {
    const struct {
        const char* name;
        int x;
        int y;
        int dy;
    } cases[] = {
        {"up", 150, 60, -10},
        {"down to the bottom row", 40, 100, kProbeHeight - 1 - 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("probe.log"));
        // Passed as "x,y,dy"; the "down" case uses dy = 119 - 100 = 19, so the drag ends on the
        // editor's last row.
        const std::string drag = std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.dy);
        const RunResult run = runPlughost({"snapshot", probe, "-o", picture, "--drag", drag});
        ASSERT_EQ(run.exitCode, 0) << run.err;

        // The probe reports y / 1000 at the press and at every pixel moved.
        std::vector<std::string> expected;
        // The expected lines run from c.y to c.y + dy inclusive, |dy| + 1 of them: "up" gives 60
        // down to 50, eleven lines.
        const int step = c.dy < 0 ? -1 : 1;
        for (int y = c.y;; y += step) {
            char line[64];
            // The division is done in float and then widened, so the text matches a float
            // parameter value printed to nine significant digits.
            std::snprintf(line, sizeof line, "automate 0 %.9g", static_cast<double>(static_cast<float>(y) / 1000.0f));
            expected.push_back(line);
            if (y == c.y + c.dy) break;
        }
        EXPECT_EQ(lines(run.out), expected);

        const std::vector<ProbeLine> presses = editorNotes("press"), releases = editorNotes("release");
        ASSERT_EQ(presses.size(), 1u);
        ASSERT_EQ(releases.size(), 1u);
        // The press has state 0 and the release has the button 1 bit, because an X event's state
        // is the state from before that event.
        EXPECT_EQ(presses[0].fields, (std::vector<std::string>{"press", "1", std::to_string(c.x), std::to_string(c.y), "0"}));
        EXPECT_EQ(releases[0].fields, (std::vector<std::string>{"release", "1", std::to_string(c.x),
                                                                std::to_string(c.y + c.dy),
                                                                std::to_string(kButton1Mask)}));
        // Only motions with button 1 held are counted: one per pixel moved, so |dy| of them.
        int heldMotions = 0;
        for (const ProbeLine& motion : editorNotes("motion")) {
            EXPECT_EQ(motion.fields.at(1), std::to_string(c.x)) << "the pointer left the vertical";
            heldMotions += (static_cast<int>(motion.number(3)) & kButton1Mask) != 0;
        }
        EXPECT_EQ(heldMotions, std::abs(c.dy));
        // The editor is idled as the events come in, not once at the end.
        int pointerEventsSinceIdle = 0;
        for (const ProbeLine& note : linesOf(probeLog(), "editor")) {
            // Every editor note that is not an idle (open, press, motion, release) adds one; an
            // idle resets the count, so two of them in a row with no idle between fail.
            pointerEventsSinceIdle = note.fields.at(0) == "idle" ? 0 : pointerEventsSinceIdle + 1;
            EXPECT_LE(pointerEventsSinceIdle, 1) << "two pointer events came in one idle call";
        }
    }
}

// Three DISPLAY settings times two commands make six runs, each expected to refuse before loading
// the editor or writing anything.
TEST_F(HostX11, WithoutADisplayBothCommandsFailWithStatus7) {
    const struct {
        const char* name;
        std::optional<std::string> display;
    } displays[] = {
        {"DISPLAY unset", std::nullopt},
        {"DISPLAY empty", ""},
        {"a display no server answers", ":4242"},
    };
    for (const auto& d : displays) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"snapshot", probe, "-o", picture}, std::vector<std::string>{"editor", probe, "--hold", "1"}}) {
            SCOPED_TRACE(std::string(d.name) + ", " + command[0]);
            std::filesystem::remove(dir.file("probe.log"));
            // A nullopt here is the "DISPLAY unset" case; the variable is put back when the scope
            // ends.
            ScopedEnvironment display("DISPLAY", d.display);
            const RunResult run = runPlughost(command);
            EXPECT_EQ(run.exitCode, 7);
            EXPECT_EQ(run.out, "");
            const std::vector<std::string> errorLines = lines(run.err);
            ASSERT_EQ(errorLines.size(), 1u) << run.err;
            // rfind from position 0 only matches at the start, so this checks that the line begins
            // with the prefix.
            EXPECT_EQ(errorLines[0].rfind("plughost: error: ", 0), 0u) << errorLines[0];
            EXPECT_NE(errorLines[0].find("display"), std::string::npos) << errorLines[0];
            EXPECT_FALSE(std::filesystem::exists(picture));
            EXPECT_TRUE(editorNotes("open").empty()) << "the editor was opened";
        }
    }
}

}  // namespace
