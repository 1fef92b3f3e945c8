// The pointer through the platform layer's mouse delivery. Only the keys
// held travel with the messages; nothing stands for a real keyboard.
#include "PointerDrag.h"

#include "MessageLoop.h"

#include <vtplatform/PlatformHost.h>

#include <chrono>
#include <thread>

namespace {

// The platform layer's double-click time: separate presses wait it out, so
// that two drags from one point stay two drags.
constexpr std::chrono::milliseconds kDoubleClickTime{500};

PointerKeys heldKeys;
std::chrono::steady_clock::time_point lastPress;

WORD keyState(PointerKeys keys) {
    return static_cast<WORD>((keys.shift ? MK_SHIFT : 0) | (keys.control ? MK_CONTROL : 0));
}

void deliver(HostWindow& window, UINT message, int x, int y, PointerKeys keys, int wheelDelta = 0) {
    const RECT client = window.clientOnScreen();
    vtplatform::deliverMouse(message, client.left + x, client.top + y, wheelDelta, keyState(keys));
    settleWindowMessages();
}

void press(HostWindow& window, int x, int y, PointerKeys keys) {
    deliver(window, WM_LBUTTONDOWN, x, y, keys);
    lastPress = std::chrono::steady_clock::now();
}

}  // namespace

void movePointer(HostWindow& window, int x, int y) { deliver(window, WM_MOUSEMOVE, x, y, heldKeys); }

void pressButton(HostWindow& window, int x, int y, PointerKeys keys) {
    std::this_thread::sleep_until(lastPress + kDoubleClickTime + std::chrono::milliseconds(1));
    heldKeys = keys;
    press(window, x, y, keys);
}

void releaseButton(HostWindow& window, int x, int y) {
    deliver(window, WM_LBUTTONUP, x, y, heldKeys);
    heldKeys = PointerKeys{};
}

void turnWheelNotch(HostWindow& window, int x, int y, bool up, PointerKeys keys) {
    deliver(window, WM_MOUSEWHEEL, x, y, keys, up ? 120 : -120);
}

void doubleClick(HostWindow& window, int x, int y) {
    pressButton(window, x, y, PointerKeys{});
    releaseButton(window, x, y);
    // At once: the platform layer makes the second press the double click.
    press(window, x, y, PointerKeys{});
    releaseButton(window, x, y);
}
