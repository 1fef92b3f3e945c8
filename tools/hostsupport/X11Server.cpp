#include "X11Server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace x11 {

namespace {

constexpr int kConnectAttempts = 20;
constexpr auto kConnectPause = std::chrono::milliseconds(5);
// A reply carries at most 2^32 four-byte units, but a strip keeps each one
// small for servers that buffer replies whole.
constexpr int kStripRows = 64;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

xcb_connection_t* connect(const char* display, int& error) {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        xcb_connection_t* connection = xcb_connect(display, nullptr);
        error = xcb_connection_has_error(connection);
        if (error == 0) return connection;
        xcb_disconnect(connection);
        // Only a refused socket is worth another try; anything else lasts.
        if (error != XCB_CONN_ERROR) break;
        std::this_thread::sleep_for(kConnectPause);
    }
    return nullptr;
}

void sync(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

std::optional<WindowPlace> placeOf(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_translate_coordinates_cookie_t origin = xcb_translate_coordinates(connection, window, root, 0, 0);
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(connection, window);
    const xcb_get_window_attributes_cookie_t state = xcb_get_window_attributes(connection, window);
    const Reply<xcb_translate_coordinates_reply_t> placed(xcb_translate_coordinates_reply(connection, origin, nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, size, nullptr));
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, state, nullptr));
    if (!placed || !geometry || !attributes) return std::nullopt;
    return WindowPlace{placed->dst_x, placed->dst_y, geometry->width, geometry->height,
                       attributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

std::vector<std::string> propertyNames(xcb_connection_t* connection, xcb_window_t window) {
    const Reply<xcb_list_properties_reply_t> list(
        xcb_list_properties_reply(connection, xcb_list_properties(connection, window), nullptr));
    std::vector<std::string> names;
    if (!list) return names;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(list.get());
    for (int i = 0; i < xcb_list_properties_atoms_length(list.get()); ++i) {
        const Reply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr));
        if (name)
            names.emplace_back(xcb_get_atom_name_name(name.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

bool readPixels(xcb_connection_t* connection, xcb_window_t window, int width, int height,
                std::vector<std::uint32_t>& pixels) {
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<std::int16_t>(top),
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), ~0u);
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection, cookie, &error));
        std::free(error);
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
        if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < 4 * count) return false;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + 4 * i, 4);
            pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(width) + i] = pixel & 0x00FFFFFFu;
        }
    }
    return true;
}

std::uint8_t keyCodeOf(xcb_connection_t* connection, xcb_keysym_t symbol) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<std::uint8_t>(count)), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int k = 0; k < count; ++k)
        if (symbols[k * mapping->keysyms_per_keycode] == symbol) return static_cast<std::uint8_t>(first + k);
    return 0;
}

}  // namespace x11
