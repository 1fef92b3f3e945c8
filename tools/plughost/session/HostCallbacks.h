// What the plug-in hears back when it calls its host. One host serves the
// instances of one library; several hosts may live in one process, each with
// its own library. The callback is a plain function, so it finds the host
// through a process-wide table: the host that serves the calling effect, or,
// for an effect whose entry point is still running, the newest host, which is
// the one creating it.
#pragma once

#include "HostInterface.h"
#include "Transport.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

class HostCallbacks {
public:
    /// The host answers time requests from the transport. With a trace file
    /// every call is printed to it, one line each.
    explicit HostCallbacks(Transport& transport, std::FILE* trace = nullptr);
    ~HostCallbacks();

    HostCallbacks(const HostCallbacks&) = delete;
    HostCallbacks& operator=(const HostCallbacks&) = delete;

    /// The function to hand to the entry point.
    static HostCallback callback();

    /// An effect the host serves, once the entry point has answered it; the
    /// first one attached is instance 0, the next instance 1, and so on.
    void attach(AEffect* effect) { served.push_back(effect); }
    void setBlockSize(std::int32_t frames) { blockSize = frames; }

    /// Told of every parameter change a plug-in reports as automation, on the
    /// thread that reports it, with the instance it came from. Set it before
    /// the effects are driven.
    using AutomationListener = std::function<void(int instance, std::int32_t index, float value)>;
    void setAutomationListener(AutomationListener listener) { automationListener = std::move(listener); }

    /// Told when a plug-in begins (begin true) or ends a user's edit of a
    /// parameter, with the instance it came from, on the thread that tells.
    /// Set it before the effects are driven.
    using EditListener = std::function<void(int instance, bool begin, std::int32_t index)>;
    void setEditListener(EditListener listener) { editListener = std::move(listener); }

    /// How many parameter changes the plug-in reported as automation.
    int automationReports() const { return automations.load(); }

private:
    static std::intptr_t VT_CALLBACK dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                              std::intptr_t value, void* ptr, float opt);
    std::intptr_t answer(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                         float opt);

    /// The host that serves the effect, else the newest one; null when there is none.
    static HostCallbacks* hostFor(const AEffect* effect);
    int instanceOf(const AEffect* effect) const;

    Transport& transport;
    std::FILE* trace;
    std::vector<AEffect*> served;
    std::int32_t blockSize = 0;
    AutomationListener automationListener;
    EditListener editListener;
    // Counted on whichever thread the plug-in reports from.
    std::atomic<int> automations{0};
};
