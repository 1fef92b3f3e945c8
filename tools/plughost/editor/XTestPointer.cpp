#include "XTestPointer.h"

#include "HostError.h"
#include "X11Server.h"

#include <xcb/xtest.h>

namespace {

constexpr xcb_keysym_t kShiftLeft = 0xffe1;
constexpr xcb_keysym_t kControlLeft = 0xffe3;

}  // namespace

XTestPointer::XTestPointer(X11Connection& connection) : x(connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x.raw(), &xcb_test_id);
    if (extension == nullptr || extension->present == 0)
        throw HostError(ExitCode::failure, "the display has no XTest extension to move the pointer with");
    shiftKey = x11::keyCodeOf(x.raw(), kShiftLeft);
    controlKey = x11::keyCodeOf(x.raw(), kControlLeft);
    if (shiftKey == 0 || controlKey == 0)
        throw HostError(ExitCode::failure, "the display's keyboard has no Shift or Control key");
}

void XTestPointer::moveTo(const HostWindow& window, int x, int y) {
    const ScreenArea client = window.clientOnScreen();
    fake(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(client.x + x), static_cast<std::int16_t>(client.y + y));
}

void XTestPointer::press(PointerButton button) { fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button)); }

void XTestPointer::release(PointerButton button) { fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button)); }

void XTestPointer::press(ModifierKey key) {
    fake(XCB_KEY_PRESS, key == ModifierKey::shift ? shiftKey : controlKey);
}

void XTestPointer::release(ModifierKey key) {
    fake(XCB_KEY_RELEASE, key == ModifierKey::shift ? shiftKey : controlKey);
}

void XTestPointer::fake(std::uint8_t type, std::uint8_t detail, std::int16_t rootX, std::int16_t rootY) {
    // Motion with detail 0 is absolute, on the root window of the default screen.
    xcb_test_fake_input(x.raw(), type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? x.screen().root : XCB_NONE,
                        rootX, rootY, 0);
    x.sync();
}
