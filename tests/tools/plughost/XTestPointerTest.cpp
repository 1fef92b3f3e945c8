// The pointer's building blocks, in plughost's own window: a window of the
// test's own connection inside it receives, from the server, exactly the
// motion, buttons and modifier state the blocks make.
#include "HostWindow.h"
#include "ServerView.h"
#include "X11Server.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// This is what the target window received, reduced to the fields a case checks. detail is the
// button number, and it is set to 0 for motion.
struct PointerEvent {
    int type;
    int detail;
    int x;
    int y;
    int modifiers;  // Shift and Control only
    bool operator==(const PointerEvent&) const = default;
};

// Lets GoogleTest print mismatched events readably.
std::ostream& operator<<(std::ostream& out, const PointerEvent& e) {
    return out << "{type " << e.type << " detail " << e.detail << " at " << e.x << "," << e.y << " modifiers "
               << e.modifiers << "}";
}

class PointerBlocks : public ::testing::Test {
protected:
    // The target is a child of plughost's editor parent, placed at 0,0 with the test's size and
    // created on the test's own connection, so the events it selects arrive on that connection. It
    // is mapped and synced before any case moves the pointer.
    PointerBlocks() {
        target = xcb_generate_id(view.raw());
        const std::uint32_t events =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        // editorParent hands back the X window id inside a pointer, which goes through uintptr_t
        // to become an xcb_window_t.
        const auto parent = static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(window.editorParent()));
        xcb_create_window(view.raw(), XCB_COPY_FROM_PARENT, target, parent, 0, 0, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(view.raw(), target);
        sync();
    }

    void sync() { x11::sync(view.raw()); }

    // What has reached the target since the last call.
    std::vector<PointerEvent> received() {
        sync();
        std::vector<PointerEvent> out;
        while (xcb_generic_event_t* event = xcb_poll_for_event(view.raw())) {
            // Clearing the top bit folds events sent through SendEvent into their plain types.
            // Other event types are dropped, and each event is freed because XCB allocates it with
            // malloc.
            const int type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY) {
                // Press, release and motion events share their layout.
                const auto& e = *reinterpret_cast<const xcb_button_press_event_t*>(event);
                out.push_back({type, type == XCB_MOTION_NOTIFY ? 0 : e.detail, e.event_x, e.event_y,
                               e.state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL)});
            }
            std::free(event);
        }
        return out;
    }

    // Members are built in this order, so the host window exists before the constructor body
    // parents the target to it. Destruction runs in reverse: view disconnects, which removes
    // target, before the host window goes.
    HostWindow window{"plughost pointer test", kWidth, kHeight, 20, 20};
    ServerView view;
    xcb_window_t target = 0;
    XTestPointer pointer{X11Connection::get()};
};

TEST_F(PointerBlocks, ButtonsAndModifiersArriveAsTheServerReportsAUsersHand) {
    // The cases cover the window's first pixel 0,0 and its last 199,99, each modifier alone and
    // both together, and both wheel directions. The last case comes after the modifier cases and
    // shows that no key stayed held.
    const struct {
        const char* name;
        std::vector<ModifierKey> held;
        PointerButton button;
        int modifiers;
        int x;
        int y;
    } cases[] = {
        {"left", {}, PointerButton::left, 0, 10, 10},
        {"wheel up with Shift", {ModifierKey::shift}, PointerButton::wheelUp, XCB_MOD_MASK_SHIFT, 50, 20},
        {"wheel down with Control", {ModifierKey::control}, PointerButton::wheelDown, XCB_MOD_MASK_CONTROL, 120, 70},
        {"left with both", {ModifierKey::shift, ModifierKey::control}, PointerButton::left,
         XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL, 199, 99},
        // After the keys of the cases before were released.
        {"wheel down alone", {}, PointerButton::wheelDown, 0, 0, 0},
    };
    // Drains whatever creating and mapping the target produced, so the first case sees only its
    // own events.
    received();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pointer.moveTo(window, c.x, c.y);
        // The move comes before any key press, so the motion carries no modifiers.
        EXPECT_EQ(received(), (std::vector<PointerEvent>{{XCB_MOTION_NOTIFY, 0, c.x, c.y, 0}}));
        // Keys go down before the button and come up in reverse order after it, so both the press
        // and the release report the held keys. received masks off the release's button-held bit.
        for (ModifierKey key : c.held) pointer.press(key);
        pointer.press(c.button);
        pointer.release(c.button);
        for (auto key = c.held.rbegin(); key != c.held.rend(); ++key) pointer.release(*key);
        // The enum's value is compared directly with the X button number carried in detail.
        const int button = static_cast<int>(c.button);
        EXPECT_EQ(received(), (std::vector<PointerEvent>{{XCB_BUTTON_PRESS, button, c.x, c.y, c.modifiers},
                                                         {XCB_BUTTON_RELEASE, button, c.x, c.y, c.modifiers}}));
    }
}

}  // namespace
