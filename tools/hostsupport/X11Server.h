// What a host and the X11 tests ask of the X server alike, each on a
// connection of its own: connecting while the server is busy, the round trip
// that waits for it, a window's children and pixels, and the keys the XTest
// extension presses.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11 {

/// Connects to `display` (null for $DISPLAY). A server busy accepting others
/// refuses a connection for a moment, so a refusal is tried again a few
/// times. Answers null and the connection's error code when it fails.
xcb_connection_t* connect(const char* display, int& error);

/// Round trip: every request before it has reached the server.
void sync(xcb_connection_t* connection);

/// The window's children, bottom first; none when the window is gone.
std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window);

/// Where a window lies on the screen, as the server has placed it.
struct WindowPlace {
    int x = 0;  // of its origin, on the default screen's root
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

/// Asked of the server each time, as a window manager may move the window;
/// nothing when the window is gone.
std::optional<WindowPlace> placeOf(xcb_connection_t* connection, xcb_window_t window);

/// The names of the window's properties; none when the window is gone.
std::vector<std::string> propertyNames(xcb_connection_t* connection, xcb_window_t window);

/// The window's pixels as 0x00RRGGBB, row by row, children included, on a
/// display of 32-bit little-endian pixels; false when the server does not
/// answer them all.
bool readPixels(xcb_connection_t* connection, xcb_window_t window, int width, int height,
                std::vector<std::uint32_t>& pixels);

/// The first key code whose unshifted symbol is `symbol`; 0 when there is none.
std::uint8_t keyCodeOf(xcb_connection_t* connection, xcb_keysym_t symbol);

}  // namespace x11
