// snapshot: a plug-in's editor opened, the gestures performed on it, and a
// picture of it written.
#include "BackgroundAudio.h"
#include "Command.h"
#include "CommandOptions.h"
#include "DemoSignal.h"
#include "EditReport.h"
#include "EditorCommandSettings.h"
#include "EditorPump.h"
#include "EffectSetup.h"
#include "Files.h"
#include "GestureOptions.h"
#include "Gestures.h"
#include "HostSession.h"
#include "ImageFile.h"
#include "OpenEditor.h"

#include <memory>

namespace {

struct SnapshotOptions {
    std::string plugin;
    std::string output;
    std::vector<std::string> parameters;
    std::optional<std::int32_t> program;
    /// --drag, --wheel and --double-click in the order given.
    std::vector<GestureText> gestures;
    std::optional<double> renderDuring;
    bool trace = false;
};

// Keeps the editors going, with the demo playing through the effects, until
// the time is up.
void runWithAudio(std::vector<Effect*> effects, Transport& transport, EditorPump& pump, double seconds) {
    BackgroundAudio audio(std::move(effects), transport, makeDemoSignal(kEditorSampleRate), kEditorBlockSize);
    const EditorClock::time_point end = after(seconds);
    audio.start();
    pump.runUntil(end);
    audio.stop();
}

int runSnapshot(const SnapshotOptions& options) {
    requireWritableLocation(options.output);
    requireWritableImageFormat(options.output);
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);
    std::vector<Gesture> gestures;
    for (const GestureText& given : options.gestures) gestures.push_back(parseGesture(given));

    TransportSettings transport;
    transport.sampleRate = kEditorSampleRate;
    HostSession session(options.plugin, transport, kEditorBlockSize, options.trace);
    Effect& effect = session.effect();
    checkParameterSettings(effect, settings);
    checkProgram(effect, options.program);
    if (options.renderDuring) requireStereo(effect);
    const EditorSize size = editorSize(effect);
    for (const Gesture& gesture : gestures) checkGestureInside(gesture, size.width, size.height);
    requireDisplay();

    session.host().setAutomationListener(printAutomation);
    session.host().setEditListener(printEdit);
    selectProgram(effect, options.program);
    applyParameterSettings(effect, settings);
    effect.switchOn();

    OpenEditor editor(effect, windowTitle(effect, 0), kWindowLeft, kWindowTop);
    EditorPump pump({&editor});
    pump.settle();
    for (const Gesture& gesture : gestures) performGesture(editor.window(), gesture);
    if (options.renderDuring) runWithAudio({&effect}, session.transport(), pump, *options.renderDuring);
    const PixelImage image = pump.settle().front();
    editor.close();
    effect.switchOff();

    writeImageFile(options.output, image);
    return 0;
}

void addSnapshotOptions(CLI::App& snapshot, SnapshotOptions& options) {
    addPluginArgument(snapshot, options.plugin);
    snapshot.add_option("-o,--output", options.output, "Picture file (PNG; BMP when the name ends in .bmp)")
        ->required();
    addParameterOption(snapshot, options.parameters, "Set parameter INDEX to VALUE (0 to 1) before opening");
    addProgramOption(snapshot, options.program);
    // Each gesture is kept as it is parsed, so that they run in the order given.
    const auto gesture = [&options](const char* name) {
        return [&options, name](const std::string& text) { options.gestures.push_back({name, text}); };
    };
    snapshot
        .add_option_function<std::string>("--drag", gesture("--drag"),
                                           "Press at client point X,Y, move DY pixels vertically (negative is up), "
                                           "release; with shift, hold Shift throughout")
        ->trigger_on_parse()
        ->type_name("X,Y,DY[,shift]");
    snapshot
        .add_option_function<std::string>("--wheel", gesture("--wheel"),
                                           "Turn the wheel NOTCHES notches at client point X,Y (negative is down)")
        ->trigger_on_parse()
        ->type_name("X,Y,NOTCHES");
    snapshot
        .add_option_function<std::string>("--double-click", gesture("--double-click"),
                                           "Double-click at client point X,Y")
        ->trigger_on_parse()
        ->type_name("X,Y");
    snapshot.add_option("--render-during", options.renderDuring, "Play the demo signal through it for SECONDS first")
        ->check(CLI::Range(0.0, kLongestHold));
    addTraceFlag(snapshot, options.trace);
}

}  // namespace

Command snapshotCommand(CLI::App& app) {
    return makeCommand(app, "snapshot", "Open a plug-in's editor and write a picture of it",
                       addSnapshotOptions, runSnapshot);
}
