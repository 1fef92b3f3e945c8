// A knob's gestures as the host sees them, through the editor's routing of
// real mouse messages: every edit bracketed by begin and end, fine drags with
// Shift, resets by double click and Ctrl+click, the wheel, and the end of an
// edit however the drag stops.
#include "EditorFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using fixtures::RecordingEffect;
using fixtures::TestPanel;

constexpr std::int32_t knobIndex = 3;
// The knob's default in RecordingEffect's table.
constexpr float knobDefault = 0.7f;
constexpr int parentX = 40;
constexpr int parentY = 30;
// Centre of the knob at (10, 10), 26 x 26.
constexpr int cx = 23;
constexpr int cy = 23;

enum class Kind { move, down, up, wheel, doubleClick, stealCapture, reopen, closeEditor };

struct Step {
    Kind kind;
    int y = cy;
    int wheelDelta = 0;
    WORD keys = 0;
};

Step down(WORD keys = 0) { return {Kind::down, cy, 0, keys}; }
Step move(int y, WORD keys = 0) { return {Kind::move, y, 0, keys}; }
Step up() { return {Kind::up}; }
Step wheel(int delta, WORD keys = 0) { return {Kind::wheel, cy, delta, keys}; }
Step doubleClick() { return {Kind::doubleClick}; }
Step stealCapture() { return {Kind::stealCapture}; }
Step reopen() { return {Kind::reopen}; }
Step closeEditor() { return {Kind::closeEditor}; }

std::string begin() { return "begin 3"; }
std::string end() { return "end 3"; }
std::string automate(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "automate 3 %.4f", static_cast<double>(value));
    return text;
}

struct GestureCase {
    const char* name;
    float start;
    std::vector<Step> steps;
    std::vector<std::string> host;
};

class KnobGestureTest : public testing::Test {
protected:
    KnobGestureTest() {
        fixtures::useTestModule();
        parent = gui::createParentWindow(100, 60);
        gui::moveParentWindow(parent, parentX, parentY);
    }
    ~KnobGestureTest() override { gui::destroyParentWindow(parent); }

    std::unique_ptr<TestPanel> openPanel(RecordingEffect& owner, float start) {
        auto panel = std::make_unique<TestPanel>(&owner, 80, 50);
        owner.panel = panel.get();
        knob = panel->add(new Knob(10, 10, 26, 26, 0.0f, 0.0f, nullptr, nullptr, 26, 64), knobIndex);
        EXPECT_TRUE(panel->open(parent));
        gui::runMessages();
        owner.setParameter(knobIndex, start);
        host.calls.clear();
        return panel;
    }

    void perform(TestPanel& panel, const Step& step) {
        const int sx = parentX + cx;
        const int sy = parentY + step.y;
        switch (step.kind) {
            case Kind::move: gui::sendMouse(WM_MOUSEMOVE, sx, sy, 0, step.keys); break;
            case Kind::down: gui::sendMouse(WM_LBUTTONDOWN, sx, sy, 0, step.keys); break;
            case Kind::up: gui::sendMouse(WM_LBUTTONUP, sx, sy, 0, step.keys); break;
            case Kind::wheel: gui::sendMouse(WM_MOUSEWHEEL, sx, sy, step.wheelDelta, step.keys); break;
            case Kind::doubleClick: gui::doubleClick(sx, sy, step.keys); break;
            case Kind::stealCapture:
                SetCapture(parent);
                ReleaseCapture();
                break;
            case Kind::closeEditor: panel.close(); break;
            case Kind::reopen:
                EXPECT_TRUE(panel.open(parent));
                gui::runMessages();
                break;
        }
    }

    /// The host calls so far, automation with four decimals.
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> seen;
        for (const HostCall& call : host.calls) {
            EXPECT_EQ(call.index, knobIndex);
            if (call.opcode == audioMasterBeginEdit) seen.push_back(begin());
            else if (call.opcode == audioMasterEndEdit) seen.push_back(end());
            else if (call.opcode == audioMasterAutomate) seen.push_back(automate(call.opt));
            else seen.push_back("opcode " + std::to_string(call.opcode));
        }
        return seen;
    }

    void runCases(const std::vector<GestureCase>& cases) {
        for (const GestureCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto panel = openPanel(effect, c.start);
            for (const Step& step : c.steps) perform(*panel, step);
            EXPECT_EQ(hostCalls(), c.host);
            effect.panel = nullptr;
        }
    }

    FakeHost host;
    RecordingEffect effect{FakeHost::callback()};
    HWND parent = nullptr;
    Knob* knob = nullptr;
};

TEST_F(KnobGestureTest, DragsAreOneEditEachAndShiftMakesThemFine) {
    runCases({
        {"a plain drag keeps its steps", 0.5f, {down(), move(22), move(21), up()},
         {begin(), automate(0.505f), automate(0.51f), end()}},
        {"a click without movement", 0.5f, {down(), up()}, {begin(), end()}},
        {"a drag pinned at the top", 1.0f, {down(), move(22), up()}, {begin(), end()}},
        {"Shift moves a tenth of the step", 0.5f,
         {down(MK_SHIFT), move(22, MK_SHIFT), move(21, MK_SHIFT), move(11, MK_SHIFT), up()},
         {begin(), automate(0.5005f), automate(0.501f), automate(0.506f), end()}},
        // Each step counts from the last point, so the change of step never jumps.
        {"Shift pressed and let go mid-drag", 0.5f,
         {down(), move(22), move(21, MK_SHIFT), move(20, MK_SHIFT), move(19), up()},
         {begin(), automate(0.505f), automate(0.5055f), automate(0.506f), automate(0.511f), end()}},
        {"Shift at the bottom of the range", 0.0002f, {down(), move(24, MK_SHIFT), up()},
         {begin(), automate(0.0f), end()}},
    });
}

TEST_F(KnobGestureTest, DoubleClickAndCtrlClickResetToTheDefault) {
    runCases({
        {"double click", 0.25f, {doubleClick()}, {begin(), end(), begin(), automate(knobDefault), end()}},
        {"Ctrl+click", 0.25f, {down(MK_CONTROL), up()}, {begin(), automate(knobDefault), end()}},
        {"Ctrl+click at the default still reports it", knobDefault, {down(MK_CONTROL), up()},
         {begin(), automate(knobDefault), end()}},
        {"movement after a reset does nothing", 0.25f, {down(MK_CONTROL), move(10), move(5, MK_SHIFT), up()},
         {begin(), automate(knobDefault), end()}},
    });
}

TEST_F(KnobGestureTest, WithoutADefaultTheClicksArePlainPresses) {
    effect.hasDefaults = false;
    runCases({
        {"Ctrl+click", 0.25f, {down(MK_CONTROL), up()}, {begin(), end()}},
        {"Ctrl+drag", 0.25f, {down(MK_CONTROL), move(22), up()}, {begin(), automate(0.255f), end()}},
        {"double click", 0.25f, {doubleClick()}, {begin(), end(), begin(), end()}},
    });
}

TEST_F(KnobGestureTest, EachWheelMessageIsOneEditOfWholeNotches) {
    runCases({
        {"one notch up", 0.5f, {wheel(120)}, {begin(), automate(0.51f), end()}},
        {"one notch down", 0.5f, {wheel(-120)}, {begin(), automate(0.49f), end()}},
        {"two notches up", 0.5f, {wheel(240)}, {begin(), automate(0.52f), end()}},
        {"two notches down", 0.5f, {wheel(-240)}, {begin(), automate(0.48f), end()}},
        {"a run of quarter notches", 0.5f,
         {wheel(30), wheel(30), wheel(30), wheel(30), wheel(30), wheel(30), wheel(30), wheel(30)},
         {begin(), automate(0.51f), end(), begin(), automate(0.52f), end()}},
        {"Shift makes a notch a thousandth", 0.5f, {wheel(120, MK_SHIFT), wheel(-240, MK_SHIFT)},
         {begin(), automate(0.501f), end(), begin(), automate(0.499f), end()}},
        {"clamped at the top", 0.995f, {wheel(120), wheel(120)}, {begin(), automate(1.0f), end()}},
        {"clamped at the bottom", 0.005f, {wheel(-240), wheel(-120)}, {begin(), automate(0.0f), end()}},
        {"a turn during the knob's own drag joins its edit", 0.5f, {down(), move(22), wheel(120), move(21), up()},
         {begin(), automate(0.505f), automate(0.515f), automate(0.52f), end()}},
    });
}

TEST_F(KnobGestureTest, AnEditEndsHoweverItsDragStops) {
    runCases({
        {"another window takes the capture", 0.5f, {down(), move(22), stealCapture(), move(10), up()},
         {begin(), automate(0.505f), end()}},
        {"the editor closes mid-drag", 0.5f, {down(), move(22), closeEditor()}, {begin(), automate(0.505f), end()}},
        // The capture outlives the window; the reopened window's drag is an edit of its own.
        {"the editor closes and opens again mid-drag", 0.5f,
         {down(), move(22), closeEditor(), reopen(), move(21), up()},
         {begin(), automate(0.505f), end(), begin(), automate(0.51f), end()}},
        {"a press whose release never came", 0.5f,
         {down(), move(22), closeEditor(), reopen(), down(), move(21), up()},
         {begin(), automate(0.505f), end(), begin(), automate(0.515f), end()}},
    });
}

TEST_F(KnobGestureTest, TheEditorDestroyedMidDragEndsTheEdit) {
    {
        auto panel = openPanel(effect, 0.5f);
        perform(*panel, down());
        perform(*panel, move(22));
        effect.panel = nullptr;
    }
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{begin(), automate(0.505f), end()}));
}

TEST_F(KnobGestureTest, TheEffectDestroyedMidDragEndsTheEdit) {
    // The effect owns its editor, as a plug-in's does, and is destroyed with
    // the panel open and a drag under way.
    auto* owner = new RecordingEffect(FakeHost::callback());
    auto panel = openPanel(*owner, 0.5f);
    TestPanel* editor = panel.release();
    owner->setEditor(editor);
    perform(*editor, down());
    perform(*editor, move(22));
    owner->panel = nullptr;
    delete owner;
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{begin(), automate(0.505f), end()}));
}

}  // namespace
