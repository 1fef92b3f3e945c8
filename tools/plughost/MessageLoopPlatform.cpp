#include "MessageLoop.h"

#include <vtplatform/PlatformHost.h>

#include <algorithm>
#include <thread>

namespace {

// An editor that posts itself a message from every message would otherwise keep this busy forever.
constexpr int kSettleRounds = 100;
// The platform layer cannot wake a waiting thread, so the wait is sliced.
constexpr std::chrono::milliseconds kSlice{5};

}  // namespace

int runWindowMessages(std::chrono::milliseconds longest) {
    const int handled = vtplatform::runPostedMessages();
    if (handled == 0 && longest.count() > 0) std::this_thread::sleep_for(std::min(longest, kSlice));
    return handled;
}

void settleWindowMessages() {
    for (int round = 0; round < kSettleRounds; ++round)
        if (vtplatform::runPostedMessages() == 0) return;
}
