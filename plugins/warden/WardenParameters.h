// The plug-in's parameters: their indices, names and defaults, the texts the
// host reads for every one of them, and the layout of the chunk that holds
// their values. Who the plug-in is, is in WardenIdentity.h.
#pragma once

#include <cstdint>

namespace warden {

enum Parameter : std::int32_t {
    threshold,  // threshold -(1 - x) * 20 dB, makeup its inverse
    attack,     // 1 + 100 * x milliseconds
    release,    // 1 + 1000 * x milliseconds
    meter,      // not a control: the compressor's gain at the last meter update
    parameterCount
};

struct ParameterInfo {
    /// Null where the parameter has no name to hand out.
    const char* name;
    float defaultValue;
};

// Defaults: threshold -8 dB with +8 dB makeup, 16 ms attack, 501 ms release.
inline constexpr ParameterInfo parameters[parameterCount] = {
    {"Thresh", 0.6f},
    {"Attack", 0.15f},
    {"Release", 0.5f},
    {nullptr, 0.0f},
};

// Every parameter carries the same label and display, whatever its value.
inline constexpr char parameterLabel[] = "Moo";
inline constexpr char parameterDisplay[] = "A few";

// The chunk is the four parameter values, little-endian single-precision
// floats in index order, with no header.
inline constexpr std::int32_t chunkSize = parameterCount * static_cast<std::int32_t>(sizeof(float));

}  // namespace warden
