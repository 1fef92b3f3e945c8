// Gestures are made with the display's real pointer and keyboard, so any
// editor gets them as a user's, on its own connection; the editor is idled
// after every step, as a host's idle timer would while the user moves.
#include "PointerDrag.h"

#include "XTestPointer.h"

#include <chrono>
#include <thread>

namespace {

// Keys held from a press to its release.
PointerKeys heldKeys;

// Editors count two presses within the system's double-click time as a
// double click; separate gestures at one point wait it out first.
constexpr auto doubleClickTime = std::chrono::milliseconds(550);
std::chrono::steady_clock::time_point lastPress;

XTestPointer& pointer() {
    static XTestPointer shared(X11Connection::get());
    return shared;
}

void holdKeys(PointerKeys keys, bool down) {
    if (keys.shift) down ? pointer().press(ModifierKey::shift) : pointer().release(ModifierKey::shift);
    if (keys.control) down ? pointer().press(ModifierKey::control) : pointer().release(ModifierKey::control);
}

// Where the pointer was last sent, so it is moved only when it must be: a
// move to where it already is still reaches an editor as a movement.
const HostWindow* lastWindow = nullptr;
int lastX = 0;
int lastY = 0;

void moveAndIdle(HostWindow& window, int x, int y) {
    if (lastWindow == &window && lastX == x && lastY == y) return;
    pointer().moveTo(window, x, y);
    lastWindow = &window;
    lastX = x;
    lastY = y;
    window.idleEditor();
}

void pressAt(HostWindow& window, int x, int y, PointerKeys keys) {
    moveAndIdle(window, x, y);
    heldKeys = keys;
    holdKeys(keys, true);
    pointer().press(PointerButton::left);
    lastPress = std::chrono::steady_clock::now();
    window.idleEditor();
}

}  // namespace

void movePointer(HostWindow& window, int x, int y) { moveAndIdle(window, x, y); }

void pressButton(HostWindow& window, int x, int y, PointerKeys keys) {
    std::this_thread::sleep_until(lastPress + doubleClickTime);
    pressAt(window, x, y, keys);
}

void releaseButton(HostWindow& window, int x, int y) {
    moveAndIdle(window, x, y);
    pointer().release(PointerButton::left);
    holdKeys(heldKeys, false);
    heldKeys = PointerKeys{};
    window.idleEditor();
}

void turnWheelNotch(HostWindow& window, int x, int y, bool up, PointerKeys keys) {
    moveAndIdle(window, x, y);
    holdKeys(keys, true);
    const PointerButton button = up ? PointerButton::wheelUp : PointerButton::wheelDown;
    pointer().press(button);
    pointer().release(button);
    holdKeys(keys, false);
    window.idleEditor();
}

void doubleClick(HostWindow& window, int x, int y) {
    pressButton(window, x, y, PointerKeys{});
    releaseButton(window, x, y);
    pressAt(window, x, y, PointerKeys{});
    releaseButton(window, x, y);
}
