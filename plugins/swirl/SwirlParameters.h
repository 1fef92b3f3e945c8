// The plug-in's parameters: their indices, names and defaults, and the texts
// the host reads for every one of them. Who the plug-in is, is in
// SwirlIdentity.h.
#pragma once

#include <cstdint>

namespace swirl {

enum Parameter : std::int32_t {
    flangerTrans,     // glide between steps
    flangerFeedback,  // share of the output fed back into the rings
    flangerLevel,     // wet level; the flanger runs only while above 0
    flangerDepth,     // range of the random tap offsets
    flangerTime,      // step length, 1 … 9 sixteenth notes
    phaserLevel,      // mix; the phaser runs only while above 0
    phaserDepth,      // range of the random corners around 700 Hz
    phaserTime,       // step length, 5 … 1 sixteenth notes
    parameterCount
};

struct ParameterInfo {
    const char* name;
    float defaultValue;
};

/// Every parameter of every program starts here (bit pattern 0x3CF5C28F).
inline constexpr float defaultValue = 0.03f;

inline constexpr ParameterInfo parameters[parameterCount] = {
    {"F_Trans", defaultValue}, {"F_FB", defaultValue},    {"F_Level", defaultValue}, {"F_Depth", defaultValue},
    {"F_Time", defaultValue},  {"D_Level", defaultValue}, {"D_Depth", defaultValue}, {"D_Time", defaultValue},
};

// Every parameter carries the same label and display, whatever its value.
inline constexpr char parameterLabel[] = "Moo";
inline constexpr char parameterDisplay[] = "A few";

/// Not a parameter: how much of the phaser's chain output returns to its input.
inline constexpr float phaserFeedbackFactor = 0.8f;

}  // namespace swirl
