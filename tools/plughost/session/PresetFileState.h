// State files in the forms hosts exchange: a name ending in .fxp holds one
// program, .fxb a bank, each with the effect's unique id and version around
// the same chunk (or parameter values) that a raw state file holds alone.
// Any other name keeps the raw form of PluginState.h.
#pragma once

#include "Effect.h"
#include "PluginState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class StateFileForm { raw, program, bank };

/// By the name's ending, in any case.
StateFileForm stateFileForm(const std::string& path);

/// The kind of state a file of this form carries: its own for preset files,
/// what --bank or --preset says for raw ones.
StateKind stateKindOf(StateFileForm form, StateKind requested);

/// The effect's state in the file's form; throws HostError.
std::vector<std::uint8_t> captureStateFile(Effect& effect, StateKind kind, StateFileForm form);

/// Hands a file's state to the effect; throws HostError (stateRefused) for a
/// file of another effect, a damaged one, or one the effect refuses.
void restoreStateFile(Effect& effect, StateKind kind, StateFileForm form, std::vector<std::uint8_t> bytes,
                      const std::string& source);
