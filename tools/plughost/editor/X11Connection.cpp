#include "X11Connection.h"

#include "HostError.h"
#include "X11Server.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* connectToDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        throw HostError(ExitCode::noDisplay, "no display: DISPLAY is not set (run under xvfb-run for a virtual one)");
    int error = 0;
    xcb_connection_t* connection = x11::connect(display, error);
    if (connection != nullptr) return connection;
    throw HostError(ExitCode::noDisplay, std::string("cannot connect to the display ") + display);
}

}  // namespace

X11Connection& X11Connection::get() {
    // Made on first use, so commands without windows never need a display;
    // left to the end of the process, when the windows are long gone.
    static X11Connection* shared = new X11Connection(connectToDisplay());
    return *shared;
}

X11Connection::X11Connection(xcb_connection_t* c) : connection(c) {
    defaultScreen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

X11Connection::~X11Connection() { xcb_disconnect(connection); }

xcb_atom_t X11Connection::atom(const std::string& name) {
    const auto known = atoms.find(name);
    if (known != atoms.end()) return known->second;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    atoms[name] = found;
    return found;
}

int X11Connection::readEvents(std::chrono::milliseconds longest) {
    xcb_flush(connection);
    int taken = 0;
    for (;;) {
        const Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection));
        if (event) {
            handle(*event);
            ++taken;
            continue;
        }
        if (taken > 0 || longest.count() <= 0 || xcb_connection_has_error(connection) != 0) return taken;
        pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(longest.count())) <= 0) return taken;
        longest = std::chrono::milliseconds(0);
    }
}

void X11Connection::sync() { x11::sync(connection); }

void X11Connection::forget(xcb_window_t window) {
    mapped.erase(window);
    deleteRequests.erase(window);
}

void X11Connection::handle(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            mapped.insert(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
            break;
        case XCB_UNMAP_NOTIFY:
            mapped.erase(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.type == atom("WM_PROTOCOLS") && message.format == 32 &&
                message.data.data32[0] == atom("WM_DELETE_WINDOW"))
                deleteRequests.insert(message.window);
            break;
        }
        default:
            // Errors (type 0) are about windows gone or never there; nothing
            // else is selected that the host must act on.
            break;
    }
}
