/*
 * Looks up readable names for interface numbers in three tables of number-name pairs, each
 * searched front to back by find. Opcodes and categories are looked up as single values, with a
 * numbered fallback text when the table lacks them. Flags are split into bits first, and each set
 * bit is looked up on its own. fourCharacterText renders an identifier's four bytes as characters.
 */
#include "InterfaceNames.h"

#include "HostInterface.h"

#include <array>
#include <utility>

namespace {

// An initializer_list lets each table be a constexpr list of pairs without stating its length.
template <typename T>
using NameTable = std::initializer_list<std::pair<T, const char*>>;

constexpr NameTable<std::int32_t> kHostOpcodes = {
    {audioMasterAutomate, "audioMasterAutomate"},
    {audioMasterVersion, "audioMasterVersion"},
    {audioMasterCurrentId, "audioMasterCurrentId"},
    {audioMasterIdle, "audioMasterIdle"},
    {audioMasterPinConnected, "audioMasterPinConnected"},
    {audioMasterWantMidi, "audioMasterWantMidi"},
    {audioMasterGetTime, "audioMasterGetTime"},
    {audioMasterTempoAt, "audioMasterTempoAt"},
    {audioMasterGetNumAutomatableParameters, "audioMasterGetNumAutomatableParameters"},
    {audioMasterGetParameterQuantization, "audioMasterGetParameterQuantization"},
    {audioMasterIOChanged, "audioMasterIOChanged"},
    {audioMasterNeedIdle, "audioMasterNeedIdle"},
    {audioMasterSizeWindow, "audioMasterSizeWindow"},
    {audioMasterGetSampleRate, "audioMasterGetSampleRate"},
    {audioMasterGetBlockSize, "audioMasterGetBlockSize"},
    {audioMasterGetInputLatency, "audioMasterGetInputLatency"},
    {audioMasterGetOutputLatency, "audioMasterGetOutputLatency"},
    {audioMasterGetPreviousPlug, "audioMasterGetPreviousPlug"},
    {audioMasterGetNextPlug, "audioMasterGetNextPlug"},
    {audioMasterWillReplaceOrAccumulate, "audioMasterWillReplaceOrAccumulate"},
    {audioMasterGetCurrentProcessLevel, "audioMasterGetCurrentProcessLevel"},
    {audioMasterGetAutomationState, "audioMasterGetAutomationState"},
    {audioMasterOfflineStart, "audioMasterOfflineStart"},
    {audioMasterOfflineRead, "audioMasterOfflineRead"},
    {audioMasterOfflineWrite, "audioMasterOfflineWrite"},
    {audioMasterOfflineGetCurrentPass, "audioMasterOfflineGetCurrentPass"},
    {audioMasterOfflineGetCurrentMetaPass, "audioMasterOfflineGetCurrentMetaPass"},
    {audioMasterSetOutputSampleRate, "audioMasterSetOutputSampleRate"},
    {audioMasterGetOutputSpeakerArrangement, "audioMasterGetOutputSpeakerArrangement"},
    {audioMasterGetVendorString, "audioMasterGetVendorString"},
    {audioMasterGetProductString, "audioMasterGetProductString"},
    {audioMasterGetVendorVersion, "audioMasterGetVendorVersion"},
    {audioMasterVendorSpecific, "audioMasterVendorSpecific"},
    {audioMasterCanDo, "audioMasterCanDo"},
    {audioMasterGetLanguage, "audioMasterGetLanguage"},
    {audioMasterOpenWindow, "audioMasterOpenWindow"},
    {audioMasterCloseWindow, "audioMasterCloseWindow"},
    {audioMasterGetDirectory, "audioMasterGetDirectory"},
    {audioMasterUpdateDisplay, "audioMasterUpdateDisplay"},
    {audioMasterBeginEdit, "audioMasterBeginEdit"},
    {audioMasterEndEdit, "audioMasterEndEdit"},
    {audioMasterOpenFileSelector, "audioMasterOpenFileSelector"},
    {audioMasterCloseFileSelector, "audioMasterCloseFileSelector"},
    {audioMasterGetChunkFile, "audioMasterGetChunkFile"},
    {audioMasterGetInputSpeakerArrangement, "audioMasterGetInputSpeakerArrangement"},
};

// flagNames looks up only single-bit values, so an entry here whose value has more than one bit
// set would never be matched.
constexpr NameTable<std::int32_t> kFlags = {
    {effFlagsHasEditor, "effFlagsHasEditor"},
    {effFlagsHasClip, "effFlagsHasClip"},
    {effFlagsHasVu, "effFlagsHasVu"},
    {effFlagsCanMono, "effFlagsCanMono"},
    {effFlagsCanReplacing, "effFlagsCanReplacing"},
    {effFlagsProgramChunks, "effFlagsProgramChunks"},
    {effFlagsIsSynth, "effFlagsIsSynth"},
    {effFlagsNoSoundInStop, "effFlagsNoSoundInStop"},
    {effFlagsExtIsAsync, "effFlagsExtIsAsync"},
    {effFlagsExtHasBuffer, "effFlagsExtHasBuffer"},
    {effFlagsCanDoubleReplacing, "effFlagsCanDoubleReplacing"},
};

// Category names are lower-case words meant for reading, unlike the other two tables, which repeat
// the interface's identifiers.
constexpr NameTable<std::int32_t> kCategories = {
    {kPlugCategUnknown, "unknown"},
    {kPlugCategEffect, "effect"},
    {kPlugCategSynth, "synth"},
    {kPlugCategAnalysis, "analysis"},
    {kPlugCategMastering, "mastering"},
    {kPlugCategSpacializer, "spacializer"},
    {kPlugCategRoomFx, "room effect"},
    {kPlugSurroundFx, "surround effect"},
    {kPlugCategRestoration, "restoration"},
    {kPlugCategOfflineProcess, "offline process"},
    {kPlugCategShell, "shell"},
    {kPlugCategGenerator, "generator"},
};

// Returns the first matching name, or nullptr when no entry has the value; each caller turns
// nullptr into a numbered text.
const char* find(NameTable<std::int32_t> table, std::int32_t value) {
    for (const auto& [number, name] : table)
        if (number == value) return name;
    return nullptr;
}

}  // namespace

std::string hostOpcodeName(std::int32_t opcode) {
    const char* name = find(kHostOpcodes, opcode);
    // An opcode the table lacks comes back as "opcode N" with its decimal number, so a log never
    // loses the value.
    return name != nullptr ? name : "opcode " + std::to_string(opcode);
}

std::vector<std::string> flagNames(std::int32_t flags) {
    std::vector<std::string> names;
    for (int bit = 0; bit < 32; ++bit) {
        // Shifting an unsigned 1 keeps the shift into bit 31 well defined, which a signed 1 would
        // not guarantee.
        const auto value = static_cast<std::int32_t>(1u << bit);
        if ((flags & value) == 0) continue;
        const char* name = find(kFlags, value);
        // Names come out in bit order starting from bit 0, and a set bit the table lacks shows as
        // "bit N", with N counted from 0.
        names.push_back(name != nullptr ? name : "bit " + std::to_string(bit));
    }
    return names;
}

std::string categoryName(std::int32_t category) {
    const char* name = find(kCategories, category);
    return name != nullptr ? name : "category " + std::to_string(category);
}

std::string fourCharacterText(std::int32_t id) {
    std::string text;
    // Walks from the most significant byte down, so 0x41424344 gives "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
        // Only printable ASCII from 0x20 through 0x7E is kept and every other byte becomes '.', so
        // the result is always four characters.
        text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    }
    return text;
}
