// Mouse messages are sent straight to the window under the pointer (or the
// one holding the capture), as the system would route them, so the drag
// needs no real pointer and works on a virtual display.
#include "PointerDrag.h"

#include "MessageLoop.h"

namespace {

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

void sendMouse(HWND topLevel, UINT message, POINT screen, WPARAM buttons) {
    HWND target = GetCapture();
    if (target == nullptr) target = windowUnder(topLevel, screen);
    if (message == WM_LBUTTONDOWN && target != GetCapture())
        SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topLevel), MAKELPARAM(HTCLIENT, message));
    POINT local = screen;
    ScreenToClient(target, &local);
    SendMessageA(target, message, buttons, MAKELPARAM(local.x, local.y));
    settleWindowMessages();
}

}  // namespace

void dragVertically(HostWindow& window, int x, int y, int dy) {
    const ScreenArea client = window.clientOnScreen();
    POINT screen{client.x + x, client.y + y};
    const int step = dy < 0 ? -1 : 1;
    sendMouse(window.handle(), WM_MOUSEMOVE, screen, 0);
    sendMouse(window.handle(), WM_LBUTTONDOWN, screen, MK_LBUTTON);
    for (int moved = 0; moved != dy; moved += step) {
        screen.y += step;
        sendMouse(window.handle(), WM_MOUSEMOVE, screen, MK_LBUTTON);
    }
    sendMouse(window.handle(), WM_LBUTTONUP, screen, 0);
}
