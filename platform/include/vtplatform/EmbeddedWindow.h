// Windows that live inside an X11 host's window. An editor creates its
// window as a child of the X11 window id the host gives it, as it would with
// a parent window of the system, and the window layer shows it through a
// connection of its own to the display. Hosts do not forward that display's
// events, so the editor hands the window layer its idle calls.
#pragma once

#include <windows.h>

#include <memory>

#define VT_EMBEDDED_WINDOW_API VT_PLATFORM_VISIBILITY

namespace vtplatform {

namespace detail {
class X11Embedding;
}

/// For a window inside an X11 host's window: reads the display's events and
/// delivers them as the window's messages, runs the messages posted to the
/// window, paints what is invalid and sends what changed to the display.
/// Cheap when nothing happened. Does nothing for any other window.
VT_EMBEDDED_WINDOW_API void serviceEmbeddedWindow(HWND window);

/// The display's id of the child window that shows `window`, or 0 for a
/// window that does not live inside an X11 host's window.
VT_EMBEDDED_WINDOW_API unsigned long embeddedWindowId(HWND window);

/// A thread that services a window inside an X11 host's window may destroy
/// it from one of the window's own messages (a host closing the editor from
/// a call made on that thread); it is still running the window owner's code
/// when that destruction returns. Returns once every such thread has ended,
/// except the calling thread itself: from then on the owner is the caller's.
VT_EMBEDDED_WINDOW_API void awaitSelfClosedEmbeddedWindows();

/// While alive, the calling thread has a window inside an X11 host's window
/// to itself: it waits until no other thread services the window, no other
/// thread does until the hold ends, and meanwhile the caller acts as the
/// window's thread, so the window is the caller's to run, draw and destroy.
/// Holds nest on one thread, and a window procedure run by the service may
/// take one. Does nothing for any other window.
class VT_EMBEDDED_WINDOW_API EmbeddedWindowHold {
public:
    explicit EmbeddedWindowHold(HWND window);
    ~EmbeddedWindowHold();
    EmbeddedWindowHold(const EmbeddedWindowHold&) = delete;
    EmbeddedWindowHold& operator=(const EmbeddedWindowHold&) = delete;

private:
    // Kept past the window's destruction, which the holder may bring about.
    std::shared_ptr<detail::X11Embedding> embedding;
    DWORD previousThread = 0;
};

}  // namespace vtplatform
