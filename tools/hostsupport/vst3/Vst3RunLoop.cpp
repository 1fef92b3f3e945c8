// The run loop a Linux view is offered: its timers fire and its descriptors
// are read whenever the host idles the editor, on the host's editor thread.
#include "Vst3Effect.h"

#include <algorithm>

#if !defined(_WIN32)
#include <poll.h>
#endif

using namespace vst3;
using namespace vst3::linux_ui;

tresult Vst3Effect::registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
    if (handler == nullptr || fd < 0) return kInvalidArgument;
    eventHandlers.push_back({handler, fd});
    return kResultOk;
}

tresult Vst3Effect::unregisterEventHandler(IEventHandler* handler) {
    const auto gone = std::erase_if(eventHandlers, [handler](const EventHandler& e) { return e.handler == handler; });
    return gone > 0 ? kResultOk : kInvalidArgument;
}

tresult Vst3Effect::registerTimer(ITimerHandler* handler, TimerInterval /*milliseconds*/) {
    if (handler == nullptr) return kInvalidArgument;
    timers.push_back(handler);
    return kResultOk;
}

tresult Vst3Effect::unregisterTimer(ITimerHandler* handler) {
    const auto gone = std::erase(timers, handler);
    return gone > 0 ? kResultOk : kInvalidArgument;
}

void Vst3Effect::serviceRunLoop() {
#if !defined(_WIN32)
    // A handler may unregister itself or another from inside its call, so
    // each round works on a copy.
    const std::vector<EventHandler> readable = eventHandlers;
    for (const EventHandler& e : readable) {
        pollfd waiting{e.fd, POLLIN, 0};
        const bool stillRegistered = std::any_of(eventHandlers.begin(), eventHandlers.end(),
                                                 [&e](const EventHandler& now) { return now.handler == e.handler; });
        if (stillRegistered && poll(&waiting, 1, 0) > 0) e.handler->onFDIsSet(e.fd);
    }
    const std::vector<ITimerHandler*> due = timers;
    for (ITimerHandler* timer : due)
        if (std::find(timers.begin(), timers.end(), timer) != timers.end()) timer->onTimer();
#endif
}
