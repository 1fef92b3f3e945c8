// A visible top-level window that a host gives an editor as its parent: its
// client area has the editor's size and lies at a chosen screen position.
// Natively a window of the platform layer; on Windows a real window with a
// caption, which the user can close.
#pragma once

#include "PixelImage.h"

#include <windows.h>

#include <string>

class HostWindow {
public:
    /// Shows the window; throws HostError when it cannot be created.
    HostWindow(const std::string& title, int clientWidth, int clientHeight, int screenX, int screenY);
    /// Destroys the window if that has not been done.
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window; }

    /// The client area's screen position and size, as the system placed it.
    RECT clientOnScreen() const;

    /// Paints at once whatever in the window or its children waits to be painted.
    void paintNow();

    /// True once the user has asked to close the window; it stays open until destroy().
    bool closeRequested() const { return closeAsked; }

    /// Destroys the window; the editor inside must have been closed first.
    void destroy();

    /// The client area's pixels, children included; throws HostError when they cannot be read.
    PixelImage pixels() const;

private:
#if defined(_WIN32)
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#endif

    HWND window = nullptr;
    bool closeAsked = false;
};
