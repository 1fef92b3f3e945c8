// editor: a plug-in's editors shown in windows for a while, one instance a
// window, with what the user does to them written to a log.
#include "BackgroundAudio.h"
#include "Command.h"
#include "CommandOptions.h"
#include "DemoSignal.h"
#include "EditorCommandSettings.h"
#include "EditorLog.h"
#include "EditorPump.h"
#include "EffectSetup.h"
#include "HostSession.h"
#include "OpenEditor.h"

#include <memory>

namespace {

// Each instance gets a window stacked below the previous one.
constexpr int kMostInstances = 16;
// The gap below each window that leaves room for the next one's caption.
constexpr int kWindowGap = 60;

struct EditorOptions {
    std::string plugin;
    double hold = 0.0;
    int instances = 1;
    bool reopen = false;
    std::vector<std::string> parameters;
    std::optional<std::int32_t> program;
    bool renderDuring = false;
    std::optional<std::string> log;
    bool trace = false;
};

// Keeps the editors going until the time is up or the user has closed every
// window; the editor in a window the user closes is closed before it.
void hold(std::vector<std::unique_ptr<OpenEditor>>& editors, EditorPump& pump, double seconds) {
    std::size_t open = editors.size();
    pump.runUntil(after(seconds), [&] {
        for (auto& editor : editors) {
            if (!editor->isOpen() || !editor->window().closeRequested()) continue;
            editor->close();
            --open;
        }
        return open == 0;
    });
}

int runEditor(const EditorOptions& options) {
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);
    EditorLog log(options.log);

    TransportSettings transport;
    transport.sampleRate = kEditorSampleRate;
    HostSession session(options.plugin, transport, kEditorBlockSize, options.trace, options.instances);
    std::vector<Effect*> effects;
    for (int k = 0; k < session.instanceCount(); ++k) effects.push_back(&session.effect(k));
    for (Effect* effect : effects) {
        checkParameterSettings(*effect, settings);
        checkProgram(*effect, options.program);
        if (options.renderDuring) requireStereo(*effect);
        editorSize(*effect);
    }
    requireDisplay();

    session.host().setAutomationListener(
        [&log](int instance, std::int32_t index, float value) { log.automate(instance, index, value); });
    session.host().setEditListener([&log](int instance, bool begin, std::int32_t index) {
        if (begin)
            log.beginEdit(instance, index);
        else
            log.endEdit(instance, index);
    });
    for (Effect* effect : effects) {
        selectProgram(*effect, options.program);
        applyParameterSettings(*effect, settings);
        effect->switchOn();
    }

    // The signal is made before the editors open: making it takes longer than
    // an idle interval.
    std::unique_ptr<BackgroundAudio> audio;
    if (options.renderDuring)
        audio = std::make_unique<BackgroundAudio>(effects, session.transport(), makeDemoSignal(kEditorSampleRate),
                                                  kEditorBlockSize);

    std::vector<std::unique_ptr<OpenEditor>> editors;
    std::vector<OpenEditor*> shown;
    for (int k = 0; k < session.instanceCount(); ++k) {
        Effect& effect = session.effect(k);
        const int top = kWindowTop + k * (editorSize(effect).height + kWindowGap);
        editors.push_back(
            std::make_unique<OpenEditor>(effect, windowTitle(effect, k), kWindowLeft, top, options.reopen));
        shown.push_back(editors.back().get());
        const ScreenArea client = editors.back()->window().clientOnScreen();
        log.window(k, client.x, client.y, client.width, client.height);
    }
    EditorPump pump(shown);
    pump.settle();
    log.ready();

    if (audio) audio->start();
    hold(editors, pump, options.hold);
    if (audio) audio->stop();

    for (auto& editor : editors) editor->close();
    for (Effect* effect : effects) {
        effect->switchOff();
        effect->close();
    }
    log.closed();
    return 0;
}

void addEditorOptions(CLI::App& editor, EditorOptions& options) {
    addPluginArgument(editor, options.plugin);
    editor.add_option("--hold", options.hold, "Keep the windows open this many seconds")
        ->required()
        ->check(CLI::Range(0.0, kLongestHold));
    editor.add_option("--instances", options.instances, "Number of instances, each in its own window")
        ->check(CLI::Range(1, kMostInstances))
        ->capture_default_str();
    editor.add_flag("--reopen", options.reopen, "Open, close and open each editor again before the hold");
    addParameterOption(editor, options.parameters, "Set parameter INDEX to VALUE (0 to 1) before opening");
    addProgramOption(editor, options.program);
    editor.add_flag("--render-during", options.renderDuring, "Play the demo signal through every instance, looped");
    editor.add_option("--log", options.log, "Write window positions, automation, edits begun and ended, ready and closed to FILE");
    addTraceFlag(editor, options.trace);
}

}  // namespace

Command editorCommand(CLI::App& app) {
    return makeCommand(app, "editor", "Show a plug-in's editor in windows for a while", addEditorOptions, runEditor);
}
