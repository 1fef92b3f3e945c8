#include "Lv2Instance.h"

#include "Lv2Ports.h"
#include "TimeEvents.h"

#include <lv2/atom/atom.h>

#include <bit>

Lv2Instance::Lv2Instance(std::unique_ptr<HostedEffect> hosted, const LV2_URID_Map* map)
    : description(effectDescription()),
      effect(std::move(hosted)),
      ports(lv2ports::portCount(description), nullptr),
      lastSeen(description.parameters.size()),
      changes(description.parameters.size()) {
    // No value taken yet: the first block applies every connected port.
    retakeControls();
    if (map != nullptr) urids = mapUrids(*map, description.uri);
}

void Lv2Instance::connect(std::uint32_t port, void* data) {
    if (port < ports.size()) ports[port] = data;
}

const float* Lv2Instance::controlPort(std::size_t parameter) const {
    if (description.parameters[parameter].role != ParameterRole::control) return nullptr;
    return static_cast<const float*>(ports[lv2ports::parameterPort(parameter)]);
}

std::size_t Lv2Instance::collectParameterChanges() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < description.parameters.size(); ++i) {
        const float* port = controlPort(i);
        if (port == nullptr) continue;
        const float value = *port;
        const std::uint64_t bits = std::bit_cast<std::uint32_t>(value);
        if (lastSeen[i].exchange(bits) == bits) continue;
        changes[count++] = ParameterChange{0, static_cast<std::int32_t>(i), value};
    }
    return count;
}

void Lv2Instance::takeChangedControls() {
    for (std::size_t i = 0; i < description.parameters.size(); ++i) {
        const float* port = controlPort(i);
        if (port == nullptr) continue;
        const float value = *port;
        const std::uint64_t bits = std::bit_cast<std::uint32_t>(value);
        std::uint64_t taken = lastSeen[i].load();
        // Before a block has taken a port, the effect's own values stand.
        if (taken == nothingTaken || taken == bits) continue;
        // A block that takes the value meanwhile applies the same value.
        lastSeen[i].compare_exchange_strong(taken, bits);
        effect->setParameter(static_cast<std::int32_t>(i), value);
    }
}

void Lv2Instance::retakeControls() {
    for (std::atomic<std::uint64_t>& seen : lastSeen) seen.store(nothingTaken);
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

