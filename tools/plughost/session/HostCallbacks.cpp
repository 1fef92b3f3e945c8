#include "HostCallbacks.h"

#include "InterfaceNames.h"

#include <array>
#include <atomic>
#include <cinttypes>
#include <string>
#include <stdexcept>

namespace {

// The interface version this host speaks.
constexpr std::intptr_t kHostVersion = 2400;

// A host per plug-in library in use at once; bench compares two.
constexpr std::size_t kMostHosts = 8;

// Plug-ins call back on their audio threads too, so the table is read without a lock.
std::array<std::atomic<HostCallbacks*>, kMostHosts> liveHosts{};
std::atomic<HostCallbacks*> newestHost{nullptr};

}  // namespace

HostCallbacks::HostCallbacks(Transport& t, std::FILE* traceFile) : transport(t), trace(traceFile) {
    bool registered = false;
    for (auto& slot : liveHosts) {
        HostCallbacks* empty = nullptr;
        if (slot.compare_exchange_strong(empty, this)) {
            registered = true;
            break;
        }
    }
    if (!registered) throw std::runtime_error("more than " + std::to_string(kMostHosts) + " hosts in one process");
    newestHost.store(this);
}

HostCallbacks::~HostCallbacks() {
    for (auto& slot : liveHosts) {
        HostCallbacks* self = this;
        slot.compare_exchange_strong(self, nullptr);
    }
    HostCallbacks* self = this;
    newestHost.compare_exchange_strong(self, nullptr);
}

HostCallback HostCallbacks::callback() { return &HostCallbacks::dispatch; }

std::intptr_t VT_CALLBACK HostCallbacks::dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                  std::intptr_t value, void* ptr, float opt) {
    HostCallbacks* host = hostFor(effect);
    if (host == nullptr) return 0;
    const std::intptr_t result = host->answer(effect, opcode, index, value, ptr, opt);
    if (host->trace != nullptr)
        std::fprintf(host->trace, "callback %s index %" PRId32 " value %" PRIdPTR " ptr %p opt %g -> %" PRIdPTR "\n",
                     hostOpcodeName(opcode).c_str(), index, value, ptr, static_cast<double>(opt), result);
    return result;
}

HostCallbacks* HostCallbacks::hostFor(const AEffect* effect) {
    for (const auto& slot : liveHosts) {
        HostCallbacks* host = slot.load();
        if (host != nullptr && host->instanceOf(effect) >= 0) return host;
    }
    return newestHost.load();
}

int HostCallbacks::instanceOf(const AEffect* effect) const {
    for (std::size_t k = 0; k < served.size(); ++k)
        if (served[k] == effect) return static_cast<int>(k);
    return -1;
}

std::intptr_t HostCallbacks::answer(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                    std::intptr_t /*value*/, void* /*ptr*/, float opt) {
    switch (opcode) {
        case audioMasterVersion:
            return kHostVersion;
        case audioMasterGetTime:
            return reinterpret_cast<std::intptr_t>(transport.timeInfo());
        case audioMasterAutomate:
            ++automations;
            if (automationListener) automationListener(instanceOf(effect), index, opt);
            return 1;
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            if (editListener) editListener(instanceOf(effect), opcode == audioMasterBeginEdit, index);
            return 1;
        case audioMasterUpdateDisplay:
            // Texts are read fresh whenever they are shown, so there is nothing to refresh.
            return 1;
        case audioMasterIdle:
            // Nothing waits for idle time: editors run on the host's own message loop.
            return 1;
        case audioMasterCurrentId:
            // Every instance comes from the one library, so the first one's
            // identifier is the plug-in's; none while the first entry point runs.
            return served.empty() ? 0 : served.front()->uniqueID;
        case audioMasterGetSampleRate:
            return static_cast<std::intptr_t>(transport.current().sampleRate);
        case audioMasterGetBlockSize:
            return blockSize;
        default:
            return 0;
    }
}
