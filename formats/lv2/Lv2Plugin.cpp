// The plug-in binary's one entry point and the instance behind each handle:
// ports in, the effect's block rendered, the meters out.
#include "EffectDescription.h"
#include "HostedEffect.h"
#include "Lv2Ports.h"
#include "Lv2State.h"
#include "Lv2Urids.h"
#include "TimeEvents.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Room for the positions of one block; hosts send one or two.
constexpr std::size_t timeChangeRoom = 32;
// The block size the effect is told before any block arrives.
constexpr std::int32_t nominalBlockSize = 4096;

class Lv2Instance {
public:
    Lv2Instance(std::unique_ptr<HostedEffect> hosted, const LV2_URID_Map* map)
        : description(effectDescription()),
          effect(std::move(hosted)),
          ports(lv2ports::portCount(description), nullptr),
          lastSeen(description.parameters.size()),
          changes(description.parameters.size()) {
        if (map != nullptr) urids = mapUrids(*map, description.uri);
        // No value seen yet: the first block applies every connected port.
        for (auto& seen : lastSeen) seen.reset();
    }

    void connect(std::uint32_t port, void* data) {
        if (port < ports.size()) ports[port] = data;
    }

    void run(std::uint32_t frames);

    const HostedEffect& hosted() const { return *effect; }
    const std::optional<Lv2Urids>& mapped() const { return urids; }

private:
    std::size_t collectParameterChanges();
    std::size_t collectTimeChanges(std::uint32_t frames);
    void writeMeters();

    const EffectDescription& description;
    std::unique_ptr<HostedEffect> effect;
    std::optional<Lv2Urids> urids;
    std::vector<void*> ports;
    // Bit patterns, so a NaN on a port is applied once, not every block.
    std::vector<std::optional<std::uint32_t>> lastSeen;
    std::vector<ParameterChange> changes;
    std::array<TimeChange, timeChangeRoom> timeChanges{};
};

std::size_t Lv2Instance::collectParameterChanges() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < description.parameters.size(); ++i) {
        if (description.parameters[i].role != ParameterRole::control) continue;
        const auto* port = static_cast<const float*>(ports[lv2ports::parameterPort(i)]);
        if (port == nullptr) continue;
        const float value = *port;
        const auto bits = std::bit_cast<std::uint32_t>(value);
        if (lastSeen[i] == bits) continue;
        lastSeen[i] = bits;
        changes[count++] = ParameterChange{0, static_cast<std::int32_t>(i), value};
    }
    return count;
}

std::size_t Lv2Instance::collectTimeChanges(std::uint32_t frames) {
    if (!description.followsTime || !urids) return 0;
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(ports[lv2ports::timePort(description)]);
    if (sequence == nullptr) return 0;
    return readTimeChanges(*sequence, *urids, frames, timeChanges);
}

void Lv2Instance::writeMeters() {
    if (description.meterValue == nullptr) return;
    for (std::size_t i = 0; i < description.parameters.size(); ++i) {
        if (description.parameters[i].role != ParameterRole::meter) continue;
        auto* port = static_cast<float*>(ports[lv2ports::parameterPort(i)]);
        if (port != nullptr) *port = description.meterValue(effect->record(), static_cast<std::int32_t>(i));
    }
}

void Lv2Instance::run(std::uint32_t frames) {
    const std::size_t parameterCount = collectParameterChanges();
    const std::size_t timeCount = collectTimeChanges(frames);
    float* const inputs[2] = {static_cast<float*>(ports[lv2ports::inputLeft]),
                              static_cast<float*>(ports[lv2ports::inputRight])};
    float* const outputs[2] = {static_cast<float*>(ports[lv2ports::outputLeft]),
                               static_cast<float*>(ports[lv2ports::outputRight])};
    const bool audioConnected = inputs[0] != nullptr && inputs[1] != nullptr && outputs[0] != nullptr &&
                                outputs[1] != nullptr;
    if (audioConnected) {
        effect->render(inputs, outputs, frames, std::span(changes.data(), parameterCount),
                       std::span(timeChanges.data(), timeCount));
    } else {
        // Without buffers the changes still count; the transport moves on with the next block.
        for (std::size_t i = 0; i < parameterCount; ++i) effect->setParameter(changes[i].index, changes[i].value);
        if (timeCount > 0) effect->setTime(&timeChanges[timeCount - 1].position);
    }
    writeMeters();
}

const LV2_Feature* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (features == nullptr) return nullptr;
    for (; *features != nullptr; ++features)
        if (std::strcmp((*features)->URI, uri) == 0) return *features;
    return nullptr;
}

Lv2Instance* instanceOf(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
    try {
        const LV2_Feature* mapFeature = findFeature(features, LV2_URID__map);
        const auto* map = mapFeature != nullptr ? static_cast<const LV2_URID_Map*>(mapFeature->data) : nullptr;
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
    const Lv2Instance& instance = *instanceOf(handle);
    if (!instance.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    try {
        return saveState(instance.hosted(), *instance.mapped(), store, storeHandle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle retrieveHandle,
                         std::uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
    const Lv2Instance& instance = *instanceOf(handle);
    if (!instance.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    try {
        return restoreState(instance.hosted(), *instance.mapped(), retrieve, retrieveHandle);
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
