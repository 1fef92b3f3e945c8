#include "MessageLoop.h"

#include "Win32Windows.h"

namespace {

// An editor that posts itself a message from every message would otherwise keep this busy forever.
constexpr int kSettleRounds = 100;

}  // namespace

int runWindowMessages(std::chrono::milliseconds longest) {
    const int handled = win32::dispatchWaitingMessages();
    if (handled > 0 || longest.count() <= 0) return handled;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(longest.count()), QS_ALLINPUT);
    return win32::dispatchWaitingMessages();
}

void settleWindowMessages() {
    for (int round = 0; round < kSettleRounds; ++round)
        if (win32::dispatchWaitingMessages() == 0) return;
}
