// Who the plug-in is to the host: its names, its identifier, its channels and
// programs and the capability questions it answers. Its parameters are in
// SwirlParameters.h.
#pragma once

#include "HostInterface.h"
#include "HostTexts.h"

#include <cstdint>

namespace swirl {

inline constexpr char effectName[] = "Umber-Swirl";
inline constexpr char productString[] = "Umber-Swirl";
inline constexpr char vendorString[] = "Velmora Tonal Works";
inline constexpr std::int32_t vendorVersion = 1000;
/// The plug-in's identifier in formats that name plug-ins by URI; never changes.
inline constexpr char uri[] = "urn:velmora-tonal-works:swirl";
/// The terms the plug-in is sold under.
inline constexpr char licenceUri[] = "urn:velmora-tonal-works:licence";
inline constexpr std::int32_t uniqueId = fourCharacters('V', 'T', 'U', 'S');

inline constexpr std::int32_t programCount = 8;
inline constexpr std::int32_t inputCount = 2;
inline constexpr std::int32_t outputCount = 2;
inline constexpr char defaultProgramName[] = "DEFAULT";


// Exact, case-sensitive matches; any other text answers canDoOther.
inline constexpr CanDoAnswer canDoAnswers[] = {
    {"receiveVstEvents", 1},
    {"receiveVstMidiEvent", -1},
    {"receiveVstTimeInfo", 1},
};
inline constexpr std::int32_t canDoOther = -1;

}  // namespace swirl
