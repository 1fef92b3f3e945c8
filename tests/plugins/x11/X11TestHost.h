// A host's side of the display, for tests of editors inside X11 windows: a
// connection of the test's own that makes parent windows, looks at their
// children and pixels, and moves the real pointer through the XTest extension.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

class X11TestHost {
public:
    /// Connects to $DISPLAY; a failed test when it cannot.
    X11TestHost();
    ~X11TestHost();
    X11TestHost(const X11TestHost&) = delete;
    X11TestHost& operator=(const X11TestHost&) = delete;

    bool connected() const { return screen != nullptr; }

    /// A mapped top-level window at this screen position that no window
    /// manager moves, as a host's editor window.
    xcb_window_t makeWindow(int x, int y, int width, int height);
    void destroy(xcb_window_t window);

    std::vector<xcb_window_t> children(xcb_window_t window);
    void size(xcb_window_t window, int& width, int& height);
    bool viewable(xcb_window_t window);
    bool hasProperty(xcb_window_t window, const std::string& name);

    /// The window's pixels as 0x00RRGGBB, row by row, children included.
    std::vector<std::uint32_t> pixels(xcb_window_t window, int width, int height);

    /// The real pointer, moved and pressed as a user would.
    void movePointer(int screenX, int screenY);
    void button(int number, bool pressed);
    /// Shift_L (0xFFE1) or Control_L (0xFFE3) pressed or released on the keyboard.
    void key(std::uint32_t keysym, bool pressed);

    /// Round trip: every request before it has reached the server.
    void sync();

private:
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
};

/// A file descriptor or thread count of this process, to see that nothing is left over.
int openFileCount();
int threadCount();
/// The thread count once threads already on their way out have gone, with
/// any thread a sanitizer's runtime starts for itself already among it.
int settledThreadCount();
