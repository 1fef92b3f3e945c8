// Our plug-ins' editors inside windows that a host made on the X display, as
// Linux hosts open them: each plug-in file alone, its editor a child of the
// host's window drawn through a connection of its own, idled by the host at
// its own pace or by the editor's own pump when the host never idles.
#include "HostInterface.h"
#include "HostSide.h"
#include "PluginLibrary.h"
#include "X11EditorCases.h"
#include "X11TestHost.h"

#include <vtplatform/PlatformHost.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Records the automation the editor reports, and on which thread.
struct RecordingHost {
    static std::intptr_t VT_CALLBACK callback(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t,
                                              void*, float opt) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit) {
            const std::lock_guard lock(mutex);
            automations.push_back({index, opcode == audioMasterAutomate ? opt : 0.0f, std::this_thread::get_id(), opcode});
        }
        return 0;
    }
    struct Automation {
        std::int32_t index;
        float value;
        std::thread::id thread;
        std::int32_t opcode;
    };
    static std::vector<Automation> taken() {
        const std::lock_guard lock(mutex);
        return std::exchange(automations, {});
    }
    static inline std::mutex mutex;
    static inline std::vector<Automation> automations;
};

// The panel as the window layer draws it, through the plug-in's twin on the
// tests' own window layer: what the display must show.
std::vector<std::uint32_t> panelAsDrawn(const PluginCase& plugin, float firstValue) {
    PluginLibrary library{plugin.sharedTwin};
    HostSide effect{library.createEffect(&RecordingHost::callback)};
    effect.set(0, firstValue);
    const ERect rect = editorRect(effect);
    HWND parent = vtplatform::createHostWindow(rect.right, rect.bottom);
    effect.dispatch(effEditOpen, 0, 0, parent);
    vtplatform::runPostedMessages();
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    vtplatform::readWindowPixels(parent, pixels, width, height);
    effect.dispatch(effEditClose);
    effect.close();
    DestroyWindow(parent);
    return pixels;
}

class EditorInX11Window : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected());
        ASSERT_TRUE(library.loaded()) << GetParam().file << " is " << library.error();
        RecordingHost::taken();
    }

    /// A new effect and a host window of its editor's size at this screen place.
    struct Hosted {
        HostSide effect;
        ERect rect;
        xcb_window_t parent;
    };
    Hosted hostAt(int left, int top) {
        const HostSide effect = create();
        const ERect rect = editorRect(effect);
        return {effect, rect, display.makeWindow(left, top, rect.right, rect.bottom)};
    }

    HostSide create() {
        HostSide effect{library.createEffect(&RecordingHost::callback)};
        effects.push_back(effect);
        return effect;
    }
    void TearDown() override {
        for (const HostSide& effect : effects) effect.close();
    }

    /// Idles the editor as a host does, `period` apart, for `length`.
    static void idleFor(const HostSide& effect, std::chrono::milliseconds length,
                        std::chrono::milliseconds period = 20ms) {
        const auto end = std::chrono::steady_clock::now() + length;
        do {
            effect.dispatch(effEditIdle);
            std::this_thread::sleep_for(period);
        } while (std::chrono::steady_clock::now() < end);
    }

    X11TestHost display;
    PluginLibrary library{GetParam().file};
    std::vector<HostSide> effects;
};

TEST_P(EditorInX11Window, OpensOneMappedChildOfTheRectangleWithItsEmbeddingInfoShowingThePanel) {
    const auto [effect, rect, parent] = hostAt(100, 100);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
    idleFor(effect, 200ms);

    const std::vector<xcb_window_t> children = display.children(parent);
    ASSERT_EQ(children.size(), 1u);
    int width = 0, height = 0;
    display.size(children[0], width, height);
    EXPECT_EQ(width, rect.right);
    EXPECT_EQ(height, rect.bottom);
    EXPECT_TRUE(display.viewable(children[0]));
    EXPECT_TRUE(display.hasProperty(children[0], "_XEMBED_INFO"));
    EXPECT_EQ(display.pixels(parent, rect.right, rect.bottom), panelAsDrawn(GetParam(), GetParam().firstDefault));

    effect.dispatch(effEditClose);
    display.sync();
    EXPECT_TRUE(display.children(parent).empty());
    display.destroy(parent);
}

TEST_P(EditorInX11Window, CoveredPixelsComeBackWhenUncovered) {
    const auto [effect, rect, parent] = hostAt(100, 100);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
    idleFor(effect, 150ms);
    const std::vector<std::uint32_t> before = display.pixels(parent, rect.right, rect.bottom);

    const xcb_window_t cover = display.makeWindow(90, 90, rect.right, rect.bottom);
    EXPECT_NE(display.pixels(parent, rect.right, rect.bottom), before);
    display.destroy(cover);
    idleFor(effect, 150ms);
    EXPECT_EQ(display.pixels(parent, rect.right, rect.bottom), before);

    effect.dispatch(effEditClose);
    display.destroy(parent);
}

// How the host idles: at Linux hosts' fastest and slowest measured rates, and
// never, when the editor's own pump must do the work.
struct IdleCase {
    const char* name;
    int periodMs;  // 0: the host never idles
};

class EditorDrags : public EditorInX11Window {};

TEST_P(EditorDrags, APointerDragThroughTheServerTurnsTheKnobAtEveryHostIdleRate) {
    for (const IdleCase idle : {IdleCase{"every 5 ms", 5}, IdleCase{"every 66 ms", 66}, IdleCase{"never", 0}}) {
        SCOPED_TRACE(idle.name);
        const int left = 100, top = 200;
        const auto [effect, rect, parent] = hostAt(left, top);
        ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);

        std::atomic<bool> hosting{true};
        std::thread::id idleThread;
        std::thread host([&] {
            idleThread = std::this_thread::get_id();
            while (hosting) {
                if (idle.periodMs > 0) effect.dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(idle.periodMs > 0 ? idle.periodMs : 5));
            }
        });
        std::this_thread::sleep_for(400ms);  // past the grace the editor gives a host to idle

        // Ten pixels up, then on upwards out of the window: the drag goes on
        // there, as the implicit grab still sends the motion to the editor.
        const int x = left + GetParam().knobX;
        const int y = top + GetParam().knobY;
        display.movePointer(x, y);
        display.button(1, true);
        for (int up = 1; up <= 60; ++up) display.movePointer(x, y - up);
        display.button(1, false);
        std::this_thread::sleep_for(300ms);
        hosting = false;
        host.join();

        std::vector<RecordingHost::Automation> automations;
        for (const auto& call : RecordingHost::taken())
            if (call.opcode == audioMasterAutomate) automations.push_back(call);
        ASSERT_FALSE(automations.empty());
        EXPECT_EQ(automations.front().index, 0);
        EXPECT_FLOAT_EQ(automations.front().value, GetParam().firstDefault + 0.005f);
        // 60 pixels at 0.005 each, from the default, pinned at 1.
        const float expected = std::min(1.0f, GetParam().firstDefault + 60 * 0.005f);
        EXPECT_NEAR(effect.get(0), expected, 1e-4f);
        for (const auto& automation : automations) {
            if (idle.periodMs > 0)
                EXPECT_EQ(automation.thread, idleThread) << "messages run on the thread that idles";
            else
                EXPECT_NE(automation.thread, idleThread);
        }
        effect.dispatch(effEditClose);
        display.destroy(parent);
    }
}

// A user's gestures through the display: the wheel's buttons, the keyboard's
// Shift and Control, a double click; each reaches the host as one edit.
struct GestureCase {
    const char* name;
    float start;                                    // the knob's value before
    std::function<void(X11TestHost&, int, int)> perform;  // at the knob's screen point
    std::function<float(float)> expected;           // from the parameter's default
};

constexpr std::uint32_t shiftKey = 0xFFE1;
constexpr std::uint32_t controlKey = 0xFFE3;

void click(X11TestHost& display, int button) {
    display.button(button, true);
    display.button(button, false);
}

const GestureCase gestures[] = {
    {"wheel up", 0.5f, [](X11TestHost& d, int, int) { click(d, 4); }, [](float) { return 0.51f; }},
    {"wheel down with Shift", 0.5f,
     [](X11TestHost& d, int, int) {
         d.key(shiftKey, true);
         click(d, 5);
         d.key(shiftKey, false);
     },
     [](float) { return 0.499f; }},
    {"Shift drag of ten pixels up", 0.5f,
     [](X11TestHost& d, int x, int y) {
         d.key(shiftKey, true);
         d.button(1, true);
         for (int up = 1; up <= 10; ++up) d.movePointer(x, y - up);
         d.button(1, false);
         d.key(shiftKey, false);
     },
     [](float) { return 0.505f; }},
    {"double click", 0.5f,
     [](X11TestHost& d, int, int) {
         click(d, 1);
         click(d, 1);
     },
     [](float defaultValue) { return defaultValue; }},
    {"Ctrl+click", 0.5f,
     [](X11TestHost& d, int, int) {
         d.key(controlKey, true);
         click(d, 1);
         d.key(controlKey, false);
     },
     [](float defaultValue) { return defaultValue; }},
};

TEST_P(EditorInX11Window, GesturesThroughTheDisplayReachTheHostAsOneEditEach) {
    for (const GestureCase& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        const int left = 100, top = 200;
        const auto [effect, rect, parent] = hostAt(left, top);
        ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
        effect.set(0, gesture.start);
        idleFor(effect, 50ms);
        const int x = left + GetParam().knobX;
        const int y = top + GetParam().knobY;
        display.movePointer(x, y);
        idleFor(effect, 20ms);
        RecordingHost::taken();
        gesture.perform(display, x, y);
        idleFor(effect, 100ms);

        EXPECT_NEAR(effect.get(0), gesture.expected(GetParam().firstDefault), 1e-5f);
        const std::vector<RecordingHost::Automation> calls = RecordingHost::taken();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
        int open = 0;
        for (const auto& call : calls) {
            EXPECT_EQ(call.index, 0);
            if (call.opcode == audioMasterBeginEdit) ++open;
            if (call.opcode == audioMasterEndEdit) --open;
            EXPECT_GE(open, 0);
            EXPECT_LE(open, 1);
        }
        EXPECT_EQ(open, 0);
        effect.dispatch(effEditClose);
        display.destroy(parent);
        // Two gestures at one point must not make a double click between them.
        std::this_thread::sleep_for(600ms);
    }
}

TEST_P(EditorInX11Window, ValuesPushedFromAnotherThreadAreShownAfterTheNextIdle) {
    const auto [effect, rect, parent] = hostAt(100, 100);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
    idleFor(effect, 100ms);
    std::thread automation([&] {
        for (int n = 0; n < 10000; ++n) effect.set(0, static_cast<float>(n % 1000) / 1000.0f);
        effect.set(0, 0.9f);
    });
    automation.join();
    idleFor(effect, 100ms);
    EXPECT_EQ(display.pixels(parent, rect.right, rect.bottom), panelAsDrawn(GetParam(), 0.9f));
    effect.dispatch(effEditClose);
    display.destroy(parent);
}

TEST_P(EditorInX11Window, OpensThatCannotSucceedAnswerZeroAndHarmNothing) {
    const HostSide effect = create();
    // A window id no one made.
    EXPECT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(0x1FFFFF0u)), 0);
    effect.dispatch(effEditIdle);
    effect.dispatch(effEditClose);
    effect.dispatch(effEditClose);

    // No display at all.
    const std::string saved = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    const ERect rect = editorRect(effect);
    const xcb_window_t parent = display.makeWindow(100, 100, rect.right, rect.bottom);
    unsetenv("DISPLAY");
    const std::intptr_t opened = effect.dispatch(effEditOpen, 0, 0, parentArgument(parent));
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(opened, 0);
    effect.dispatch(effEditIdle);
    effect.dispatch(effEditClose);

    // The audio goes on regardless.
    std::vector<float> left(256, 0.25f), right(256, -0.25f);
    effect.process(left, right);
    for (float sample : left) ASSERT_TRUE(std::isfinite(sample));
    display.destroy(parent);
}

TEST_P(EditorInX11Window, TheHostDestroyingItsWindowFirstLeavesACleanClose) {
    const auto [effect, rect, parent] = hostAt(100, 100);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
    idleFor(effect, 50ms);
    display.destroy(parent);
    idleFor(effect, 50ms);
    effect.dispatch(effEditClose);
    effect.dispatch(effEditIdle);
    // And it opens again in a new window.
    const xcb_window_t again = display.makeWindow(100, 100, rect.right, rect.bottom);
    EXPECT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(again)), 1);
    effect.dispatch(effEditClose);
    display.destroy(again);
}

TEST_P(EditorInX11Window, AHundredOpenAndCloseRoundsLeaveNoWindowFileOrThread) {
    const auto [effect, rect, parent] = hostAt(100, 100);
    // The first round loads the X client library, which stays.
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
    effect.dispatch(effEditClose);
    const int files = openFileCount();
    const int threads = settledThreadCount();
    for (int round = 0; round < 100; ++round) {
        ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
        if (round % 2 == 0) effect.dispatch(effEditIdle);
        effect.dispatch(effEditClose);
    }
    display.sync();
    EXPECT_TRUE(display.children(parent).empty());
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(settledThreadCount(), threads);
    display.destroy(parent);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorInX11Window, ::testing::ValuesIn(plugins),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Plugins, EditorDrags, ::testing::ValuesIn(plugins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorsInX11Windows, SeveralEditorsOfBothPluginsOpenAtOnceAndCloseInAnyOrder) {
    X11TestHost display;
    ASSERT_TRUE(display.connected());
    for (const bool reverse : {false, true}) {
        const int threadsBefore = settledThreadCount();
        {
            PluginLibrary swirl{SWIRL_LIBRARY};
            PluginLibrary warden{WARDEN_LIBRARY};
            std::vector<HostSide> effects = {HostSide{swirl.createEffect(&RecordingHost::callback)},
                                             HostSide{swirl.createEffect(&RecordingHost::callback)},
                                             HostSide{warden.createEffect(&RecordingHost::callback)}};
            std::vector<xcb_window_t> parents;
            for (std::size_t n = 0; n < effects.size(); ++n) {
                const ERect rect = editorRect(effects[n]);
                parents.push_back(display.makeWindow(10, 10 + static_cast<int>(n) * 120, rect.right, rect.bottom));
                ASSERT_EQ(effects[n].dispatch(effEditOpen, 0, 0, parentArgument(parents[n])), 1);
            }
            for (int round = 0; round < 5; ++round)
                for (const HostSide& effect : effects) effect.dispatch(effEditIdle);
            for (std::size_t n = 0; n < effects.size(); ++n)
                EXPECT_EQ(display.children(parents[n]).size(), 1u) << n;
            for (std::size_t k = 0; k < effects.size(); ++k) {
                const std::size_t n = reverse ? effects.size() - 1 - k : k;
                effects[n].dispatch(effEditClose);
                effects[n].close();
                display.sync();
                EXPECT_TRUE(display.children(parents[n]).empty()) << n;
            }
            for (xcb_window_t parent : parents) display.destroy(parent);
        }
        // The libraries are unloaded here: nothing of theirs may run on.
        EXPECT_EQ(settledThreadCount(), threadsBefore);
    }
}

}  // namespace
