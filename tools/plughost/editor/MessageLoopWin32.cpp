#include "MessageLoop.h"

#include <windows.h>

namespace {

// An editor that posts itself a message from every message would otherwise keep this busy forever.
constexpr int kSettleRounds = 100;

int dispatchWaiting() {
    int handled = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++handled;
    }
    return handled;
}

}  // namespace

int runWindowMessages(std::chrono::milliseconds longest) {
    const int handled = dispatchWaiting();
    if (handled > 0 || longest.count() <= 0) return handled;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(longest.count()), QS_ALLINPUT);
    return dispatchWaiting();
}

void settleWindowMessages() {
    for (int round = 0; round < kSettleRounds; ++round)
        if (dispatchWaiting() == 0) return;
}
