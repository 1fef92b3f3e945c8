#include "PresetFileState.h"

#include "HostError.h"
#include "PresetFile.h"
#include "Vst3Effect.h"

#include <algorithm>
#include <cctype>

namespace {

bool endsWith(const std::string& path, const char* ending) {
    const std::string tail(ending);
    if (path.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), path.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Hosts hand plug-ins program names of at most this many characters.
constexpr std::size_t kProgramNameLength = 24;

bool keepsChunks(const Effect& effect) { return (effect.record().flags & effFlagsProgramChunks) != 0; }

std::vector<float> parameterValues(Effect& effect) {
    std::vector<float> values;
    for (std::int32_t index = 0; index < effect.record().numParams; ++index)
        values.push_back(effect.getParameter(index));
    return values;
}

presetfile::Program currentProgram(Effect& effect) {
    presetfile::Program program;
    program.effectId = effect.record().uniqueID;
    program.effectVersion = effect.record().version;
    program.parameterCount = effect.record().numParams;
    program.name = effect.text(effGetProgramName);
    if (keepsChunks(effect))
        program.content = presetfile::Chunk{captureState(effect, StateKind::preset)};
    else
        program.content = parameterValues(effect);
    return program;
}

presetfile::Bank wholeBank(Effect& effect) {
    presetfile::Bank bank;
    bank.effectId = effect.record().uniqueID;
    bank.effectVersion = effect.record().version;
    bank.programCount = effect.record().numPrograms;
    const auto selected = static_cast<std::int32_t>(effect.dispatch(effGetProgram));
    bank.currentProgram = selected;
    if (keepsChunks(effect)) {
        bank.content = presetfile::Chunk{captureState(effect, StateKind::bank)};
        return bank;
    }
    // Without chunks the bank is every program's values, read by selecting
    // each in turn as a host does; the selection is put back afterwards.
    std::vector<presetfile::Program> programs;
    for (std::int32_t index = 0; index < bank.programCount; ++index) {
        effect.dispatch(effSetProgram, 0, index);
        programs.push_back(currentProgram(effect));
    }
    effect.dispatch(effSetProgram, 0, selected);
    bank.content = std::move(programs);
    return bank;
}

[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw HostError(ExitCode::stateRefused, source + ": " + why);
}

/// Values of a program, checked against the effect before any is set.
void checkValues(const Effect& effect, const std::vector<float>& values, const std::string& source) {
    const auto count = static_cast<std::size_t>(effect.record().numParams);
    if (values.size() != count)
        refuse(source, "holds " + std::to_string(values.size()) + " parameter values; the plug-in has " +
                           std::to_string(count) + " parameters");
}

void applyProgram(Effect& effect, const presetfile::Program& program) {
    const auto& values = std::get<std::vector<float>>(program.content);
    for (std::size_t index = 0; index < values.size(); ++index)
        effect.setParameter(static_cast<std::int32_t>(index), values[index]);
    std::string name = program.name.substr(0, kProgramNameLength);
    effect.dispatch(effSetProgramName, 0, 0, name.data());
}

// A VST 3 class that replaces an effect record takes that record's preset
// files whole, of either kind; one that does not is given the chunk inside.
bool vst3ClassTookWholeFile(Effect& effect, std::vector<std::uint8_t>& bytes) {
    return Vst3Effect::behind(effect.address()) != nullptr &&
           effect.dispatch(effSetChunk, 0, static_cast<std::intptr_t>(bytes.size()), bytes.data()) != 0;
}

void restoreProgram(Effect& effect, std::vector<std::uint8_t> bytes, const std::string& source) {
    auto read = presetfile::readProgramFile(bytes, effect.record().uniqueID);
    if (!read) refuse(source, read.error);
    if (vst3ClassTookWholeFile(effect, bytes)) return;
    presetfile::Program& program = *read.value;
    if (auto* chunk = std::get_if<presetfile::Chunk>(&program.content)) {
        if (!keepsChunks(effect)) refuse(source, "holds a chunk, and the plug-in keeps no chunks");
        restoreState(effect, StateKind::preset, std::move(chunk->bytes), source);
        return;
    }
    checkValues(effect, std::get<std::vector<float>>(program.content), source);
    applyProgram(effect, program);
}

void restoreBank(Effect& effect, std::vector<std::uint8_t> bytes, const std::string& source) {
    auto read = presetfile::readBankFile(bytes, effect.record().uniqueID);
    if (!read) refuse(source, read.error);
    if (vst3ClassTookWholeFile(effect, bytes)) return;
    presetfile::Bank& bank = *read.value;
    if (auto* chunk = std::get_if<presetfile::Chunk>(&bank.content)) {
        if (!keepsChunks(effect)) refuse(source, "holds a chunk, and the plug-in keeps no chunks");
        restoreState(effect, StateKind::bank, std::move(chunk->bytes), source);
        return;
    }
    const auto& programs = std::get<std::vector<presetfile::Program>>(bank.content);
    if (static_cast<std::int32_t>(programs.size()) > effect.record().numPrograms)
        refuse(source, "holds " + std::to_string(programs.size()) + " programs; the plug-in has " +
                           std::to_string(effect.record().numPrograms));
    for (const presetfile::Program& program : programs)
        checkValues(effect, std::get<std::vector<float>>(program.content), source);
    for (std::size_t index = 0; index < programs.size(); ++index) {
        effect.dispatch(effSetProgram, 0, static_cast<std::intptr_t>(index));
        applyProgram(effect, programs[index]);
    }
    const bool currentKnown = bank.currentProgram >= 0 && bank.currentProgram < static_cast<std::int32_t>(programs.size());
    effect.dispatch(effSetProgram, 0, currentKnown ? bank.currentProgram : 0);
}

}  // namespace

StateFileForm stateFileForm(const std::string& path) {
    if (endsWith(path, ".fxp")) return StateFileForm::program;
    if (endsWith(path, ".fxb")) return StateFileForm::bank;
    return StateFileForm::raw;
}

StateKind stateKindOf(StateFileForm form, StateKind requested) {
    switch (form) {
    case StateFileForm::program: return StateKind::preset;
    case StateFileForm::bank: return StateKind::bank;
    case StateFileForm::raw: break;
    }
    return requested;
}

std::vector<std::uint8_t> captureStateFile(Effect& effect, StateKind kind, StateFileForm form) {
    switch (form) {
    case StateFileForm::program: return presetfile::writeProgramFile(currentProgram(effect));
    case StateFileForm::bank: return presetfile::writeBankFile(wholeBank(effect));
    case StateFileForm::raw: break;
    }
    return captureState(effect, kind);
}

void restoreStateFile(Effect& effect, StateKind kind, StateFileForm form, std::vector<std::uint8_t> bytes,
                      const std::string& source) {
    switch (form) {
    case StateFileForm::program: restoreProgram(effect, std::move(bytes), source); return;
    case StateFileForm::bank: restoreBank(effect, std::move(bytes), source); return;
    case StateFileForm::raw: break;
    }
    restoreState(effect, kind, std::move(bytes), source);
}
