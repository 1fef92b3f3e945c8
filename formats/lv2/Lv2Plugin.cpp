// The plug-in binary's entry point: the descriptor whose functions reach the
// instance behind each handle, and its state interface.
#include "EffectDescription.h"
#include "HostedEffect.h"
#include "Lv2Features.h"
#include "Lv2Instance.h"
#include "Lv2State.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>

namespace {

// The block size the effect is told before any block arrives.
constexpr std::int32_t nominalBlockSize = 4096;

Lv2Instance* instanceOf(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
    try {
        const auto* map = featureData<LV2_URID_Map>(features, LV2_URID__map);
        std::unique_ptr<HostedEffect> hosted = HostedEffect::create(sampleRate, nominalBlockSize);
        if (!hosted) return nullptr;
        return new Lv2Instance(std::move(hosted), map);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) { instanceOf(handle)->connect(port, data); }

void run(LV2_Handle handle, std::uint32_t frames) { instanceOf(handle)->run(frames); }

void cleanup(LV2_Handle handle) { delete instanceOf(handle); }

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle storeHandle,
                      std::uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
    Lv2Instance& instance = *instanceOf(handle);
    if (!instance.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    try {
        instance.takeChangedControls();
        return saveState(instance.hosted(), *instance.mapped(), store, storeHandle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle retrieveHandle,
                         std::uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
    Lv2Instance& instance = *instanceOf(handle);
    if (!instance.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    try {
        const LV2_State_Status status = restoreState(instance.hosted(), *instance.mapped(), retrieve, retrieveHandle);
        if (status == LV2_STATE_SUCCESS) instance.retakeControls();
        return status;
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const LV2_State_Interface stateInterface{save, restore};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &stateInterface;
    return nullptr;
}

const LV2_Descriptor descriptor{effectDescription().uri, instantiate, connectPort, nullptr, run, nullptr,
                                cleanup, extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
