// Mouse messages are sent straight to the window under the pointer (or the
// one holding the capture), as the system would route them, so the gestures
// need no real pointer and work on a virtual display.
#include "PointerDrag.h"

#include "MessageLoop.h"

namespace {

// The keys a press holds down until its release.
PointerKeys heldKeys;

WORD keyState(PointerKeys keys) {
    return static_cast<WORD>((keys.shift ? MK_SHIFT : 0) | (keys.control ? MK_CONTROL : 0));
}

HWND windowUnder(HWND topLevel, POINT screen) {
    HWND found = topLevel;
    for (;;) {
        POINT local = screen;
        ScreenToClient(found, &local);
        HWND child = ChildWindowFromPointEx(found, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        if (child == nullptr || child == found) return found;
        found = child;
    }
}

POINT screenPoint(HostWindow& window, int x, int y) {
    const ScreenArea client = window.clientOnScreen();
    return POINT{client.x + x, client.y + y};
}

void sendMouse(HostWindow& window, UINT message, int x, int y, WPARAM state) {
    const POINT screen = screenPoint(window, x, y);
    HWND target = GetCapture();
    if (target == nullptr) target = windowUnder(window.handle(), screen);
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && target != GetCapture())
        SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window.handle()),
                     MAKELPARAM(HTCLIENT, message));
    POINT local = screen;
    ScreenToClient(target, &local);
    SendMessageA(target, message, state, MAKELPARAM(local.x, local.y));
    settleWindowMessages();
}

}  // namespace

void movePointer(HostWindow& window, int x, int y) {
    const bool pressed = GetCapture() != nullptr;
    sendMouse(window, WM_MOUSEMOVE, x, y, (pressed ? MK_LBUTTON : 0) | keyState(heldKeys));
}

void pressButton(HostWindow& window, int x, int y, PointerKeys keys) {
    heldKeys = keys;
    sendMouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON | keyState(keys));
}

void releaseButton(HostWindow& window, int x, int y) {
    sendMouse(window, WM_LBUTTONUP, x, y, keyState(heldKeys));
    heldKeys = PointerKeys{};
}

void turnWheelNotch(HostWindow& window, int x, int y, bool up, PointerKeys keys) {
    // The wheel goes to the window under the pointer, with the point on the screen.
    const POINT screen = screenPoint(window, x, y);
    HWND target = windowUnder(window.handle(), screen);
    const short delta = up ? WHEEL_DELTA : -WHEEL_DELTA;
    SendMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(keyState(keys), static_cast<WORD>(delta)),
                 MAKELPARAM(screen.x, screen.y));
    settleWindowMessages();
}

void doubleClick(HostWindow& window, int x, int y) {
    pressButton(window, x, y, PointerKeys{});
    releaseButton(window, x, y);
    // The system turns the second press into a double click only for
    // windows whose class asks for it.
    HWND target = windowUnder(window.handle(), screenPoint(window, x, y));
    const bool wanted = (GetClassLongPtrA(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    sendMouse(window, wanted ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    releaseButton(window, x, y);
}
