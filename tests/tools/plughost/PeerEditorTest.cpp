// plughost hosting another maker's X11 editor: Debian's ZamCompX2, whose
// editor makes its own window in the parent plughost gives it. Its panel
// shows in the snapshot, the editor command holds its window, its meter
// follows audio played while it is open, and a drag with the display's
// pointer turns a knob there.
#include "JsonReader.h"
#include "PictureFile.h"
#include "RunPlughost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

const std::string kPeer = VT_PEER_PLUGIN;
// The centre of the attack knob, parameter 0, in the panel's top left.
constexpr int kAttackX = 43;
constexpr int kAttackY = 72;

class PeerEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kPeer)) << kPeer << " is missing: install Debian's zam-plugins";
        const RunResult info = runPlughost({"info", kPeer, "--json"});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        const JsonValue editor = parseJson(info.out)["editor"];
        width = static_cast<int>(editor["width"].number);
        height = static_cast<int>(editor["height"].number);
    }

    TemporaryDirectory dir;
    const std::string picture = dir.file("panel.png");
    int width = 0;
    int height = 0;
};

TEST_F(PeerEditor, SnapshotShowsItsPanel) {
    const RunResult run = runPlughost({"snapshot", kPeer, "-o", picture});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture shown = readSnapshot(picture);
    EXPECT_EQ(shown.width, width);
    EXPECT_EQ(shown.height, height);
    // Knobs, labels and a meter: far more than the one colour of a window
    // the editor never drew into.
    const std::set<std::uint32_t> colours(shown.pixels.begin(), shown.pixels.end());
    EXPECT_GE(colours.size(), 16u);
}

TEST_F(PeerEditor, EditorCommandHoldsItsWindow) {
    const std::string log = dir.file("editor.log");
    const auto begin = std::chrono::steady_clock::now();
    const RunResult run = runPlughost({"editor", kPeer, "--hold", "2", "--log", log});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream logged(readText(log));
    std::vector<std::string> lines;
    for (std::string line; std::getline(logged, line);) lines.push_back(line);
    const std::string window = "window 0 20 20 " + std::to_string(width) + " " + std::to_string(height);
    EXPECT_EQ(lines, (std::vector<std::string>{window, "ready", "closed"}));
    EXPECT_GE(seconds, 2.0);
}

TEST_F(PeerEditor, MeterShowsAudioPlayedWhileTheEditorIsOpen) {
    // Parameter 4 is the threshold: at 0.3 the demo is reduced, which its
    // gain-reduction meter shows; without audio the meter stays dark.
    const RunResult quiet = runPlughost({"snapshot", kPeer, "-o", dir.file("quiet.png"), "--param", "4=0.3"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    const RunResult playing =
        runPlughost({"snapshot", kPeer, "-o", picture, "--param", "4=0.3", "--render-during", "1"});
    ASSERT_EQ(playing.exitCode, 0) << playing.err;
    const Picture dark = readSnapshot(dir.file("quiet.png")), lit = readSnapshot(picture);
    ASSERT_EQ(dark.pixels.size(), lit.pixels.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < dark.pixels.size(); ++i) changed += dark.pixels[i] != lit.pixels[i];
    EXPECT_GT(changed, 100u) << "the meter did not move";
}

TEST_F(PeerEditor, DragUpTurnsTheAttackKnobUpStepByStep) {
    const RunResult still = runPlughost({"snapshot", kPeer, "-o", dir.file("still.png")});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    const RunResult run = runPlughost(
        {"snapshot", kPeer, "-o", picture, "--drag", std::to_string(kAttackX) + "," + std::to_string(kAttackY) + ",-20"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The peer tells the host where its edit begins and ends, around the changes.
    std::istringstream out(run.out);
    std::vector<double> values;
    std::vector<std::string> edits;
    for (std::string word; out >> word;) {
        int index = -1;
        out >> index;
        EXPECT_EQ(index, 0);
        if (word == "begin" || word == "end") {
            edits.push_back(word);
            continue;
        }
        ASSERT_EQ(word, "automate");
        double value = 0.0;
        out >> value;
        values.push_back(value);
    }
    EXPECT_EQ(edits, (std::vector<std::string>{"begin", "end"}));
    ASSERT_GE(values.size(), 10u) << "the knob hardly moved in 20 pixels";
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]) << "step " << i;
    // The knob shows the turn.
    const Picture before = readSnapshot(dir.file("still.png")), after = readSnapshot(picture);
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    EXPECT_NE(before.pixels, after.pixels);
}

}  // namespace
