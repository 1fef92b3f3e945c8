// One effect's editor as a host shows it: asked for its size, opened inside a
// host window of that size, and closed before the window goes.
#pragma once

#include "Effect.h"
#include "HostWindow.h"

#include <memory>
#include <string>

struct EditorSize {
    int width = 0;
    int height = 0;
};

/// The size the effect's editor reports through effEditGetRect; throws
/// HostError when the effect has no editor or reports no usable size.
EditorSize editorSize(Effect& effect);

class OpenEditor {
public:
    /// Creates the window with the given title, its client area at the given
    /// screen position, and opens the editor in it; with `reopen` the editor
    /// is opened, closed and opened again. An editor that reports another
    /// size once open gets a window of that size. Throws HostError.
    OpenEditor(Effect& effect, const std::string& title, int screenX, int screenY, bool reopen = false);
    /// Closes the editor and destroys the window, if not done yet.
    ~OpenEditor();

    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    HostWindow& window() { return *hostWindow; }
    /// The editor's size as it reported it after it opened.
    EditorSize size() const { return editor; }
    bool isOpen() const { return open; }

    /// Lets the open editor do its periodic work (effEditIdle); nothing once closed.
    void idle();

    /// Closes the editor, then destroys its window.
    void close();

private:
    void openIn();

    Effect& effect;
    EditorSize editor;
    std::unique_ptr<HostWindow> hostWindow;
    bool open = false;
};
