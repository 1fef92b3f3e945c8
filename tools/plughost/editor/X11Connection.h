// plughost's own connection to the X server on $DISPLAY. One per process,
// opened when the first window needs it and used only by the thread that
// shows the windows. Editors make connections of their own, so nothing the
// host does on this one can disturb theirs, and an error here (a request
// about a window someone else destroyed) arrives as an event that is dropped.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <map>
#include <set>
#include <string>

class X11Connection {
public:
    /// The process's connection, opened on first use; throws HostError
    /// (ExitCode::noDisplay) when DISPLAY is unset or cannot be reached.
    static X11Connection& get();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* raw() const { return connection; }
    const xcb_screen_t& screen() const { return *defaultScreen; }

    /// The atom of that name, interned once.
    xcb_atom_t atom(const std::string& name);

    /// Takes in what the server has sent; when nothing has arrived, waits at
    /// most `longest` for it first. Answers how many events were taken in.
    int readEvents(std::chrono::milliseconds longest);

    /// Sends what is queued and waits until the server has acted on it.
    void sync();

    bool wasMapped(xcb_window_t window) const { return mapped.count(window) != 0; }
    bool deleteRequested(xcb_window_t window) const { return deleteRequests.count(window) != 0; }
    /// Drops what was noted about a window that is gone.
    void forget(xcb_window_t window);

private:
    explicit X11Connection(xcb_connection_t* connection);
    ~X11Connection();

    void handle(const xcb_generic_event_t& event);

    xcb_connection_t* connection;
    const xcb_screen_t* defaultScreen = nullptr;
    std::map<std::string, xcb_atom_t> atoms;
    std::set<xcb_window_t> mapped;
    std::set<xcb_window_t> deleteRequests;
};
