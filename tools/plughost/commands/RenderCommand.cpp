// render: audio through a plug-in, block by block, with the transport,
// automation, state files and what is watched while it runs.
#include "AudioFile.h"
#include "Command.h"
#include "CommandOptions.h"
#include "DemoSignal.h"
#include "EffectSetup.h"
#include "Files.h"
#include "HostError.h"
#include "HostSession.h"
#include "OpenEditor.h"
#include "ParameterChanges.h"
#include "PluginState.h"
#include "PresetFileState.h"
#include "Progress.h"
#include "RenderWatch.h"
#include "Renderer.h"

namespace {

constexpr int kDefaultSampleRate = 44100;
constexpr double kSlowestTempo = 1.0;
constexpr double kFastestTempo = 999.0;

struct RenderOptions {
    std::string plugin;
    std::optional<std::string> input;
    std::string output;
    std::optional<int> rate;
    std::int32_t block = 512;
    std::vector<std::string> parameters;
    std::vector<std::string> automation;
    std::optional<std::int32_t> program;
    double tempo = 120.0;
    bool stopped = false;
    std::int64_t start = 0;
    bool noTimeInfo = false;
    std::optional<std::string> loadState;
    std::optional<std::string> saveState;
    bool bank = false;
    bool preset = false;
    std::string format;
    /// FILE and INDEX[,INDEX...] of --param-log, or nothing.
    std::vector<std::string> parameterLog;
    bool openEditor = false;
    bool trace = false;
};

StereoSignal loadInput(const RenderOptions& options) {
    if (!options.input) return makeDemoSignal(options.rate.value_or(kDefaultSampleRate));
    StereoSignal input = readAudioFile(*options.input);
    if (options.rate && *options.rate != input.sampleRate)
        throw HostError(ExitCode::badOption, "--rate " + std::to_string(*options.rate) + " differs from the " +
                                                 std::to_string(input.sampleRate) + " Hz of " + *options.input +
                                                 " (plughost does not resample)");
    return input;
}

/// A preset file's name says what it holds; --bank or --preset may not say otherwise.
void checkStateFileKind(const std::optional<std::string>& path, const RenderOptions& options) {
    if (!path) return;
    const StateFileForm form = stateFileForm(*path);
    if (form == StateFileForm::program && options.bank)
        throw HostError(ExitCode::badOption, "--bank contradicts " + *path + ", a program file (.fxp)");
    if (form == StateFileForm::bank && options.preset)
        throw HostError(ExitCode::badOption, "--preset contradicts " + *path + ", a bank file (.fxb)");
}

int runRender(const RenderOptions& options) {
    // Everything that can be checked without the plug-in is checked first.
    requireWritableLocation(options.output);
    if (options.saveState) requireWritableLocation(*options.saveState);
    checkStateFileKind(options.loadState, options);
    checkStateFileKind(options.saveState, options);
    std::vector<std::int32_t> loggedParameters;
    if (!options.parameterLog.empty()) {
        requireWritableLocation(options.parameterLog[0]);
        loggedParameters = parseParameterList(options.parameterLog[1], "--param-log");
    }
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);
    std::vector<AutomationPoint> points;
    for (const std::string& text : options.automation) points.push_back(parseAutomationPoint(text));
    const StereoSignal input = loadInput(options);
    const std::vector<ScheduledChange> changes =
        scheduleAutomation(points, input.sampleRate, static_cast<std::int64_t>(input.frames()));
    std::vector<std::uint8_t> loadedState;
    if (options.loadState) loadedState = readStateFile(*options.loadState);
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
    for (const AutomationPoint& point : points)
        checkParameterIndex(point.index, effect.record().numParams, "--automate");
    for (const std::int32_t index : loggedParameters)
        checkParameterIndex(index, effect.record().numParams, "--param-log");
    if (options.openEditor) editorSize(effect);
    checkProgram(effect, options.program);
    selectProgram(effect, options.program);
    if (options.loadState) {
        const StateFileForm form = stateFileForm(*options.loadState);
        restoreStateFile(effect, stateKindOf(form, kind), form, std::move(loadedState), *options.loadState);
    }
    applyParameterSettings(effect, settings);

    effect.switchOn();
    RenderWatchSettings watchSettings;
    watchSettings.openEditor = options.openEditor;
    if (!options.parameterLog.empty()) watchSettings.logPath = options.parameterLog[0];
    watchSettings.loggedParameters = loggedParameters;
    watchSettings.sampleRate = input.sampleRate;
    RenderWatch watch(effect, watchSettings);
    Renderer renderer(effect, session.transport(), options.block);
    renderer.setBlockListener([&watch](std::int64_t framesDone) { watch.afterBlock(framesDone); });
    Progress progress(static_cast<std::int64_t>(input.frames()), !options.trace);
    const StereoSignal output = renderer.render(input, changes, progress);
    watch.finish();
    effect.switchOff();

    if (options.saveState) {
        const StateFileForm form = stateFileForm(*options.saveState);
        writeStateFile(*options.saveState, captureStateFile(effect, stateKindOf(form, kind), form));
    }
    writeAudioFile(options.output, output, options.format);
    return 0;
}

void addRenderOptions(CLI::App& render, RenderOptions& options) {
    addPluginArgument(render, options.plugin);
    render.add_option("-i,--input", options.input, "Input audio file (default: the built-in demo signal)");
    render.add_option("-o,--output", options.output, "Output audio file")->required();
    render.add_option("--rate", options.rate, "Sample rate of the demo signal in Hz (default 44100)")
        ->check(CLI::Range(kLowestRate, kHighestRate));
    addBlockOption(render, options.block);
    addParameterOption(render, options.parameters, "Set parameter INDEX to VALUE (0 to 1) before rendering");
    render.add_option("--automate", options.automation, "Set parameter INDEX to VALUE from the sample at SECONDS on")
        ->type_name("INDEX@SECONDS=VALUE");
    addProgramOption(render, options.program);
    render.add_option("--tempo", options.tempo, "Tempo in beats per minute")
        ->check(CLI::Range(kSlowestTempo, kFastestTempo))
        ->capture_default_str();
    render.add_flag("--stopped", options.stopped, "Report the transport as not playing");
    render.add_option("--start", options.start, "Song position of the first frame, in samples")
        ->check(CLI::NonNegativeNumber);
    render.add_flag("--no-time-info", options.noTimeInfo, "Answer time requests with no record");
    render.add_option("--load-state", options.loadState, "Load the plug-in's state from FILE before rendering (a program file if it ends in .fxp, a bank file if .fxb)");
    render.add_option("--save-state", options.saveState, "Save the plug-in's state to FILE after rendering (a program file if it ends in .fxp, a bank file if .fxb)");
    CLI::Option* bank = render.add_flag("--bank", options.bank, "State files hold the whole bank (the default)");
    CLI::Option* preset = render.add_flag("--preset", options.preset, "State files hold the current program only");
    bank->excludes(preset);
    addFormatOption(render, options.format);
    render.add_option("--param-log", options.parameterLog,
                       "Write the parameters' values after every block to FILE as CSV")
        ->expected(2)
        ->type_name("FILE INDEX[,INDEX...]");
    render.add_flag("--open-editor", options.openEditor,
                     "Keep the plug-in's editor open during the render (meters may move only then)");
    addTraceFlag(render, options.trace);
}

}  // namespace

Command renderCommand(CLI::App& app) {
    return makeCommand(app, "render", "Process audio through a plug-in", addRenderOptions, runRender);
}
