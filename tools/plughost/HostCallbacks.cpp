#include "HostCallbacks.h"

#include "InterfaceNames.h"

#include <atomic>
#include <cinttypes>

namespace {

// The interface version this host speaks.
constexpr std::intptr_t kHostVersion = 2400;

std::atomic<HostCallbacks*> activeHost{nullptr};

}  // namespace

HostCallbacks::HostCallbacks(Transport& t, std::FILE* traceFile) : transport(t), trace(traceFile) {
    activeHost.store(this);
}

HostCallbacks::~HostCallbacks() {
    HostCallbacks* self = this;
    activeHost.compare_exchange_strong(self, nullptr);
}

HostCallback HostCallbacks::callback() { return &HostCallbacks::dispatch; }

std::intptr_t VT_CALLBACK HostCallbacks::dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                  std::intptr_t value, void* ptr, float opt) {
    HostCallbacks* host = activeHost.load();
    if (host == nullptr) return 0;
    const std::intptr_t result = host->answer(effect, opcode, index, value, ptr, opt);
    if (host->trace != nullptr)
        std::fprintf(host->trace, "callback %s index %" PRId32 " value %" PRIdPTR " ptr %p opt %g -> %" PRIdPTR "\n",
                     hostOpcodeName(opcode).c_str(), index, value, ptr, static_cast<double>(opt), result);
    return result;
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
