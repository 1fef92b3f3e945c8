/*
 * Runs the info, render and demo commands. render checks everything it can before the plug-in is
 * loaded: output locations, parameter lists, automation points, the input signal and any state
 * file. It then opens the session, checks the settings against the plug-in, and applies program,
 * loaded state and parameters in that order, so each can override the one before. After the effect
 * is switched on it renders block by block under a watch, switches off, and writes the state file
 * and the audio last.
 */
#include "Commands.h"

#include "AudioFile.h"
#include "DemoSignal.h"
#include "EffectSetup.h"
#include "Files.h"
#include "HostError.h"
#include "HostSession.h"
#include "InfoPrinter.h"
#include "OpenEditor.h"
#include "ParameterChanges.h"
#include "ParameterLog.h"
#include "PluginInfo.h"
#include "PluginState.h"
#include "Progress.h"
#include "RenderWatch.h"
#include "Renderer.h"

#include <cstdio>

namespace {

constexpr int kDefaultSampleRate = 44100;

StereoSignal loadInput(const RenderOptions& options) {
    // Without --input the demo signal is made at --rate, or at 44100 Hz.
    if (!options.input) return makeDemoSignal(options.rate.value_or(kDefaultSampleRate));
    StereoSignal input = readAudioFile(*options.input);
    // A given --rate must equal the file's own rate: --rate 48000 with a 44100 Hz file is a
    // bad-option error, not a conversion.
    if (options.rate && *options.rate != input.sampleRate)
        throw HostError(ExitCode::badOption, "--rate " + std::to_string(*options.rate) + " differs from the " +
                                                 std::to_string(input.sampleRate) + " Hz of " + *options.input +
                                                 " (plughost does not resample)");
    return input;
}

}  // namespace

int runInfo(const InfoOptions& options) {
    // info always runs with the default transport and blocks of 512 frames.
    HostSession session(options.plugin, TransportSettings{}, 512, options.trace);
    const PluginInfo info = collectInfo(session.effect(), options.plugin);
    const std::string text = options.json ? infoJson(info) : infoText(info);
    std::fputs(text.c_str(), stdout);
    return 0;
}

int runRender(const RenderOptions& options) {
    // Everything that can be checked without the plug-in is checked first.
    requireWritableLocation(options.output);
    if (options.saveState) requireWritableLocation(*options.saveState);
    std::vector<std::int32_t> loggedParameters;
    if (!options.parameterLog.empty()) {
        requireWritableLocation(options.parameterLog[0]);
        loggedParameters = parseParameterList(options.parameterLog[1], "--param-log");
    }
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);
    std::vector<AutomationPoint> points;
    for (const std::string& text : options.automation) points.push_back(parseAutomationPoint(text));
    const StereoSignal input = loadInput(options);
    // Automation is placed in blocks by the input's rate and length, so it can only be scheduled
    // once the input is loaded.
    const std::vector<ScheduledChange> changes =
        scheduleAutomation(points, input.sampleRate, static_cast<std::int64_t>(input.frames()));
    std::vector<std::uint8_t> loadedState;
    if (options.loadState) loadedState = readStateFile(*options.loadState);
    // Preset only with --preset; bank otherwise, including when neither flag is given.
    const StateKind kind = options.preset ? StateKind::preset : StateKind::bank;

    TransportSettings transport;
    transport.sampleRate = input.sampleRate;
    transport.tempo = options.tempo;
    transport.playing = !options.stopped;
    transport.start = options.start;
    transport.timeInfo = !options.noTimeInfo;
    HostSession session(options.plugin, transport, options.block, options.trace);
    Effect& effect = session.effect();
    requireStereo(effect);

    checkParameterSettings(effect, settings);
    // Indexes can only be checked against the plug-in's own parameter count, so this waits until
    // the session is open.
    for (const AutomationPoint& point : points)
        checkParameterIndex(point.index, effect.record().numParams, "--automate");
    for (const std::int32_t index : loggedParameters)
        checkParameterIndex(index, effect.record().numParams, "--param-log");
    if (options.openEditor) editorSize(effect);
    // The program is chosen before the state is loaded and before parameters are applied, so a
    // loaded state or --param value overrides what the program set.
    checkProgram(effect, options.program);
    selectProgram(effect, options.program);
    if (options.loadState) restoreState(effect, kind, std::move(loadedState), *options.loadState);
    applyParameterSettings(effect, settings);

    effect.switchOn();
    RenderWatchSettings watchSettings;
    watchSettings.openEditor = options.openEditor;
    if (!options.parameterLog.empty()) watchSettings.logPath = options.parameterLog[0];
    watchSettings.loggedParameters = loggedParameters;
    watchSettings.sampleRate = input.sampleRate;
    RenderWatch watch(effect, watchSettings);
    Renderer renderer(effect, session.transport(), options.block);
    // The watch is told the running frame count after every block the renderer completes.
    renderer.setBlockListener([&watch](std::int64_t framesDone) { watch.afterBlock(framesDone); });
    // The progress display gets false as its second argument when --trace is on.
    Progress progress(static_cast<std::int64_t>(input.frames()), !options.trace);
    const StereoSignal output = renderer.render(input, changes, progress);
    watch.finish();
    effect.switchOff();

    // State is captured only after the effect is switched off, and the audio file is written after
    // that.
    if (options.saveState) writeStateFile(*options.saveState, captureState(effect, kind));
    writeAudioFile(options.output, output, options.format);
    return 0;
}

int runDemo(const DemoOptions& options) {
    requireWritableLocation(options.output);
    writeAudioFile(options.output, makeDemoSignal(options.rate), options.format);
    return 0;
}
