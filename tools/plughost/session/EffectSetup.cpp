/*
 * Checks an opened effect against what rendering needs and applies the program and parameter
 * options. requireStereo and the check functions only read the record and throw HostError with a
 * message. selectProgram and applyParameterSettings send the chosen values to the plug-in without
 * checking them themselves.
 */
#include "EffectSetup.h"

#include "HostError.h"

#include <string>

void requireStereo(const Effect& effect) {
    const AEffect& record = effect.record();
    // At least two inputs and two outputs are needed; for example, a plug-in with one input is
    // refused even if it has two outputs.
    if (record.numInputs < 2 || record.numOutputs < 2)
        throw HostError(ExitCode::unsupportedPlugin,
                        effect.source() + " is not stereo-capable: it has " + std::to_string(record.numInputs) +
                            " inputs and " + std::to_string(record.numOutputs) + " outputs, at least 2 of each needed");
    // Both the flag and a non-null function pointer are required, since Effect::processReplacing
    // calls through that pointer.
    if ((record.flags & effFlagsCanReplacing) == 0 || record.processReplacing == nullptr)
        throw HostError(ExitCode::unsupportedPlugin, effect.source() + " does not offer processReplacing");
}

void checkProgram(const Effect& effect, std::optional<std::int32_t> program) {
    // With 8 programs, --program 8 is refused and 0 through 7 pass; an absent option always
    // passes.
    if (program && *program >= effect.record().numPrograms)
        throw HostError(ExitCode::badOption, "--program " + std::to_string(*program) + ": the plug-in has " +
                                                 std::to_string(effect.record().numPrograms) + " programs");
}

void selectProgram(Effect& effect, std::optional<std::int32_t> program) {
    if (program) effect.dispatch(effSetProgram, 0, *program);
}

std::vector<ParameterSetting> parseParameterSettings(const std::vector<std::string>& texts) {
    std::vector<ParameterSetting> settings;
    for (const std::string& text : texts) settings.push_back(parseParameterSetting(text));
    return settings;
}

void checkParameterSettings(const Effect& effect, const std::vector<ParameterSetting>& settings) {
    // Each index is checked against numParams, and "--param" is passed along for the message.
    for (const ParameterSetting& setting : settings)
        checkParameterIndex(setting.index, effect.record().numParams, "--param");
}

void applyParameterSettings(Effect& effect, const std::vector<ParameterSetting>& settings) {
    for (const ParameterSetting& setting : settings) effect.setParameter(setting.index, setting.value);
}
