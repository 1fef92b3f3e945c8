/*
 * Gives a test its own XCB connection to the display and answers questions about windows through
 * it; each query sends a request and blocks for its reply. XCB allocates replies with malloc, so
 * Reply wraps them in a unique_ptr that frees them. The screen is taken once at construction and
 * supplies the root for searches. Child lists, window places and property names go through the
 * helpers of X11Server.h.
 */
#include "ServerView.h"

#include "X11Server.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

ServerView::ServerView() {
    int error = 0;
    connection = x11::connect(nullptr, error);
    if (connection == nullptr) throw std::runtime_error("the test cannot connect to the display");
    // This is the first screen of the connection setup, and its root is where topLevelTitled
    // searches.
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

ServerView::~ServerView() { xcb_disconnect(connection); }

std::optional<xcb_window_t> ServerView::topLevelTitled(const std::string& title) {
    for (xcb_window_t window : children(root())) {
        // Only the root's direct children are compared. The name is read as type STRING, up to 256
        // four-byte units, so a name of another type comes back with no value and never matches.
        // The first match is returned.
        const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
        if (!name) continue;
        const std::string text(static_cast<const char*>(xcb_get_property_value(name.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        if (text == title) return window;
    }
    return std::nullopt;
}

std::vector<xcb_window_t> ServerView::children(xcb_window_t window) { return x11::childrenOf(connection, window); }

std::optional<xcb_window_t> ServerView::parentOf(xcb_window_t window) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    // A failed query, as for a window that no longer exists, gives no parent.
    if (!tree) return std::nullopt;
    return tree->parent;
}

ServerArea ServerView::area(xcb_window_t window) {
    const std::optional<x11::WindowPlace> place = x11::placeOf(connection, window);
    if (!place) throw std::runtime_error("no such window");
    return ServerArea{place->x, place->y, place->width, place->height, place->viewable};
}

std::vector<std::string> ServerView::propertyNames(xcb_window_t window) { return x11::propertyNames(connection, window); }

void ServerView::askToClose(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask and no propagation, the server delivers the message to the client
    // that created the window. The flush sends it at once, since no reply follows to force it out.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

xcb_atom_t ServerView::atom(const std::string& name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    // only_if_exists is 0, so a missing atom is created; a failed request yields XCB_ATOM_NONE.
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}
