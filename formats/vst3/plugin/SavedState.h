// The bytes a host keeps for the plug-in, and the forms it may hand back: our
// own state (a small header, then the chunk the VST 2 build writes), the bare
// VST 2 chunk, and the program and bank files hosts exchange, so a project
// saved with the VST 2 plug-in opens with this one.
#pragma once

#include "PresetFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vst3 {

/// The newest state layout written and read. Layout 1 held the chunk alone;
/// layout 2 also holds the program chosen, which the VST 2 chunk leaves to
/// the host.
inline constexpr std::uint32_t savedStateVersion = 2;

/// Our state for the effect's current chunk and chosen program.
std::vector<std::uint8_t> savedState(std::int32_t uniqueId, std::span<const std::uint8_t> chunk,
                                     std::int32_t currentProgram);

/// What the effect is to take from a state handed back; checked as a whole
/// before anything is loaded.
struct StateToLoad {
    enum class Kind { bankChunk, programChunk, programValues, bankPrograms };
    Kind kind;
    std::vector<std::uint8_t> chunk;             ///< for the chunk kinds
    std::vector<presetfile::Program> programs;   ///< one for programValues; the bank's for bankPrograms
    std::int32_t currentProgram = 0;             ///< for bankPrograms, and bankChunk when selectsProgram
    bool selectsProgram = false;                 ///< a bank chunk with the program to choose after it
};

/// What the effect answers to, for checking a state against it.
struct EffectShape {
    std::int32_t uniqueId;
    std::size_t bankChunkSize;
    std::size_t programChunkSize;
    std::int32_t parameterCount;
    std::int32_t programCount;
};

/// The state in `bytes` when it is one the effect takes whole; nothing for
/// an empty, cut-short, foreign or newer one.
std::optional<StateToLoad> stateToLoad(std::span<const std::uint8_t> bytes, const EffectShape& effect);

}  // namespace vst3
