// A visible top-level window that a host gives an editor as its parent: its
// client area has the editor's size and lies at a chosen screen position.
// On Windows a real window with a caption; on Linux a top-level X11 window on
// $DISPLAY, made through a connection of plughost's own. The user can close
// either; the editor inside is closed before the window goes.
#pragma once

#include "PixelImage.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdint>
#endif

#include <functional>
#include <string>

/// Where a client area lies on the screen.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Throws HostError (ExitCode::noDisplay) when this system's windows cannot
/// be shown, so a command fails before it opens anything.
void requireDisplay();

class HostWindow {
public:
    /// Shows the window; throws HostError when it cannot be created.
    HostWindow(const std::string& title, int clientWidth, int clientHeight, int screenX, int screenY);
    /// Destroys the window if that has not been done.
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    /// What effEditOpen gets in `ptr`: the window handle on Windows, the X11
    /// window id as a pointer-sized integer on Linux.
    void* editorParent() const;
#if defined(_WIN32)
    HWND handle() const { return window; }
#endif

    /// The client area's screen position and size, as the system placed it.
    ScreenArea clientOnScreen() const;

    /// Gives the client area a new size, keeping its position.
    void resizeClient(int clientWidth, int clientHeight);

    /// Paints at once whatever in the window or its children waits to be painted.
    void paintNow();

    /// True once the user has asked to close the window; it stays open until destroy().
    bool closeRequested() const;

    /// Destroys the window; the editor inside must have been closed first.
    void destroy();

    /// The client area's pixels, children included; throws HostError when they cannot be read.
    PixelImage pixels() const;

    /// What lets the editor inside take in what has arrived for it (its
    /// effEditIdle); pointer gestures call it after every step.
    void setEditorIdle(std::function<void()> idle) { editorIdle = std::move(idle); }
    void idleEditor() {
        if (editorIdle) editorIdle();
    }

private:
#if defined(_WIN32)
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;
    bool closeAsked = false;
#else
    std::uint32_t window = 0;
    int width = 0;
    int height = 0;
#endif
    std::function<void()> editorIdle;
};
