// The host window as a top-level X11 window of plughost's own connection.
// With a window manager it gets a frame and a close box, which only asks the
// host to close (WM_DELETE_WINDOW); under a bare server it sits exactly where
// it was put. Its size is fixed: an editor chooses its own size.
#include "HostWindow.h"

#include "HostError.h"
#include "X11Connection.h"
#include "X11Server.h"
#include "X11WindowImage.h"

#include <array>
#include <chrono>
#include <cstdlib>

namespace {

// A window manager may take a while to frame and show a window; a bare
// server maps it at once.
constexpr std::chrono::milliseconds kMapTimeout{3000};
constexpr std::chrono::milliseconds kMapPoll{10};

// WM_NORMAL_HINTS as the window manager reads it: 18 32-bit fields.
enum SizeHintFlags : std::uint32_t {
    userPosition = 1,
    userSize = 2,
    programPosition = 4,
    programSize = 8,
    minimumSize = 16,
    maximumSize = 32,
    windowGravity = 512,
};
// The position names the client area's corner, not the frame's.
constexpr std::uint32_t kStaticGravity = 10;

void setText(X11Connection& x, xcb_window_t window, const std::string& property, xcb_atom_t type,
             const std::string& text) {
    xcb_change_property(x.raw(), XCB_PROP_MODE_REPLACE, window, x.atom(property), type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

void setSizeHints(X11Connection& x, xcb_window_t window, int screenX, int screenY, int width, int height) {
    std::array<std::uint32_t, 18> hints{};
    hints[0] = userPosition | userSize | programPosition | programSize | minimumSize | maximumSize | windowGravity;
    hints[1] = static_cast<std::uint32_t>(screenX);
    hints[2] = static_cast<std::uint32_t>(screenY);
    hints[3] = hints[5] = hints[7] = static_cast<std::uint32_t>(width);
    hints[4] = hints[6] = hints[8] = static_cast<std::uint32_t>(height);
    hints[17] = kStaticGravity;
    xcb_change_property(x.raw(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
}

void waitUntilMapped(X11Connection& x, xcb_window_t window) {
    const auto end = std::chrono::steady_clock::now() + kMapTimeout;
    while (!x.wasMapped(window)) {
        if (std::chrono::steady_clock::now() >= end)
            throw HostError(ExitCode::failure, "the display did not show the window");
        x.readEvents(kMapPoll);
    }
}

}  // namespace

void requireDisplay() { X11Connection::get(); }

HostWindow::HostWindow(const std::string& title, int clientWidth, int clientHeight, int screenX, int screenY)
    : width(clientWidth), height(clientHeight) {
    X11Connection& x = X11Connection::get();
    window = xcb_generate_id(x.raw());
    const std::uint32_t values[] = {x.screen().black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        x.raw(), XCB_COPY_FROM_PARENT, window, x.screen().root, static_cast<std::int16_t>(screenX),
        static_cast<std::int16_t>(screenY), static_cast<std::uint16_t>(clientWidth),
        static_cast<std::uint16_t>(clientHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen().root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    if (xcb_generic_error_t* error = xcb_request_check(x.raw(), created)) {
        std::free(error);
        window = 0;
        throw HostError(ExitCode::failure, "cannot create a window of " + std::to_string(clientWidth) + " x " +
                                               std::to_string(clientHeight) + " pixels");
    }
    setText(x, window, "WM_NAME", XCB_ATOM_STRING, title);
    setText(x, window, "_NET_WM_NAME", x.atom("UTF8_STRING"), title);
    // Instance and class, each ending in a zero byte.
    setText(x, window, "WM_CLASS", XCB_ATOM_STRING, std::string("plughost\0plughost\0", 18));
    const xcb_atom_t protocols[] = {x.atom("WM_DELETE_WINDOW")};
    xcb_change_property(x.raw(), XCB_PROP_MODE_REPLACE, window, x.atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                        protocols);
    setSizeHints(x, window, screenX, screenY, clientWidth, clientHeight);
    xcb_map_window(x.raw(), window);
    waitUntilMapped(x, window);
}

HostWindow::~HostWindow() { destroy(); }

void* HostWindow::editorParent() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

ScreenArea HostWindow::clientOnScreen() const {
    const std::optional<x11::WindowPlace> place = x11::placeOf(X11Connection::get().raw(), window);
    if (!place) throw HostError(ExitCode::failure, "cannot find the window on the screen");
    return ScreenArea{place->x, place->y, place->width, place->height};
}

void HostWindow::resizeClient(int clientWidth, int clientHeight) {
    X11Connection& x = X11Connection::get();
    const ScreenArea placed = clientOnScreen();
    setSizeHints(x, window, placed.x, placed.y, clientWidth, clientHeight);
    const std::uint32_t size[] = {static_cast<std::uint32_t>(clientWidth), static_cast<std::uint32_t>(clientHeight)};
    xcb_configure_window(x.raw(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    width = clientWidth;
    height = clientHeight;
    x.sync();
}

void HostWindow::paintNow() {
    // The server paints the window itself; the editor paints its child on its own connection.
    X11Connection& x = X11Connection::get();
    x.sync();
    x.readEvents(std::chrono::milliseconds(0));
}

bool HostWindow::closeRequested() const { return X11Connection::get().deleteRequested(window); }

void HostWindow::destroy() {
    if (window == 0) return;
    X11Connection& x = X11Connection::get();
    xcb_destroy_window(x.raw(), window);
    x.sync();
    x.forget(window);
    window = 0;
}

PixelImage HostWindow::pixels() const {
    X11Connection& x = X11Connection::get();
    x.sync();
    return readWindowImage(x, window, width, height);
}
