// snapshot and editor: the commands that open plug-in editors in windows.
#include "BackgroundAudio.h"
#include "Commands.h"
#include "DemoSignal.h"
#include "EditReport.h"
#include "EditorLog.h"
#include "EditorPump.h"
#include "EffectSetup.h"
#include "Files.h"
#include "GestureOptions.h"
#include "Gestures.h"
#include "HostSession.h"
#include "ImageFile.h"
#include "OpenEditor.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t kBlockSize = 512;
constexpr int kSampleRate = 44100;
// Where the first window's client area goes, and the gap below each window
// that leaves room for the next one's caption.
constexpr int kWindowLeft = 20;
constexpr int kWindowTop = 20;
constexpr int kWindowGap = 60;

using Clock = std::chrono::steady_clock;

// The instance number keeps apart the captions of several editors opened from one plug-in.
std::string windowTitle(Effect& effect, int instance) {
    return "plughost: " + effect.text(effGetEffectName) + " #" + std::to_string(instance);
}

// Fractional seconds such as 1.5 are converted to the steady clock's own tick before they are
// added, so the deadline ignores wall-clock changes.
Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Keeps the editors going, with the demo playing through the effects, until
// the time is up.
void runWithAudio(std::vector<Effect*> effects, Transport& transport, EditorPump& pump, double seconds) {
    // The audio thread runs only between start and stop. Stop follows runUntil, so the effects
    // stop processing before the caller closes the editor and switches the effect off.
    BackgroundAudio audio(std::move(effects), transport, makeDemoSignal(kSampleRate), kBlockSize);
    const Clock::time_point end = after(seconds);
    audio.start();
    pump.runUntil(end);
    audio.stop();
}

// Keeps the editors going until the time is up or the user has closed every
// window; the editor in a window the user closes is closed before it.
void hold(std::vector<std::unique_ptr<OpenEditor>>& editors, EditorPump& pump, double seconds) {
    // open counts editors the user has not yet closed. The predicate returns true when it reaches
    // zero, which ends runUntil before the time is up.
    std::size_t open = editors.size();
    pump.runUntil(after(seconds), [&] {
        for (auto& editor : editors) {
            // Each window is counted once: after its editor is closed, isOpen fails and later
            // rounds skip it.
            if (!editor->isOpen() || !editor->window().closeRequested()) continue;
            editor->close();
            --open;
        }
        return open == 0;
    });
}

}  // namespace

int runSnapshot(const SnapshotOptions& options) {
    // Every check that needs no plug-in comes first: the output location and format, the parameter
    // settings and the gestures. A bad option therefore fails before the library is loaded.
    requireWritableLocation(options.output);
    requireWritableImageFormat(options.output);
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);
    std::vector<Gesture> gestures;
    for (const GestureText& given : options.gestures) gestures.push_back(parseGesture(given));

    TransportSettings transport;
    transport.sampleRate = kSampleRate;
    HostSession session(options.plugin, transport, kBlockSize, options.trace);
    Effect& effect = session.effect();
    // The checks on the loaded effect all precede any change to it: settings, program, stereo when
    // audio will play, editor size, gestures inside that size, and a display.
    checkParameterSettings(effect, settings);
    checkProgram(effect, options.program);
    if (options.renderDuring) requireStereo(effect);
    const EditorSize size = editorSize(effect);
    for (const Gesture& gesture : gestures) checkGestureInside(gesture, size.width, size.height);
    requireDisplay();

    // The listeners are installed before the program and parameters are applied, so automation the
    // effect reports during that setup is printed too.
    session.host().setAutomationListener(printAutomation);
    session.host().setEditListener(printEdit);
    selectProgram(effect, options.program);
    applyParameterSettings(effect, settings);
    effect.switchOn();

    // settle lets the editor paint before any gesture acts on it.
    OpenEditor editor(effect, windowTitle(effect, 0), kWindowLeft, kWindowTop);
    EditorPump pump({&editor});
    pump.settle();
    for (const Gesture& gesture : gestures) performGesture(editor.window(), gesture);
    if (options.renderDuring) runWithAudio({&effect}, session.transport(), pump, *options.renderDuring);
    // settle returns one image per editor in the pump, and front is this one. It is taken after
    // the gestures and any audio, so the picture shows their effect.
    const PixelImage image = pump.settle().front();
    editor.close();
    effect.switchOff();

    // The file is written only after the editor is closed and the effect switched off.
    writeImageFile(options.output, image);
    return 0;
}

int runEditor(const EditorOptions& options) {
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);
    EditorLog log(options.log);

    TransportSettings transport;
    transport.sampleRate = kSampleRate;
    // Every instance shares one library, one transport and one set of host callbacks, and the
    // listeners tell the instances apart by number.
    HostSession session(options.plugin, transport, kBlockSize, options.trace, options.instances);
    std::vector<Effect*> effects;
    for (int k = 0; k < session.instanceCount(); ++k) effects.push_back(&session.effect(k));
    for (Effect* effect : effects) {
        checkParameterSettings(*effect, settings);
        checkProgram(*effect, options.program);
        if (options.renderDuring) requireStereo(*effect);
        // This call only checks that the editor has a size; the size is read again when the
        // windows are placed.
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
        audio = std::make_unique<BackgroundAudio>(effects, session.transport(), makeDemoSignal(kSampleRate),
                                                  kBlockSize);

    std::vector<std::unique_ptr<OpenEditor>> editors;
    std::vector<OpenEditor*> shown;
    for (int k = 0; k < session.instanceCount(); ++k) {
        Effect& effect = session.effect(k);
        // Each window's top is the first top plus its index times that editor's height plus the
        // gap. With editors 300 pixels high, instance 0 goes at 20, instance 1 at 380 and instance
        // 2 at 740.
        const int top = kWindowTop + k * (editorSize(effect).height + kWindowGap);
        editors.push_back(
            std::make_unique<OpenEditor>(effect, windowTitle(effect, k), kWindowLeft, top, options.reopen));
        shown.push_back(editors.back().get());
        // The log records where the system actually placed each client area.
        const ScreenArea client = editors.back()->window().clientOnScreen();
        log.window(k, client.x, client.y, client.width, client.height);
    }
    EditorPump pump(shown);
    pump.settle();
    // ready is logged only after every editor has painted.
    log.ready();

    if (audio) audio->start();
    hold(editors, pump, options.hold);
    if (audio) audio->stop();

    // Editors are closed before their effects are switched off and closed, the reverse of the
    // order in which they were opened.
    for (auto& editor : editors) editor->close();
    for (Effect* effect : effects) {
        effect->switchOff();
        effect->close();
    }
    log.closed();
    return 0;
}
