// Writes an LV2 bundle's Turtle files into a folder, at build time, from the
// library's description and the programs its effect holds when new:
//     <generator> FOLDER BINARY_FILE
#include "EffectBase.h"
#include "HostTexts.h"
#include "HostedEffect.h"
#include "TurtleDescription.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr char pluginFile[] = "plugin.ttl";
constexpr char presetsFile[] = "presets.ttl";
// The rate and block size the effect is opened with; programs do not depend on either.
constexpr double anyRate = 48000.0;
constexpr std::int32_t anyBlockSize = 512;

// The programs of a fresh effect, read through its record as a host reads them.
std::vector<ProgramPreset> programsOf(const HostedEffect& effect, std::size_t parameterCount) {
    const std::int32_t count = effect.record()->numPrograms;
    std::vector<ProgramPreset> presets;
    // One program is the effect's settings, not a choice for a menu.
    if (count <= 1) return presets;
    for (std::int32_t program = 0; program < count; ++program) {
        char name[programNameLength + 1] = {};
        effect.dispatch(effGetProgramNameIndexed, program, 0, name);
        effect.dispatch(effSetProgram, 0, program);
        ProgramPreset preset{name, {}};
        for (std::size_t i = 0; i < parameterCount; ++i)
            preset.values.push_back(effect.getParameter(static_cast<std::int32_t>(i)));
        presets.push_back(preset);
    }
    effect.dispatch(effSetProgram, 0, 0);
    return presets;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER BINARY_FILE\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string binaryFile = argv[2];
    const EffectDescription& description = effectDescription();
    const std::unique_ptr<HostedEffect> effect = HostedEffect::create(anyRate, anyBlockSize);
    if (!effect) {
        std::fprintf(stderr, "the effect could not be created\n");
        return 1;
    }
    const std::vector<ProgramPreset> presets = programsOf(*effect, description.parameters.size());
    bool written = writeFile(folder + "/manifest.ttl",
                             manifestTurtle(description, binaryFile, pluginFile, presetsFile, presets,
                                            (effect->record()->flags & effFlagsHasEditor) != 0)) &&
                   writeFile(folder + "/" + pluginFile, pluginTurtle(description));
    if (!presets.empty()) written = written && writeFile(folder + "/" + presetsFile, presetsTurtle(description, presets));
    return written ? 0 : 1;
}
