// Who the plug-in is to the host: its names, its identifier, its channels and
// program and the capability questions it answers. Its parameters are in
// WardenParameters.h.
#pragma once

#include "HostInterface.h"
#include "HostTexts.h"

#include <cstdint>

namespace warden {

inline constexpr char effectName[] = "Stern Warden";
inline constexpr char productString[] = "Stern Warden";
inline constexpr char vendorString[] = "Velmora Tonal Works";
inline constexpr std::int32_t vendorVersion = 1000;
/// The plug-in's identifier in formats that name plug-ins by URI; never changes.
inline constexpr char uri[] = "urn:velmora-tonal-works:warden";
/// The terms the plug-in is sold under.
inline constexpr char licenceUri[] = "urn:velmora-tonal-works:licence";
inline constexpr std::int32_t uniqueId = fourCharacters('V', 'T', 'L', 'I');

inline constexpr std::int32_t programCount = 1;
inline constexpr std::int32_t inputCount = 2;
inline constexpr std::int32_t outputCount = 2;
inline constexpr char defaultProgramName[] = "Default";

// The program name's storage: room for the longest name and more.
inline constexpr std::int32_t programNameStorage = 32;

// Exact, case-sensitive matches; any other text answers canDoOther.
inline constexpr CanDoAnswer canDoAnswers[] = {
    {"receiveVstEvents", 1},
    {"receiveVstMidiEvent", -1},
    {"receiveVstTimeInfo", 1},
};
inline constexpr std::int32_t canDoOther = -1;

}  // namespace warden
