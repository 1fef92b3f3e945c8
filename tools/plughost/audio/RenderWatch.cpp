#include "RenderWatch.h"

#include "MessageLoop.h"

#include <chrono>

namespace {

// Where the editor's window goes on the screen, as for snapshot's.
constexpr int kEditorLeft = 20;
constexpr int kEditorTop = 20;

}  // namespace

RenderWatch::RenderWatch(Effect& e, const RenderWatchSettings& settings) : effect(e) {
    if (settings.openEditor)
        editor = std::make_unique<OpenEditor>(effect, "plughost render: " + effect.text(effGetEffectName),
                                              kEditorLeft, kEditorTop);
    if (settings.logPath)
        log = std::make_unique<ParameterLog>(*settings.logPath, settings.loggedParameters, settings.sampleRate);
}

void RenderWatch::afterBlock(std::int64_t framesDone) {
    if (log) log->record(effect, framesDone);
    // Without waiting: the render keeps its own pace, the window stays answered.
    if (editor) runWindowMessages(std::chrono::milliseconds(0));
}

void RenderWatch::finish() {
    if (editor) editor->close();
    if (log) log->finish();
}
