// A host that never idles leaves its editor's window to the editor's own pump
// thread, and may close the editor, or the whole effect, at any moment: on its
// own thread while the pump is delivering a gesture, or from a call that the
// pump makes into it. However the two meet, every edit the host hears of ends
// once, nothing reaches the host once its close has returned, and the window
// is gone from the display. Built with ThreadSanitizer, a close that touches
// the panel beside the pump is reported here even when the timing is kind.
#include "HostInterface.h"
#include "HostSide.h"
#include "PluginLibrary.h"
#include "X11EditorCases.h"
#include "X11TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Beyond the quarter of a second an editor gives its host to idle before its
/// own pump takes over the window.
constexpr auto pumpHasTakenOver = 400ms;

// The edits the host hears, effect by effect; on request the host closes the
// editor as soon as it hears an edit end, from within that call.
class EditLog {
public:
    struct Call {
        AEffect* effect;
        std::int32_t opcode;
        std::thread::id thread;
        bool afterClose;  // came once the host's close of this effect's editor had returned
    };

    static std::intptr_t VT_CALLBACK callback(AEffect* effect, std::int32_t opcode, std::int32_t, std::intptr_t,
                                              void*, float) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode != audioMasterBeginEdit && opcode != audioMasterEndEdit && opcode != audioMasterAutomate) return 0;
        bool closeNow = false;
        {
            const std::lock_guard lock(mutex);
            calls.push_back({effect, opcode, std::this_thread::get_id(), closed.count(effect) != 0});
            closeNow = closeOnEditEnd && opcode == audioMasterEndEdit;
        }
        if (closeNow) effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        return 0;
    }

    static void reset(bool closeAtEditEnd) {
        const std::lock_guard lock(mutex);
        calls.clear();
        closed.clear();
        closeOnEditEnd = closeAtEditEnd;
    }
    static void markClosed(AEffect* effect) {
        const std::lock_guard lock(mutex);
        closed.insert(effect);
    }
    static std::vector<Call> of(AEffect* effect) {
        const std::lock_guard lock(mutex);
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.effect == effect) found.push_back(call);
        return found;
    }

private:
    static inline std::mutex mutex;
    static inline std::vector<Call> calls;
    static inline std::set<AEffect*> closed;
    static inline bool closeOnEditEnd = false;
};

/// Each edit begun ends once, none is open at the end, and nothing came after the close.
void expectEditsEndOnceBeforeTheClose(const std::vector<EditLog::Call>& calls) {
    int open = 0;
    for (const EditLog::Call& call : calls) {
        EXPECT_FALSE(call.afterClose) << "opcode " << call.opcode << " reached the host after its close returned";
        if (call.opcode == audioMasterBeginEdit) ++open;
        if (call.opcode == audioMasterEndEdit) --open;
        EXPECT_GE(open, 0) << "an edit ended twice";
        EXPECT_LE(open, 1) << "an edit began inside another";
    }
    EXPECT_EQ(open, 0) << "an edit never ended";
}

void click(X11TestHost& display, int button) {
    display.button(button, true);
    display.button(button, false);
}

void dragUp(X11TestHost& display, int x, int y, int pixels) {
    display.button(1, true);
    for (int up = 1; up <= pixels; ++up) display.movePointer(x, y - up);
}

// A gesture at the knob's screen point, and the close the host makes while the
// pump delivers it.
struct RacingGesture {
    const char* name;
    std::function<void(X11TestHost&, int, int)> perform;
    bool leavesButtonDown;  // the left button is let go only after the close
    bool closesEffect;      // the host closes the whole effect, not just its editor
};

const RacingGesture racingGestures[] = {
    {"a release ending a drag",
     [](X11TestHost& d, int x, int y) {
         dragUp(d, x, y, 3);
         d.button(1, false);
     },
     false, false},
    {"a release ending a drag, as the host closes the whole effect",
     [](X11TestHost& d, int x, int y) {
         dragUp(d, x, y, 3);
         d.button(1, false);
     },
     false, true},
    {"a wheel turn during a drag",
     [](X11TestHost& d, int x, int y) {
         dragUp(d, x, y, 2);
         click(d, 4);
     },
     true, false},
    {"a wheel turn", [](X11TestHost& d, int, int) { click(d, 4); }, false, false},
    {"a double click",
     [](X11TestHost& d, int, int) {
         click(d, 1);
         click(d, 1);
     },
     false, false},
};

class EditorCloseRace : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected());
        ASSERT_TRUE(library.loaded()) << GetParam().file << " is " << library.error();
    }
    void TearDown() override {
        for (const HostSide& effect : effects) effect.close();
        for (xcb_window_t parent : parents) display.destroy(parent);
    }

    /// A new effect whose editor is open, idled never, in a host window at this screen place.
    HostSide openAt(int left, int top) {
        const HostSide effect{library.createEffect(&EditLog::callback)};
        effects.push_back(effect);
        const ERect rect = editorRect(effect);
        parents.push_back(display.makeWindow(left, top, rect.right, rect.bottom));
        EXPECT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parents.back())), 1);
        return effect;
    }

    /// The effect leaves the test's hands; its record is gone once it is closed.
    void forget(const HostSide& effect) {
        std::erase_if(effects, [&](const HostSide& e) { return e.effect == effect.effect; });
    }

    X11TestHost display;
    PluginLibrary library{GetParam().file};
    std::vector<HostSide> effects;
    std::vector<xcb_window_t> parents;
};

TEST_P(EditorCloseRace, AHostThreadClosingWhileThePumpDeliversAGestureEndsEachEditOnce) {
    // One editor per round, all open at once so their pumps take over together;
    // each round closes a little later after its gesture, so that the closes
    // fall before, inside and after the pump's delivery.
    constexpr int rounds = 8;
    constexpr auto closeDelayStep = 300us;
    constexpr int left = 100, firstTop = 10, rowHeight = 90;
    for (const RacingGesture& gesture : racingGestures) {
        SCOPED_TRACE(gesture.name);
        EditLog::reset(false);
        std::vector<HostSide> racing;
        const std::size_t firstParent = parents.size();
        for (int round = 0; round < rounds; ++round) racing.push_back(openAt(left, firstTop + round * rowHeight));
        std::this_thread::sleep_for(pumpHasTakenOver);

        int delivered = 0;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            const HostSide& effect = racing[round];
            const xcb_window_t parent = parents[firstParent + round];
            EXPECT_EQ(display.children(parent).size(), 1u);
            const int x = left + GetParam().knobX;
            const int y = firstTop + round * rowHeight + GetParam().knobY;
            display.movePointer(x, y);
            gesture.perform(display, x, y);
            std::this_thread::sleep_for(round * closeDelayStep);
            if (gesture.closesEffect) {
                effect.close();
                forget(effect);
            } else {
                effect.dispatch(effEditClose);
            }
            EditLog::markClosed(effect.effect);
            if (gesture.leavesButtonDown) display.button(1, false);
            display.sync();
            EXPECT_TRUE(display.children(parent).empty());
            std::this_thread::sleep_for(50ms);  // anything still on its way would arrive now

            const std::vector<EditLog::Call> calls = EditLog::of(effect.effect);
            expectEditsEndOnceBeforeTheClose(calls);
            if (!calls.empty()) ++delivered;
        }
        // Closes that all came before the pump had delivered anything would race nothing.
        EXPECT_GT(delivered, 0) << "no gesture reached the host before its close";
    }
}

// Which thread runs the window's messages, and so makes the call from which
// the host closes the editor.
struct ServicingCase {
    const char* name;
    int idlePeriodMs;  // 0: the host never idles, and the editor's pump runs them
};

// A host thread that idles the editor at its pace while it lives.
class Idler {
public:
    Idler(const HostSide& effect, int periodMs) {
        if (periodMs == 0) return;
        thread = std::thread([this, effect, periodMs] {
            while (!stopping) {
                effect.dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
            }
        });
    }
    ~Idler() {
        stopping = true;
        if (thread.joinable()) thread.join();
    }
    Idler(const Idler&) = delete;
    Idler& operator=(const Idler&) = delete;

private:
    std::atomic<bool> stopping{false};
    std::thread thread;
};

TEST_P(EditorCloseRace, AHostClosingTheEditorFromWithinTheEditorsOwnCallLeavesNothingBehind) {
    constexpr int left = 100, top = 200;
    for (const ServicingCase servicing : {ServicingCase{"the pump", 0}, ServicingCase{"idles every 5 ms", 5}}) {
        SCOPED_TRACE(servicing.name);
        const int threadsBefore = settledThreadCount();
        {
            EditLog::reset(true);
            const HostSide effect = openAt(left, top);
            const xcb_window_t parent = parents.back();
            const Idler idler(effect, servicing.idlePeriodMs);
            std::this_thread::sleep_for(pumpHasTakenOver);
            const int x = left + GetParam().knobX;
            const int y = top + GetParam().knobY;
            display.movePointer(x, y);
            dragUp(display, x, y, 3);
            display.button(1, false);
            // The release ends the edit, and the host closes the editor from
            // within that call, on the thread that runs the window's messages.
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (!display.children(parent).empty() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            EXPECT_TRUE(display.children(parent).empty()) << "the editor closed from its own call is still shown";

            const std::vector<EditLog::Call> calls = EditLog::of(effect.effect);
            expectEditsEndOnceBeforeTheClose(calls);
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
            EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
            EXPECT_NE(calls.back().thread, std::this_thread::get_id());
            EXPECT_NEAR(effect.get(0), GetParam().firstDefault + 3 * 0.005f, 1e-5f);

            // Opened again, the new window takes the next drag.
            EditLog::reset(false);
            ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parentArgument(parent)), 1);
            std::this_thread::sleep_for(pumpHasTakenOver);
            display.movePointer(x, y);
            dragUp(display, x, y, 2);
            display.button(1, false);
            std::this_thread::sleep_for(200ms);
            EXPECT_NEAR(effect.get(0), GetParam().firstDefault + 5 * 0.005f, 1e-5f);
            effect.dispatch(effEditClose);
            expectEditsEndOnceBeforeTheClose(EditLog::of(effect.effect));
        }
        EXPECT_EQ(settledThreadCount(), threadsBefore) << "a thread outlived the editor's close";
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorCloseRace, ::testing::ValuesIn(plugins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
