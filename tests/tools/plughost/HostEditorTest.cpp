// plughost showing our plug-ins' editors: snapshots whose pixels are the
// committed pictures put together as the panels draw them, knob drags that
// reach the plug-in and are reported as automation, Warden's meter following
// audio played while the editor is open, the editor command's log, and the
// options a user can get wrong.
#include "PictureFile.h"
#include "RunPlughost.h"
#include "SwirlLayout.h"
#include "WardenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

namespace swirlLayout = swirl::layout;
namespace wardenLayout = warden::layout;

// Both panels' knobs are alike.
static_assert(swirlLayout::knobSize == wardenLayout::knobSize && swirlLayout::knobFrames == wardenLayout::knobFrames);
constexpr int kKnobSize = wardenLayout::knobSize;
constexpr int kKnobFrames = wardenLayout::knobFrames;
constexpr int kLedSize = wardenLayout::ledSize;
constexpr int kLedCount = wardenLayout::ledCount;
constexpr int kMeterX = wardenLayout::meter.x;
constexpr int kMeterY = wardenLayout::meter.y;
// 200 pixels cover a knob's range; 2000 with Shift.
constexpr float kDragSensitivity = 0.005f;
constexpr float kFineDragSensitivity = 0.0005f;
// A wheel notch moves a knob by a hundredth.
constexpr float kWheelStep = 0.01f;

struct Knob {
    int x;
    int y;
};

struct Panel {
    const char* plugin;
    const char* resources;
    int width;
    int height;
    std::vector<Knob> knobs;  // in parameter order
    std::vector<float> defaults;
    bool meter;
};

/// A layout table's knob places.
template <typename Place, std::size_t count>
std::vector<Knob> knobsAt(const Place (&places)[count]) {
    std::vector<Knob> knobs;
    for (const Place& place : places) knobs.push_back({place.x, place.y});
    return knobs;
}

const Panel warden{"Warden",
                   "plugins/warden/resources",
                   wardenLayout::panelWidth,
                   wardenLayout::panelHeight,
                   knobsAt(wardenLayout::knobs),
                   {0.6f, 0.15f, 0.5f},
                   true};
const Panel swirl{"Swirl",
                  "plugins/swirl/resources",
                  swirlLayout::panelWidth,
                  swirlLayout::panelHeight,
                  knobsAt(swirlLayout::knobs),
                  {},
                  false};

Picture resource(const Panel& panel, const std::string& name) {
    return readBmp(std::string(VT_SOURCE_DIR) + "/" + panel.resources + "/" + name + ".bmp");
}

std::string automateLine(int index, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "automate %d %.9g", index, static_cast<double>(value));
    return text;
}

// The panel as it must look: the background, each knob's frame laid in
// through the mask, and (Warden) every LED lit or unlit as `bar` says,
// 'o' lit and '-' unlit from the left.
Picture expectedPanel(const Panel& panel, const std::vector<float>& values, const std::string& bar = "") {
    Picture picture = resource(panel, "background");
    const Picture strip = resource(panel, "knob_strip");
    const Picture mask = resource(panel, "knob_mask");
    for (std::size_t k = 0; k < panel.knobs.size(); ++k) {
        const int frame = static_cast<int>(static_cast<float>(kKnobFrames - 1) * values[k]);
        for (int y = 0; y < kKnobSize; ++y)
            for (int x = 0; x < kKnobSize; ++x) {
                std::uint32_t& shown = picture.pixels[static_cast<std::size_t>(panel.knobs[k].y + y) * picture.width +
                                                      panel.knobs[k].x + x];
                shown = (shown & mask.at(x, y)) | strip.at(x, frame * kKnobSize + y);
            }
    }
    if (panel.meter) {
        const Picture led = resource(panel, "led");
        for (int k = 0; k < kLedCount; ++k) {
            const int sourceY = bar[static_cast<std::size_t>(k)] == 'o' ? 0 : kLedSize;
            for (int y = 0; y < kLedSize; ++y)
                for (int x = 0; x < kLedSize; ++x)
                    picture.pixels[static_cast<std::size_t>(kMeterY + y) * picture.width + kMeterX + k * kLedSize + x] =
                        led.at(x, sourceY + y);
        }
    }
    return picture;
}

// The bar as a snapshot shows it, in the notation of expectedPanel.
std::string meterShown(const Panel& panel, const Picture& shown) {
    const Picture led = resource(panel, "led");
    std::string bar;
    for (int k = 0; k < kLedCount; ++k) {
        const int x = kMeterX + k * kLedSize + kLedSize / 2;
        const std::uint32_t centre = shown.at(x, kMeterY + kLedSize / 2);
        bar += centre == led.at(kLedSize / 2, kLedSize / 2) ? 'o' : '-';
    }
    return bar;
}

// Where the pixels differ, as "(x, y)" of the first few, so a failure says where to look.
std::string differences(const Picture& shown, const Picture& expected) {
    if (shown.width != expected.width || shown.height != expected.height)
        return "size " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.at(x, y) != expected.at(x, y) && count++ < 5) out << "(" << x << ", " << y << ") ";
    return count == 0 ? "" : std::to_string(count) + " pixels differ, first at " + out.str();
}

std::string editLine(const char* mark, int index) { return std::string(mark) + " " + std::to_string(index); }

// The values a knob takes in a drag of `dy` pixels from `start`, one pixel at
// a time: only movements that change the value's thousandths count (its
// ten-thousandths with Shift).
std::vector<float> dragValues(float start, int dy, bool shift = false) {
    std::vector<float> values;
    float value = start;
    const int step = dy < 0 ? -1 : 1;
    const float sensitivity = shift ? kFineDragSensitivity : kDragSensitivity;
    const float resolution = shift ? 10000.0f : 1000.0f;
    for (int moved = 0; moved != dy; moved += step) {
        float candidate = value - static_cast<float>(step) * sensitivity;
        candidate = candidate > 1.0f ? 1.0f : candidate < 0.0f ? 0.0f : candidate;
        if (static_cast<int>(candidate * resolution) != static_cast<int>(value * resolution) && candidate != value) {
            value = candidate;
            values.push_back(value);
        }
    }
    return values;
}

class HostEditor : public ::testing::Test {
protected:
    RunResult snapshot(const Panel& panel, std::vector<std::string> options) {
        std::vector<std::string> arguments{"snapshot", pluginPath(panel.plugin), "-o", picture};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runPlughost(arguments);
    }

    TemporaryDirectory dir;
    const std::string picture = dir.file(std::string("panel") + snapshotEnding());
};

TEST_F(HostEditor, SnapshotShowsThePanelAsItsPicturesMakeIt) {
    const struct {
        const char* name;
        const Panel& panel;
        std::vector<std::string> options;
        std::vector<float> values;
    } cases[] = {
        {"Warden as created", warden, {}, warden.defaults},
        {"Warden at the ends of its range", warden, {"--param", "0=0", "--param", "1=1", "--param", "2=0.999"},
         {0.0f, 1.0f, 0.999f}},
        {"Swirl with every knob set",
         swirl,
         {"--param", "0=0", "--param", "1=0.03", "--param", "2=0.25", "--param", "3=0.5", "--param", "4=0.75",
          "--param", "5=0.999", "--param", "6=1", "--param", "7=0.6"},
         {0.0f, 0.03f, 0.25f, 0.5f, 0.75f, 0.999f, 1.0f, 0.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = snapshot(c.panel, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "") << "no knob was turned, so nothing was automated";
        const Picture shown = readSnapshot(picture);
        ASSERT_EQ(shown.width, c.panel.width);
        ASSERT_EQ(shown.height, c.panel.height);
        // A fresh Warden has not yet measured any gain, so its meter shows full reduction.
        EXPECT_EQ(differences(shown, expectedPanel(c.panel, c.values, "ooooooooo")), "");
    }
}

TEST_F(HostEditor, DraggingAKnobTellsTheHostAndTurnsTheKnob) {
    const struct {
        const char* name;
        const Panel& panel;
        int parameter;
        float start;
        int dy;
        std::vector<std::string> settings;
    } cases[] = {
        // Warden's attack knob, 10 pixels up from its 0.15 to 0.2.
        {"Warden attack up", warden, 1, 0.15f, -10, {}},
        {"Swirl level up", swirl, 2, 0.5f, -20, {"--param", "2=0.5"}},
        // Pinned at 0 after 20 pixels: the last ten pixels call nothing.
        {"Swirl rate down past its minimum", swirl, 7, 0.1f, 30, {"--param", "7=0.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Knob knob = c.panel.knobs[static_cast<std::size_t>(c.parameter)];
        const int x = knob.x + kKnobSize / 2, y = knob.y + kKnobSize / 2;
        std::vector<std::string> options = c.settings;
        options.insert(options.end(), {"--drag", std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(c.dy)});
        const RunResult run = snapshot(c.panel, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const std::vector<float> values = dragValues(c.start, c.dy);
        // One edit: begun at the press, ended at the release.
        std::vector<std::string> expected{editLine("begin", c.parameter)};
        for (float value : values) expected.push_back(automateLine(c.parameter, value));
        expected.push_back(editLine("end", c.parameter));
        EXPECT_EQ(lines(run.out), expected);
        const float target = std::clamp(c.start - static_cast<float>(c.dy) * kDragSensitivity, 0.0f, 1.0f);
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(values.back(), target, 1e-6f);

        // The dragged knob shows the frame of its new value.
        const Picture shown = readSnapshot(picture);
        ASSERT_EQ(shown.width, c.panel.width);
        const Picture turned = expectedPanel(c.panel, std::vector<float>(c.panel.knobs.size(), values.back()));
        int wrong = 0;
        for (int py = knob.y; py < knob.y + kKnobSize; ++py)
            for (int px = knob.x; px < knob.x + kKnobSize; ++px) wrong += shown.at(px, py) != turned.at(px, py);
        EXPECT_EQ(wrong, 0) << "the dragged knob does not show the frame of " << values.back();
        if (c.panel.meter) {
            std::vector<float> all = c.panel.defaults;
            all[static_cast<std::size_t>(c.parameter)] = values.back();
            EXPECT_EQ(differences(shown, expectedPanel(c.panel, all, "ooooooooo")), "");
        }
    }
}

TEST_F(HostEditor, GesturesRunInTheirOrderAndEachIsOneEdit) {
    // Warden's attack knob, Swirl's level knob, each at 0.5 first.
    const Knob attack = warden.knobs[1];
    const Knob level = swirl.knobs[2];
    const auto at = [](const Knob& knob, const std::string& tail) {
        return std::to_string(knob.x + kKnobSize / 2) + "," + std::to_string(knob.y + kKnobSize / 2) + tail;
    };
    // The lines of one edit of a parameter setting each of the values.
    const auto edit = [](int index, const std::vector<float>& values) {
        std::vector<std::string> out{editLine("begin", index)};
        for (float value : values) out.push_back(automateLine(index, value));
        out.push_back(editLine("end", index));
        return out;
    };
    const auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const struct {
        const char* name;
        const Panel& panel;
        int parameter;
        std::vector<std::string> options;
        std::vector<std::string> out;
        float shown;  // the value the knob shows at the end
    } cases[] = {
        {"Shift drag of ten pixels up", warden, 1, {"--drag", at(attack, ",-10,shift")},
         edit(1, dragValues(0.5f, -10, true)), dragValues(0.5f, -10, true).back()},
        {"two notches up, then one down", warden, 1, {"--wheel", at(attack, ",2"), "--wheel", at(attack, ",-1")},
         join({edit(1, {0.5f + kWheelStep}), edit(1, {0.5f + kWheelStep + kWheelStep}),
               edit(1, {0.5f + kWheelStep + kWheelStep - kWheelStep})}),
         0.5f + kWheelStep + kWheelStep - kWheelStep},
        {"a double click restores Warden's attack", warden, 1, {"--double-click", at(attack, "")},
         join({edit(1, {}), edit(1, {0.15f})}), 0.15f},
        {"a double click restores Swirl's level", swirl, 2, {"--double-click", at(level, "")},
         join({edit(2, {}), edit(2, {0.03f})}), 0.03f},
        // The reset comes between the two turns, as given.
        {"gestures in the order given", swirl, 2,
         {"--wheel", at(level, ",1"), "--double-click", at(level, ""), "--wheel", at(level, ",-1"), "--drag",
          at(level, ",-1")},
         join({edit(2, {0.5f + kWheelStep}), edit(2, {}), edit(2, {0.03f}), edit(2, {0.03f - kWheelStep}),
               edit(2, {0.03f - kWheelStep + kDragSensitivity})}),
         0.03f - kWheelStep + kDragSensitivity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options{"--param", std::to_string(c.parameter) + "=0.5"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const RunResult run = snapshot(c.panel, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(lines(run.out), c.out);

        const Knob knob = c.panel.knobs[static_cast<std::size_t>(c.parameter)];
        const Picture shown = readSnapshot(picture);
        ASSERT_EQ(shown.width, c.panel.width);
        const Picture turned = expectedPanel(c.panel, std::vector<float>(c.panel.knobs.size(), c.shown));
        int wrong = 0;
        for (int py = knob.y; py < knob.y + kKnobSize; ++py)
            for (int px = knob.x; px < knob.x + kKnobSize; ++px) wrong += shown.at(px, py) != turned.at(px, py);
        EXPECT_EQ(wrong, 0) << "the knob does not show the frame of " << c.shown;
    }
}

TEST_F(HostEditor, WardensMeterFollowsAudioPlayedWhileTheEditorIsOpen) {
    // Without audio the meter keeps the full reduction of a fresh effect.
    ASSERT_EQ(snapshot(warden, {}).exitCode, 0);
    EXPECT_EQ(meterShown(warden, readSnapshot(picture)), "ooooooooo");

    // At 0 dB the demo, peaking at 0.8, is never reduced: the gain recovers
    // from 0 with the 501 ms release and the bar empties.
    RunResult run = snapshot(warden, {"--param", "0=1", "--render-during", "2.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(meterShown(warden, readSnapshot(picture)), "---------");

    // At -20 dB the demo is reduced, by how much depends on where in the
    // demo the audio stops, but never below a gain of 0.1 (0.1 / 0.8): some
    // LEDs lit, from the right end, never all nine.
    run = snapshot(warden, {"--param", "0=0", "--render-during", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bar = meterShown(warden, readSnapshot(picture));
    const std::size_t firstLit = bar.find('o');
    ASSERT_NE(firstLit, std::string::npos) << "no LED lit";
    const std::size_t lit = bar.size() - firstLit;
    EXPECT_EQ(bar, std::string(kLedCount - lit, '-') + std::string(lit, 'o'));
    EXPECT_LE(lit, 8u) << bar;
}

TEST_F(HostEditor, EditorHoldsItsWindowsAndLogsThem) {
    const struct {
        const char* name;
        const Panel& panel;
        std::vector<std::string> options;
        std::vector<std::string> log;
    } cases[] = {
        {"one Warden", warden, {"--hold", "0.5"}, {"window 0 20 20 416 82", "ready", "closed"}},
        {"two Swirls, each below the last",
         swirl,
         {"--hold", "0.5", "--instances", "2"},
         {"window 0 20 20 785 82", "window 1 20 162 785 82", "ready", "closed"}},
        {"three Wardens reopened, audio running",
         warden,
         {"--hold", "0.5", "--instances", "3", "--reopen", "--render-during", "--param", "0=0.2", "--program", "0"},
         {"window 0 20 20 416 82", "window 1 20 162 416 82", "window 2 20 304 416 82", "ready", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = dir.file("editor.log");
        std::vector<std::string> arguments{"editor", pluginPath(c.panel.plugin), "--log", log};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto begin = std::chrono::steady_clock::now();
        const RunResult run = runPlughost(arguments);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const std::string text = readText(log);
        EXPECT_EQ(text.find('\r'), std::string::npos) << "the log has CRLF endings";
        EXPECT_EQ(lines(text), c.log);
        EXPECT_GE(seconds, 0.5) << "the windows were not held";
    }
}

TEST_F(HostEditor, EveryUserErrorGivesOneLineAndExitStatus2) {
    const std::string plugin = pluginPath("Warden");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {"snapshot without output", {"snapshot", plugin}, "--output is required"},
        {"drag of two numbers", {"snapshot", plugin, "-o", picture, "--drag", "82,41"}, "--drag 82,41"},
        {"drag of words", {"snapshot", plugin, "-o", picture, "--drag", "x,y,up"}, "--drag x,y,up"},
        {"drag from a negative point", {"snapshot", plugin, "-o", picture, "--drag", "-1,41,5"}, "--drag -1,41,5"},
        {"drag outside the editor", {"snapshot", plugin, "-o", picture, "--drag", "416,41,-10"},
         "outside the editor of 416 x 82"},
        {"drag with another key", {"snapshot", plugin, "-o", picture, "--drag", "82,41,-10,ctrl"},
         "--drag 82,41,-10,ctrl"},
        {"wheel of no notches", {"snapshot", plugin, "-o", picture, "--wheel", "82,41,0"}, "--wheel 82,41,0"},
        {"wheel outside the editor", {"snapshot", plugin, "-o", picture, "--wheel", "82,82,1"},
         "outside the editor of 416 x 82"},
        {"double click of one number", {"snapshot", plugin, "-o", picture, "--double-click", "82"},
         "--double-click 82"},
        {"double click outside the editor", {"snapshot", plugin, "-o", picture, "--double-click", "500,41"},
         "outside the editor of 416 x 82"},
        {"unknown parameter", {"snapshot", plugin, "-o", picture, "--param", "4=0.5"}, "unknown parameter index 4"},
        {"unknown program", {"snapshot", plugin, "-o", picture, "--program", "1"}, "the plug-in has 1 programs"},
        {"negative audio time", {"snapshot", plugin, "-o", picture, "--render-during", "-1"}, "--render-during"},
        {"editor without hold", {"editor", plugin}, "--hold is required"},
        {"no instances", {"editor", plugin, "--hold", "0", "--instances", "0"}, "--instances"},
        {"too many instances", {"editor", plugin, "--hold", "0", "--instances", "17"}, "--instances"},
        {"editor's unknown parameter", {"editor", plugin, "--hold", "0", "--param", "7=1"}, "unknown parameter index 7"},
        // Options start with a dash on every system: a slash is not an option.
        {"slash option", {"editor", plugin, "--hold", "0", "/instances", "2"}, "/instances"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = runPlughost(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> errorLines = lines(run.err);
        ASSERT_EQ(errorLines.size(), 1u) << run.err;
        EXPECT_EQ(errorLines[0].rfind("plughost: error: ", 0), 0u) << errorLines[0];
        EXPECT_NE(errorLines[0].find(c.message), std::string::npos) << errorLines[0];
        EXPECT_FALSE(std::filesystem::exists(picture)) << "a picture was written";
    }
}

}  // namespace
