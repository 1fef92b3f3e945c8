/*
 * Sends real mouse messages to an open editor panel and checks, through the log each probe control
 * appends to, which control hears each event, at which client point and with which keys. Each
 * routing case opens a fresh panel inside a parent window placed away from the screen origin,
 * clears the log, runs its steps through perform and compares the whole log. The cases cover
 * capture during drags, enter and leave as the pointer crosses controls, double clicks, wheel
 * notches gathered per control, and a capture lost to closing or to another window. Two further
 * tests feed raw point words straight to the window procedure and check that an Led reacts to none
 * of it.
 */
#include "EditorFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using fixtures::ProbeControl;
using fixtures::RecordingEffect;
using fixtures::TestPanel;

// The parent sits away from the screen's origin so that screen and client
// coordinates differ.
constexpr int parentX = 100;
constexpr int parentY = 60;

// Each kind maps to one action in perform; reopen and stealCapture use no coordinates.
enum class Kind { move, down, up, wheel, reopen, doubleClick, stealCapture };

// The helpers below fill only the leading fields they need, and the rest stay 0, so a plain step
// carries no keys and no wheel travel.
struct Step {
    Kind kind;
    int x = 0;  // client coordinates of the editor window
    int y = 0;
    int wheelDelta = 0;
    WORD keys = 0;  // MK_SHIFT, MK_CONTROL
};

// calls is the whole log expected, in order; an empty list means no control heard anything.
struct RoutingCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
};

Step move(int x, int y) { return {Kind::move, x, y}; }
Step down(int x, int y) { return {Kind::down, x, y}; }
Step up(int x, int y) { return {Kind::up, x, y}; }
Step wheel(int x, int y, int delta) { return {Kind::wheel, x, y, delta}; }
Step reopen() { return {Kind::reopen}; }
Step doubleClick(int x, int y) { return {Kind::doubleClick, x, y}; }
/// Another window of the thread takes the mouse capture.
Step stealCapture() { return {Kind::stealCapture}; }
// Takes the step by value and ORs in its bit, so withShift(withCtrl(up(...))) carries both keys.
Step withShift(Step step) {
    step.keys |= MK_SHIFT;
    return step;
}
Step withCtrl(Step step) {
    step.keys |= MK_CONTROL;
    return step;
}

class PanelRoutingTest : public testing::Test {
protected:
    PanelRoutingTest() {
        fixtures::useTestModule();
        parent = gui::createParentWindow(100, 60);
        gui::moveParentWindow(parent, parentX, parentY);
    }
    ~PanelRoutingTest() override { gui::destroyParentWindow(parent); }

    /// A fresh panel with A at (10, 10) and B right beside it at (30, 10), both 20 x 20.
    std::unique_ptr<TestPanel> openPanel() {
        // A and B meet at x = 30, so the cases step from 15 to 35 to cross from A onto B.
        auto panel = std::make_unique<TestPanel>(&effect, 80, 50);
        panel->add(new ProbeControl("A", log, 10, 10, 20, 20));
        panel->add(new ProbeControl("B", log, 30, 10, 20, 20));
        EXPECT_TRUE(panel->open(parent));
        gui::runMessages();
        return panel;
    }

    // Step coordinates are client coordinates; adding the parent's position gives the point
    // sendMouse is handed, so down(15, 15) is sent at (115, 75) and A logs 15,15.
    void perform(TestPanel& panel, const Step& step) {
        const int sx = parentX + step.x;
        const int sy = parentY + step.y;
        switch (step.kind) {
            case Kind::move: gui::sendMouse(WM_MOUSEMOVE, sx, sy, 0, step.keys); break;
            case Kind::down: gui::sendMouse(WM_LBUTTONDOWN, sx, sy, 0, step.keys); break;
            case Kind::up: gui::sendMouse(WM_LBUTTONUP, sx, sy, 0, step.keys); break;
            case Kind::wheel: gui::sendMouse(WM_MOUSEWHEEL, sx, sy, step.wheelDelta, step.keys); break;
            case Kind::doubleClick: gui::doubleClick(sx, sy, step.keys); break;
            // Taking the capture for the parent and releasing it at once leaves no window holding
            // it; in the case, A hears captureLost, and the next move and release come back as
            // plain enter and up with no dragEnd.
            case Kind::stealCapture:
                SetCapture(parent);
                ReleaseCapture();
                break;
            // Closing while A holds a press makes A log captureLost, yet the reopened window still
            // routes the following moves to A as drags.
            case Kind::reopen:
                panel.close();
                EXPECT_TRUE(panel.open(parent));
                gui::runMessages();
                break;
        }
    }

    FakeHost host;
    RecordingEffect effect{FakeHost::callback()};
    HWND parent = nullptr;
    std::vector<std::string> log;
};

TEST_F(PanelRoutingTest, MouseMessagesReachTheRightControls) {
    // Wheel deltas gather per control at 120 a notch: 30 eight times gives two notches, 180 then
    // 60 gives one then one, and 60 on A, 60 on B, 60 on A gives A one notch while B keeps its
    // half. A turn the other way drops what was gathered before it.
    const RoutingCase cases[] = {
        {"press and release on one control",
         {down(15, 15), up(16, 15)},
         {"A.down 15,15", "A.up 16,15", "A.dragEnd 16,15"}},
        {"press on A released over B", {down(15, 15), up(35, 15)}, {"A.down 15,15", "A.dragEnd 35,15"}},
        {"press outside released over a control", {down(5, 40), up(35, 15)}, {"B.up 35,15"}},
        {"moving from A straight onto B enters B one movement later",
         {move(15, 15), move(35, 15), move(36, 15)},
         {"A.enter 15,15", "A.leave 35,15", "B.enter 36,15"}},
        {"a drag over another control and back",
         {move(15, 15), down(15, 15), move(35, 15), move(36, 15), move(20, 15), move(36, 16), up(36, 16)},
         {"A.enter 15,15", "A.down 15,15", "A.drag 35,15", "A.leave 35,15", "A.drag 36,15", "A.drag 20,15",
          "A.enter 20,15", "A.drag 36,16", "A.leave 36,16", "A.dragEnd 36,16"}},
        {"a drag beyond the window's top left keeps negative coordinates",
         {down(15, 15), move(-3, -7), up(-3, -7)},
         {"A.down 15,15", "A.drag -3,-7", "A.dragEnd -3,-7"}},
        // Closing tells the captured control its drag lost the window, but
        // the capture itself survives for the reopened window.
        {"the capture survives closing and reopening",
         {down(15, 15), reopen(), move(35, 15), move(36, 15), up(36, 15), move(37, 15)},
         {"A.down 15,15", "A.captureLost", "A.drag 35,15", "A.drag 36,15", "A.dragEnd 36,15", "B.enter 37,15"}},
        {"another window taking the capture ends the drag",
         {down(15, 15), stealCapture(), move(16, 15), up(16, 15)},
         {"A.down 15,15", "A.captureLost", "A.enter 16,15", "A.up 16,15"}},
        {"presses and movements carry their keys",
         {withCtrl(down(15, 15)), withShift(move(15, 14)), move(15, 13), withShift(withCtrl(up(15, 13)))},
         {"A.down 15,15 ctrl", "A.drag 15,14 shift", "A.enter 15,14", "A.drag 15,13", "A.up 15,13",
          "A.dragEnd 15,13"}},
        {"a double click",
         {doubleClick(15, 15)},
         {"A.down 15,15", "A.up 15,15", "A.dragEnd 15,15", "A.double 15,15", "A.up 15,15", "A.dragEnd 15,15"}},
        {"one notch up", {wheel(15, 15, 120)}, {"A.wheel 1"}},
        {"one notch down", {wheel(35, 15, -120)}, {"B.wheel -1"}},
        {"two notches up", {wheel(15, 15, 240)}, {"A.wheel 2"}},
        {"two notches down", {wheel(15, 15, -240)}, {"A.wheel -2"}},
        {"a fraction of a notch waits for the rest", {wheel(15, 15, 60)}, {}},
        {"quarter notches make whole ones",
         {wheel(15, 15, 30), wheel(15, 15, 30), wheel(15, 15, 30), wheel(15, 15, 30), wheel(15, 15, 30),
          wheel(15, 15, 30), wheel(15, 15, 30), wheel(15, 15, 30)},
         {"A.wheel 1", "A.wheel 1"}},
        {"a notch and a half, then half a notch", {wheel(15, 15, 180), wheel(15, 15, 60)}, {"A.wheel 1", "A.wheel 1"}},
        {"each control keeps its own travel",
         {wheel(15, 15, 60), wheel(35, 15, 60), wheel(15, 15, 60)},
         {"A.wheel 1"}},
        {"a turn the other way starts afresh", {wheel(15, 15, 60), wheel(15, 15, -120)}, {"A.wheel -1"}},
        {"the wheel carries the keys", {withShift(wheel(15, 15, -120))}, {"A.wheel -1 shift"}},
        {"the wheel ignores the capture", {down(15, 15), wheel(35, 15, 120), up(15, 15)},
         {"A.down 15,15", "B.wheel 1", "A.up 15,15", "A.dragEnd 15,15"}},
        {"the wheel beside every control", {wheel(5, 40, 120)}, {}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel per case keeps capture, hover and wheel travel from one case out of the
        // next.
        auto panel = openPanel();
        // Drops anything logged while opening, so only the steps' events are compared.
        log.clear();
        for (const Step& step : c.steps) perform(*panel, step);
        EXPECT_EQ(log, c.calls);
    }
}

// Sends WM_MOUSEMOVE to the window procedure directly with raw 16-bit words, skipping the
// screen-to-client step. The rows show how each word becomes a coordinate: 0x8000 stays 32768,
// while 0x8001 gives -32767 and 0xFFFF gives -1.
TEST_F(PanelRoutingTest, PointDecodingTreatsOnlyValuesAbove32768AsNegative) {
    struct Raw {
        WORD x, y;
        const char* drag;
    };
    const Raw cases[] = {
        {0x7FFF, 0x8000, "A.drag 32767,32768"},
        {0x8001, 0xFFFF, "A.drag -32767,-1"},
        {0x0000, 0x0001, "A.drag 0,1"},
    };
    auto panel = openPanel();
    // The press captures the pointer for A, so every move below is logged as A's drag whatever
    // point it names.
    perform(*panel, down(15, 15));
    for (const Raw& c : cases) {
        log.clear();
        PanelEditor::windowProc(panel->windowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(log, std::vector<std::string>{c.drag});
    }
}

// Presses, drags, keys, wheel turns and a double click over the Led leave its value as set and
// store or automate nothing.
TEST_F(PanelRoutingTest, AnLedIgnoresTheMouse) {
    auto panel = std::make_unique<TestPanel>(&effect, 80, 50);
    // The picture is deleted only after panel.reset() has destroyed the panel holding the Led that
    // uses it.
    HBITMAP picture = gui::loadBitmap(fixtures::ledPicture());
    Led* led = panel->add(new Led(10, 10, fixtures::ledSize, fixtures::ledSize, 0.5f, picture, fixtures::ledSize));
    led->setValue(0.25f, false);
    ASSERT_TRUE(panel->open(parent));
    gui::runMessages();
    const Step steps[] = {
        move(12, 12),           down(12, 12), move(12, 2),        withShift(move(12, 1)), move(30, 40),
        up(12, 12),             wheel(12, 12, 120),                withShift(wheel(12, 12, -240)),
        withCtrl(down(12, 12)), up(12, 12),   doubleClick(12, 12),
    };
    for (const Step& step : steps) perform(*panel, step);
    EXPECT_EQ(led->getValue(), 0.25f);
    EXPECT_TRUE(effect.stored.empty());
    EXPECT_TRUE(host.calls.empty());
    panel.reset();
    DeleteObject(picture);
}

}  // namespace
