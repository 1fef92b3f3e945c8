// What every command that drives an effect checks and sets before it starts:
// that the effect can process stereo, its program and its parameters.
#pragma once

#include "Effect.h"
#include "ParameterChanges.h"

#include <cstdint>
#include <optional>
#include <vector>

/// Throws HostError unless the effect has two inputs, two outputs and processReplacing.
void requireStereo(const Effect& effect);

/// Throws HostError for a program the effect does not have.
void checkProgram(const Effect& effect, std::optional<std::int32_t> program);

/// Selects the program, if one is given.
void selectProgram(Effect& effect, std::optional<std::int32_t> program);

/// Parses INDEX=VALUE texts of --param; throws HostError.
std::vector<ParameterSetting> parseParameterSettings(const std::vector<std::string>& texts);

/// Throws HostError for a setting whose index the effect does not have.
void checkParameterSettings(const Effect& effect, const std::vector<ParameterSetting>& settings);

void applyParameterSettings(Effect& effect, const std::vector<ParameterSetting>& settings);
