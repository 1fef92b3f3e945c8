// Reading a window's pixels back from the X server: what the server shows
// in it, children included, as the screen has it.
#pragma once

#include "PixelImage.h"
#include "X11Connection.h"

/// The window's area of that size from its origin as 0x00RRGGBB; throws
/// HostError when the window is not viewable or the display is not 24-bit
/// true colour in 32-bit pixels.
PixelImage readWindowImage(X11Connection& connection, xcb_window_t window, int width, int height);
