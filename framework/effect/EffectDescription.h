// What a plug-in is to every plug-in format besides its own records: a stable
// identifier, its kind, its author and licence, and one entry per parameter
// with the role the parameter plays. Each plug-in library supplies one, built
// from its identity and parameter tables, and each format's adapter reads it.
#pragma once

#include "HostInterface.h"

#include <cstdint>
#include <span>

/// What the effect does, for hosts that sort plug-ins by it.
enum class EffectKind { modulation, dynamics };

enum class ParameterRole {
    /// A knob: the host sets it, automates it and saves it.
    control,
    /// A value the effect reports, sent to the host after every block.
    meter,
};

struct ParameterDescription {
    /// A name for machines: a C identifier, unique within the plug-in.
    const char* symbol;
    /// The name a host shows.
    const char* name;
    float defaultValue;
    ParameterRole role;
};

struct EffectDescription {
    /// Ours for good: hosts find saved sessions' plug-ins by it.
    const char* uri;
    const char* name;
    const char* vendor;
    const char* licenceUri;
    /// The vendor version the effect answers: 1000 is version 1.0.0.
    std::int32_t version;
    EffectKind kind;
    /// Whether the effect asks for the host's tempo and song position.
    bool followsTime;
    /// Indexed as the effect's parameters.
    std::span<const ParameterDescription> parameters;
    /// The current value of a meter parameter, read after each block; meters
    /// are read through here because the effect stores them only for its panel.
    float (*meterValue)(AEffect* effect, std::int32_t index);
};

/// The library's description; supplied once by each plug-in library.
const EffectDescription& effectDescription();
