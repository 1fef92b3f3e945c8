// The bundle's Turtle files, written from an effect's description and its
// programs: the manifest, the plug-in's ports and features, and one preset
// per program when there are several.
#pragma once

#include "EffectDescription.h"

#include <span>
#include <string>
#include <vector>

struct ProgramPreset {
    std::string name;
    /// Indexed as the description's parameters.
    std::vector<float> values;
};

/// A program's preset URI; unique even where program names repeat.
std::string presetUri(const EffectDescription& description, std::size_t program);

/// With `withEditor` the manifest also names the editor, in the same binary.
std::string manifestTurtle(const EffectDescription& description, const std::string& binaryFile,
                           const std::string& pluginFile, const std::string& presetsFile,
                           std::span<const ProgramPreset> presets, bool withEditor);
std::string pluginTurtle(const EffectDescription& description);
std::string presetsTurtle(const EffectDescription& description, std::span<const ProgramPreset> presets);
