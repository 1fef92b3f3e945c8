/*
 * Opens a plug-in's editor in a HostWindow sized from effEditGetRect, and closes it through
 * effEditClose before that window is destroyed. The open flag keeps idle and close from
 * dispatching to a closed editor, and window messages are settled after each open and close so
 * what the editor queued has run.
 */
#include "OpenEditor.h"

#include "HostError.h"
#include "MessageLoop.h"

EditorSize editorSize(Effect& effect) {
    if ((effect.record().flags & effFlagsHasEditor) == 0)
        throw HostError(ExitCode::unsupportedPlugin, effect.source() + " has no editor");
    ERect* rect = nullptr;
    effect.dispatch(effEditGetRect, 0, 0, &rect);
    // A plug-in that leaves rect untouched stays null and counts as reporting no size.
    if (rect == nullptr) throw HostError(ExitCode::unsupportedPlugin, effect.source() + " reports no editor size");
    const EditorSize size{rect->right - rect->left, rect->bottom - rect->top};
    if (size.width <= 0 || size.height <= 0)
        throw HostError(ExitCode::unsupportedPlugin, effect.source() + " reports an editor of " +
                                                         std::to_string(size.width) + " x " +
                                                         std::to_string(size.height) + " pixels");
    return size;
}

OpenEditor::OpenEditor(Effect& e, const std::string& title, int screenX, int screenY, bool reopen)
    : effect(e), editor(editorSize(e)) {
    hostWindow = std::make_unique<HostWindow>(title, editor.width, editor.height, screenX, screenY);
    // The window calls back into this editor's idle, which pointer gestures use after every step.
    hostWindow->setEditorIdle([this] { idle(); });
    if (reopen) {
        openIn();
        effect.dispatch(effEditClose);
        open = false;
        settleWindowMessages();
    }
    openIn();
}

OpenEditor::~OpenEditor() { close(); }

void OpenEditor::openIn() {
    // The answer is not examined: plug-ins differ in what they answer to an open that worked.
    effect.dispatch(effEditOpen, 0, 0, hostWindow->editorParent());
    open = true;
    // Some editors know their size only once they have built their window.
    const EditorSize opened = editorSize(effect);
    // E.g. 400 x 300 before opening and 420 x 300 after: the client area is resized to 420 x 300.
    if (opened.width != editor.width || opened.height != editor.height) {
        editor = opened;
        hostWindow->resizeClient(editor.width, editor.height);
    }
    settleWindowMessages();
    hostWindow->paintNow();
    settleWindowMessages();
}

void OpenEditor::idle() {
    if (open) effect.dispatch(effEditIdle);
}

void OpenEditor::close() {
    if (open) {
        effect.dispatch(effEditClose);
        open = false;
        settleWindowMessages();
    }
    // The window is destroyed even when the editor was never opened or is already closed.
    if (hostWindow) hostWindow->destroy();
}
