// Who the plug-in is to the host: its names, its identifier, its channels and
// program, the capability questions it answers and the bounds of the texts it
// hands out. Its parameters are in WardenParameters.h.
#pragma once

#include "HostInterface.h"

#include <cstdint>

namespace warden {

inline constexpr char effectName[] = "Stern Warden";
inline constexpr char productString[] = "Stern Warden";
inline constexpr char vendorString[] = "Velmora Tonal Works";
inline constexpr std::int32_t vendorVersion = 1000;
inline constexpr std::int32_t uniqueId = fourCharacters('V', 'T', 'L', 'I');

inline constexpr std::int32_t programCount = 1;
inline constexpr std::int32_t inputCount = 2;
inline constexpr std::int32_t outputCount = 2;
inline constexpr char defaultProgramName[] = "Default";

// Longest texts handed to the host; each buffer also takes a terminating zero.
inline constexpr std::int32_t effectNameLength = 32;
inline constexpr std::int32_t vendorTextLength = 64;
inline constexpr std::int32_t parameterTextLength = 8;
inline constexpr std::int32_t programNameLength = 24;
// The program name's storage: room for the longest name and more.
inline constexpr std::int32_t programNameStorage = 32;

struct CanDoAnswer {
    const char* text;
    std::int32_t answer;
};

// Exact, case-sensitive matches; any other text answers canDoOther.
inline constexpr CanDoAnswer canDoAnswers[] = {
    {"receiveVstEvents", 1},
    {"receiveVstMidiEvent", -1},
    {"receiveVstTimeInfo", 1},
};
inline constexpr std::int32_t canDoOther = -1;

}  // namespace warden
