// What the X11 embedding needs of the window layer, and what the window
// layer does for windows that live inside an X11 host's window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace vtplatform::detail {

class X11Embedding;
struct State;

/// A thread identity of its own for an embedding's windows, never a real
/// thread's: whichever thread services the embedding acts as it.
DWORD newVirtualThreadId();

/// Moves a top-level window's client area to this screen position.
void placeOnScreen(HWND root, int screenX, int screenY);

/// Delivers a mouse message as deliverMouse does, but only within the tree of
/// `root`: the capture counts only when a window of that tree holds it, and
/// the point is looked up only in that tree. `keys` adds MK_SHIFT and
/// MK_CONTROL to the buttons' state.
bool deliverMouseWithin(HWND root, UINT message, int screenX, int screenY, int wheelDelta, WORD keys);

/// Releases the capture if a window of the tree of `root` holds it.
void releaseCaptureWithin(HWND root);

/// Grows with every drawing into a window's pixels, so an embedding can tell
/// cheaply that nothing was drawn.
unsigned long windowDrawCount();

/// The embedding whose child shows this window's tree, or null (lock held).
std::shared_ptr<X11Embedding> embeddingOf(State& s, HWND window);

/// True for a value that can be an X11 window id and is no window of ours:
/// a parent the host made on its display.
bool isForeignParent(HWND parent);

}  // namespace vtplatform::detail
