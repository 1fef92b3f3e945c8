// Windows that live inside an X11 host's window. An editor creates its
// window as a child of the X11 window id the host gives it, as it would with
// a parent window of the system, and the window layer shows it through a
// connection of its own to the display. Hosts do not forward that display's
// events, so the editor hands the window layer its idle calls.
#pragma once

#include <windows.h>

#define VT_EMBEDDED_WINDOW_API VT_PLATFORM_VISIBILITY

namespace vtplatform {

/// For a window inside an X11 host's window: reads the display's events and
/// delivers them as the window's messages, runs the messages posted to the
/// window, paints what is invalid and sends what changed to the display.
/// Cheap when nothing happened. Does nothing for any other window.
VT_EMBEDDED_WINDOW_API void serviceEmbeddedWindow(HWND window);

/// The display's id of the child window that shows `window`, or 0 for a
/// window that does not live inside an X11 host's window.
VT_EMBEDDED_WINDOW_API unsigned long embeddedWindowId(HWND window);

}  // namespace vtplatform
