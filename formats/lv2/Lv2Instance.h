// One plug-in instance behind an LV2 handle: the effect, the ports the host
// connected, and one block run from the ports in to the meters out.
#pragma once

#include "EffectDescription.h"
#include "HostedEffect.h"
#include "Lv2Urids.h"

#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Lv2Instance {
public:
    /// `map` may be null: the instance then ignores the time input and saves no state.
    Lv2Instance(std::unique_ptr<HostedEffect> hosted, const LV2_URID_Map* map);

    void connect(std::uint32_t port, void* data);
    void run(std::uint32_t frames);

    /// Gives the effect each control value the host changed since the last
    /// block took the ports, so a state saved between blocks holds what the
    /// host shows. May run beside `run`.
    void takeChangedControls();
    /// Has the next block take every control port again: the host restores
    /// the ports' values beside a state, and they may be newer than its chunk.
    void retakeControls();

    const EffectDescription& described() const { return description; }
    HostedEffect& hosted() const { return *effect; }
    const std::optional<Lv2Urids>& mapped() const { return urids; }

private:
    // Room for the positions of one block; hosts send one or two.
    static constexpr std::size_t timeChangeRoom = 32;

    // A value no port can hold: nothing taken yet.
    static constexpr std::uint64_t nothingTaken = ~std::uint64_t{0};

    std::size_t collectParameterChanges();
    const float* controlPort(std::size_t parameter) const;
    std::size_t collectTimeChanges(std::uint32_t frames);
    void writeMeters();

    const EffectDescription& description;
    std::unique_ptr<HostedEffect> effect;
    std::optional<Lv2Urids> urids;
    std::vector<void*> ports;
    // Bit patterns, so a NaN on a port is applied once, not every block;
    // atomic, as a state may be saved on another thread while a block runs.
    std::vector<std::atomic<std::uint64_t>> lastSeen;
    std::vector<ParameterChange> changes;
    std::array<TimeChange, timeChangeRoom> timeChanges{};
};
