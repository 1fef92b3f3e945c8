// A test's own connection to the X server, to look at plughost's windows as
// a window manager or a user sees them: found by title, with their place on
// the screen, their children and their pixels, and closed by request.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

struct ServerArea {
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

class ServerView {
public:
    /// Connects to $DISPLAY; throws std::runtime_error when it cannot.
    ServerView();
    ~ServerView();
    ServerView(const ServerView&) = delete;
    ServerView& operator=(const ServerView&) = delete;

    xcb_connection_t* raw() const { return connection; }
    xcb_window_t root() const { return screen->root; }

    /// The root's child whose WM_NAME is `title`, if there is one.
    std::optional<xcb_window_t> topLevelTitled(const std::string& title);
    std::vector<xcb_window_t> children(xcb_window_t window);
    std::optional<xcb_window_t> parentOf(xcb_window_t window);
    ServerArea area(xcb_window_t window);
    /// The names of the window's properties.
    std::vector<std::string> propertyNames(xcb_window_t window);

    /// Sends WM_DELETE_WINDOW, as a window manager does for its close box.
    void askToClose(xcb_window_t window);

private:
    xcb_atom_t atom(const std::string& name);

    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr;
};
