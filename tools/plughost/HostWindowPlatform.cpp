// The host window over the platform layer: no caption and no user to close
// it, so it lives until the host destroys it.
#include "HostWindow.h"

#include "HostError.h"

#include <vtplatform/PlatformHost.h>

HostWindow::HostWindow(const std::string& /*title*/, int clientWidth, int clientHeight, int screenX, int screenY) {
    window = vtplatform::createHostWindow(clientWidth, clientHeight);
    if (window == nullptr)
        throw HostError(ExitCode::failure, "cannot create a window of " + std::to_string(clientWidth) + " x " +
                                               std::to_string(clientHeight) + " pixels");
    vtplatform::setWindowScreenPosition(window, screenX, screenY);
}

HostWindow::~HostWindow() { destroy(); }

RECT HostWindow::clientOnScreen() const {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void HostWindow::paintNow() {
    // Paints reach windows through the thread's message run.
    vtplatform::runPostedMessages();
}

void HostWindow::destroy() {
    if (window == nullptr) return;
    DestroyWindow(window);
    window = nullptr;
}

PixelImage HostWindow::pixels() const {
    PixelImage image;
    if (!vtplatform::readWindowPixels(window, image.pixels, image.width, image.height))
        throw HostError(ExitCode::failure, "cannot read the window's pixels");
    return image;
}
