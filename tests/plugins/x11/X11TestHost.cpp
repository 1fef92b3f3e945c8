#include "X11TestHost.h"

#include "X11Server.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

X11TestHost::X11TestHost() {
    int error = 0;
    connection = x11::connect(nullptr, error);
    if (connection == nullptr) {
        ADD_FAILURE() << "no X display (error " << error << "): the test runs on $DISPLAY or under xvfb-run";
        return;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

X11TestHost::~X11TestHost() {
    if (connection != nullptr) xcb_disconnect(connection);
}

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

std::vector<xcb_window_t> X11TestHost::children(xcb_window_t window) { return x11::childrenOf(connection, window); }

void X11TestHost::size(xcb_window_t window, int& width, int& height) {
    const std::optional<x11::WindowPlace> place = x11::placeOf(connection, window);
    width = place ? place->width : 0;
    height = place ? place->height : 0;
}

bool X11TestHost::viewable(xcb_window_t window) {
    const std::optional<x11::WindowPlace> place = x11::placeOf(connection, window);
    return place && place->viewable;
}

bool X11TestHost::hasProperty(xcb_window_t window, const std::string& name) {
    const std::vector<std::string> names = x11::propertyNames(connection, window);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::uint32_t> X11TestHost::pixels(xcb_window_t window, int width, int height) {
    std::vector<std::uint32_t> result;
    if (!x11::readPixels(connection, window, width, height, result)) return {};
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
    const std::uint8_t code = x11::keyCodeOf(connection, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    xcb_test_fake_input(connection, pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    sync();
}

void X11TestHost::sync() { x11::sync(connection); }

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

int settledThreadCount() {
    // ThreadSanitizer starts a thread of its own along with the program's
    // first one and keeps it to the end, under the program's name. One thread
    // started and joined before the first count puts it in every count, so
    // a count still shows each thread of ours that is left over.
    static const bool runtimeThreadsStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)runtimeThreadsStarted;
    // A thread that has ended can stay listed for a moment: a joined one is
    // released before the system has removed it, and a pump told to stop from
    // inside itself leaves after the call. The count once it has held for
    // 50 ms, or after two seconds.
    using namespace std::chrono_literals;
    int count = threadCount();
    int steadyReads = 0;
    for (int read = 0; read < 200 && steadyReads < 5; ++read) {
        std::this_thread::sleep_for(10ms);
        const int now = threadCount();
        steadyReads = now == count ? steadyReads + 1 : 0;
        count = now;
    }
    return count;
}
