/*
 * Exercises a panel's value paths without opening a window. updateControls hands a pushed
 * parameter value to every control added under that index, in the order added, and skips a control
 * already within the tolerance; a control's own change goes through the effect and comes back only
 * to the other controls of its index; reloadControls sets every control from the effect's
 * parameters. Probe controls log each set by name, so targets and order show. Hit testing, the
 * reported rectangle and the window class's lifetime follow.
 */
#include "EditorFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using fixtures::ProbeControl;
using fixtures::RecordingEffect;
using fixtures::TestPanel;

class PanelValuesTest : public testing::Test {
protected:
    PanelValuesTest() {
        fixtures::useTestModule();
        panel = std::make_unique<TestPanel>(&effect, 80, 50);
    }

    // index binds the probe to that parameter; several probes may share one.
    ProbeControl* probe(const char* name, std::int32_t index, int x = 0, int y = 0, int w = 10, int h = 10) {
        return panel->add(new ProbeControl(name, log, x, y, w, h), index);
    }

    FakeHost host;
    RecordingEffect effect{FakeHost::callback()};
    std::unique_ptr<TestPanel> panel;
    std::vector<std::string> log;
};

struct ToleranceCase {
    float held;
    float pushed;
    bool set;
};

// The tolerance is 0.0001: a difference of exactly that is ignored in either direction, while
// 0.00010001 is not. other holds the same value but sits at index 3, so it never logs.
TEST_F(PanelValuesTest, UpdateControlsIgnoresDifferencesUpToTheTolerance) {
    ProbeControl* first = probe("first", 2);
    ProbeControl* second = probe("second", 2);
    ProbeControl* other = probe("other", 3);
    const ToleranceCase cases[] = {
        {0.0f, 0.0001f, false},     {0.0001f, 0.0f, false}, {0.5f, 0.5f, false},
        {0.0f, 0.00010001f, true}, {0.0f, 0.0002f, true},  {0.25f, 0.75f, true},
        {0.5f, 0.4f, true},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " -> " << c.pushed);
        for (ProbeControl* p : {first, second, other}) p->value = c.held;
        log.clear();
        panel->updateControls(2, c.pushed);
        // std::to_string prints six decimals, so a push of 0.0001 would be expected as "first.set
        // 0.000100".
        const std::string set = ".set " + std::to_string(c.pushed);
        const std::vector<std::string> expected =
            c.set ? std::vector<std::string>{"first" + set, "second" + set} : std::vector<std::string>{};
        EXPECT_EQ(log, expected);
    }
}

// With storageStep 0.25 the effect keeps 0.4 as 0.5 and pushes that back; the push skips the
// control whose change it answers.
TEST_F(PanelValuesTest, AControlsOwnChangeComesBackToTheOtherControlsOfItsIndexOnly) {
    // Links the effect to the panel so the effect's pushes reach the probes.
    effect.panel = panel.get();
    ProbeControl* origin = probe("origin", 2);
    probe("twin", 2);
    effect.storageStep = 0.25f;
    origin->value = 0.4f;
    origin->tellEffect();
    EXPECT_EQ(effect.stored, (std::vector<std::pair<std::int32_t, float>>{{2, 0.4f}}));
    // The effect kept 0.5 and pushed it: the twin shows it, the origin keeps
    // what it told.
    EXPECT_EQ(log, std::vector<std::string>{"twin.set " + std::to_string(0.5f)});
    EXPECT_EQ(origin->getValue(), 0.4f);

    // Any other change reaches both, the origin included.
    log.clear();
    // A change that starts at the effect has no origin control, so both probes take 0.75 in the
    // order added.
    effect.setParameter(2, 0.75f);
    EXPECT_EQ(log, (std::vector<std::string>{"origin.set " + std::to_string(0.75f),
                                             "twin.set " + std::to_string(0.75f)}));
}

// The thread is joined inside whileStoring, so the push of 0.9 lands while tellEffect is still
// storing 0.4; the origin takes it, so only the echo of its own change is skipped, not every push
// made meanwhile.
TEST_F(PanelValuesTest, APushFromAnotherThreadReachesAControlWhoseOwnChangeIsUnderWay) {
    effect.panel = panel.get();
    ProbeControl* origin = probe("origin", 2);
    // The host automates the parameter on its own thread while the effect
    // stores the control's change.
    effect.whileStoring = [this] { std::thread([this] { panel->updateControls(2, 0.9f); }).join(); };
    origin->value = 0.4f;
    origin->tellEffect();
    EXPECT_EQ(log, std::vector<std::string>{"origin.set " + std::to_string(0.9f)});
    EXPECT_EQ(origin->getValue(), 0.9f);
}

// Unlike updateControls, reload sets a control even when it already holds the value, and writes
// nothing back to the effect.
TEST_F(PanelValuesTest, ReloadControlsSetsEveryControlFromTheEffect) {
    probe("a", 1)->value = 0.5f;
    probe("b", 6)->value = 0.1f;
    effect.parameters[1] = 0.5f;  // the same value is still set
    effect.parameters[6] = 0.9f;
    panel->reloadControls();
    EXPECT_EQ(log, (std::vector<std::string>{"a.set " + std::to_string(0.5f), "b.set " + std::to_string(0.9f)}));
    EXPECT_TRUE(effect.stored.empty());
}

// A control added at (x, y) with size w x h is hit only strictly between its edges: A answers for
// x and y from 11 to 29, C from 21 to 39. At (29, 29), inside both A and C, the first added wins.
TEST_F(PanelValuesTest, HitTestExcludesLeftAndTopEdgesAndTheFirstAddedWins) {
    probe("A", 0, 10, 10, 20, 20);
    probe("B", 0, 30, 10, 20, 20);
    probe("C", 0, 20, 20, 20, 20);  // overlaps A's lower right quarter
    struct Point {
        int x, y;
        const char* hit;
    };
    const Point points[] = {
        {10, 15, nullptr}, {11, 15, "A"}, {15, 10, nullptr}, {15, 11, "A"}, {29, 29, "A"},
        {30, 15, nullptr},  // A's right edge and B's left edge
        {31, 15, "B"},     {15, 30, nullptr}, {35, 35, "C"}, {40, 35, nullptr}, {35, 40, nullptr},
        {30, 30, "C"},     // outside A, inside C
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        Control* hit = panel->hitTest(p.x, p.y);
        if (p.hit == nullptr) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        log.clear();
        // hitTest returns a plain Control, so a wheel turn makes it name itself in the log.
        hit->onWheel(1);
        EXPECT_EQ(log, std::vector<std::string>{std::string(p.hit) + ".wheel 1"});
    }
}

// Before open the rectangle already holds the size given to the constructor, 80 wide and 50 high.
TEST_F(PanelValuesTest, GetRectReportsThePanelSizeBeforeOpening) {
    ERect* rect = nullptr;
    ASSERT_TRUE(panel->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 50);
    EXPECT_EQ(rect->right, 80);
    EXPECT_FALSE(panel->isOpen());
}

// The class stays registered while at least one editor exists: the first construction registers
// it, destroying the last unregisters it, and a later one registers it again.
TEST(PanelClass, RegisteredWhileAnyEditorLives) {
    fixtures::useTestModule();
    FakeHost host;
    RecordingEffect effect{FakeHost::callback()};
    WNDCLASSA found{};
    const auto registered = [&] { return GetClassInfoA(gui::testModule(), "VTGui", &found) != 0; };
    // No editor may still be alive from an earlier test, or this precondition fails.
    ASSERT_FALSE(registered());

    auto first = std::make_unique<TestPanel>(&effect, 10, 10);
    EXPECT_TRUE(registered());
    EXPECT_EQ(found.lpfnWndProc, &PanelEditor::windowProc);
    EXPECT_EQ(found.hbrBackground, nullptr);
    auto second = std::make_unique<TestPanel>(&effect, 10, 10);
    first.reset();
    EXPECT_TRUE(registered()) << "the second editor still needs the class";
    second.reset();
    EXPECT_FALSE(registered());

    // A later editor registers it afresh.
    auto third = std::make_unique<TestPanel>(&effect, 10, 10);
    EXPECT_TRUE(registered());
}

}  // namespace
