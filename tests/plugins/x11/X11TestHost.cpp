#include "X11TestHost.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <filesystem>

X11TestHost::X11TestHost() {
    // A busy server refuses a connection for a moment now and then.
    for (int attempt = 0; attempt < 20; ++attempt) {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0) break;
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (xcb_connection_has_error(connection) != 0) {
        ADD_FAILURE() << "no X display (error " << xcb_connection_has_error(connection)
                      << "): the test runs on $DISPLAY or under xvfb-run";
        return;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

X11TestHost::~X11TestHost() { xcb_disconnect(connection); }

xcb_window_t X11TestHost::makeWindow(int x, int y, int width, int height) {
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    sync();
    return window;
}

void X11TestHost::destroy(xcb_window_t window) {
    xcb_destroy_window(connection, window);
    sync();
}

std::vector<xcb_window_t> X11TestHost::children(xcb_window_t window) {
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr) return found;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    found.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return found;
}

void X11TestHost::size(xcb_window_t window, int& width, int& height) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    width = geometry != nullptr ? geometry->width : 0;
    height = geometry != nullptr ? geometry->height : 0;
    std::free(geometry);
}

bool X11TestHost::viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool result = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return result;
}

bool X11TestHost::hasProperty(xcb_window_t window, const std::string& name) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (atom == nullptr || atom->atom == XCB_NONE) {
        std::free(atom);
        return false;
    }
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
    const bool found = property != nullptr && property->type != XCB_NONE;
    std::free(property);
    std::free(atom);
    return found;
}

std::vector<std::uint32_t> X11TestHost::pixels(xcb_window_t window, int width, int height) {
    std::vector<std::uint32_t> result;
    // Row by row keeps each reply far below any request limit.
    for (int row = 0; row < height; ++row) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<std::int16_t>(row),
                          static_cast<std::uint16_t>(width), 1, ~0u),
            nullptr);
        if (image == nullptr) return {};
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        for (int column = 0; column < width; ++column) result.push_back(data[column] & 0xFFFFFFu);
        std::free(image);
    }
    return result;
}

void X11TestHost::movePointer(int screenX, int screenY) {
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
                        static_cast<std::int16_t>(screenX), static_cast<std::int16_t>(screenY), 0);
    sync();
}

void X11TestHost::button(int number, bool pressed) {
    xcb_test_fake_input(connection, pressed ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                        static_cast<std::uint8_t>(number), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void X11TestHost::key(std::uint32_t keysym, bool pressed) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    ASSERT_NE(mapping, nullptr);
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    std::uint8_t code = 0;
    for (int n = 0; n < count * mapping->keysyms_per_keycode && code == 0; ++n)
        if (symbols[n] == keysym) code = static_cast<std::uint8_t>(setup->min_keycode + n / mapping->keysyms_per_keycode);
    std::free(mapping);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    xcb_test_fake_input(connection, pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    sync();
}

void X11TestHost::sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

int openFileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

int threadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}
