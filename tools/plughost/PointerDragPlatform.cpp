#include "PointerDrag.h"

#include "MessageLoop.h"

#include <vtplatform/PlatformHost.h>

#include <chrono>

void dragVertically(HostWindow& window, int x, int y, int dy) {
    const RECT client = window.clientOnScreen();
    const int screenX = client.left + x;
    int screenY = client.top + y;
    const int step = dy < 0 ? -1 : 1;
    // The pointer arrives over the point before it presses, as a user's would.
    vtplatform::deliverMouse(WM_MOUSEMOVE, screenX, screenY);
    vtplatform::deliverMouse(WM_LBUTTONDOWN, screenX, screenY);
    settleWindowMessages();
    for (int moved = 0; moved != dy; moved += step) {
        screenY += step;
        vtplatform::deliverMouse(WM_MOUSEMOVE, screenX, screenY);
        settleWindowMessages();
    }
    vtplatform::deliverMouse(WM_LBUTTONUP, screenX, screenY);
    settleWindowMessages();
}
