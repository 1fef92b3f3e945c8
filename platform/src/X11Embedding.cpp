#include "X11Embedding.h"

#include "EmbeddedWindows.h"
#include "State.h"

#include <vtplatform/PlatformHost.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vtplatform::detail {

namespace {

/// How long the host has to call idle before the embedding pumps by itself.
constexpr auto hostIdleGrace = std::chrono::milliseconds(250);
/// The pump's longest wait between two rounds; posted messages also wake it.
constexpr int pumpPeriodMs = 20;
/// Servers refuse a request above their limit, commonly 256 KiB without the
/// big-requests extension; images go in strips below it.
constexpr std::size_t imageStripBytes = 256 * 1024 - 64;
/// _XEMBED_INFO: protocol version 0, flags "mapped".
constexpr std::uint32_t xembedInfo[2] = {0, 1};

constexpr std::uint8_t leftButton = 1;
constexpr std::uint8_t wheelUpButton = 4;
constexpr std::uint8_t wheelDownButton = 5;
constexpr int wheelNotch = 120;

struct ParentFacts {
    xcb_screen_t* screen = nullptr;
    std::uint8_t depth = 0;
    xcb_visualtype_t* visual = nullptr;
};

// The parent's depth and visual, which the child takes over, and the screen
// it is on; null fields when the parent is not a window of the display.
ParentFacts parentFacts(const X11Client& x, xcb_connection_t* connection, std::uint32_t parent) {
    ParentFacts facts;
    xcb_get_geometry_reply_t* geometry =
        x.xcb_get_geometry_reply(connection, x.xcb_get_geometry(connection, parent), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        x.xcb_get_window_attributes_reply(connection, x.xcb_get_window_attributes(connection, parent), nullptr);
    if (geometry != nullptr && attributes != nullptr) {
        for (auto screens = x.xcb_setup_roots_iterator(x.xcb_get_setup(connection)); screens.rem > 0;
             x.xcb_screen_next(&screens)) {
            if (screens.data->root != geometry->root) continue;
            facts.screen = screens.data;
            for (auto depths = x.xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0;
                 x.xcb_depth_next(&depths)) {
                for (auto visuals = x.xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
                     x.xcb_visualtype_next(&visuals)) {
                    if (visuals.data->visual_id != attributes->visual) continue;
                    facts.depth = depths.data->depth;
                    facts.visual = visuals.data;
                }
            }
        }
    }
    std::free(geometry);
    std::free(attributes);
    return facts;
}

// The surfaces hold 0x00RRGGBB; the server takes that as it is when its
// visual has these masks and keeps 32 bits a pixel.
bool takesSurfacePixels(const X11Client& x, xcb_connection_t* connection, const ParentFacts& facts) {
    if (facts.visual == nullptr) return false;
    if (facts.visual->red_mask != 0xFF0000u || facts.visual->green_mask != 0xFF00u || facts.visual->blue_mask != 0xFFu)
        return false;
    const xcb_setup_t* setup = x.xcb_get_setup(connection);
    const xcb_format_t* formats = x.xcb_setup_pixmap_formats(setup);
    const int count = x.xcb_setup_pixmap_formats_length(setup);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == facts.depth) return formats[i].bits_per_pixel == 32 && formats[i].scanline_pad == 32;
    return false;
}

std::uint32_t internAtom(const X11Client& x, xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = x.xcb_intern_atom_reply(
        connection, x.xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// A server busy accepting others refuses a connection for a moment (the
// socket's queue is full); a few quick retries get through.
xcb_connection_t* connectToDisplay(const X11Client& x) {
    constexpr int attempts = 20;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        xcb_connection_t* connection = x.xcb_connect(nullptr, nullptr);
        const int error = x.xcb_connection_has_error(connection);
        if (error == 0) return connection;
        x.xcb_disconnect(connection);
        if (error != XCB_CONN_ERROR || std::getenv("DISPLAY") == nullptr) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

// Pumps that closed their own window from a message they ran. Each is still
// on its way back through the window's owner when the close returns; whoever
// next needs that owner to itself joins them first. Those left when the
// library goes are joined then: none may run on in unloaded code.
class EndingPumps {
public:
    ~EndingPumps() {
        for (std::thread& pump : pumps) pump.join();
    }
    void add(std::thread pump) {
        std::lock_guard lock(pumpsLock);
        pumps.push_back(std::move(pump));
    }
    /// Joins every one but the calling thread's own.
    void joinOthers() {
        std::vector<std::thread> ending;
        {
            std::lock_guard lock(pumpsLock);
            ending.swap(pumps);
        }
        for (std::thread& pump : ending) {
            if (pump.get_id() == std::this_thread::get_id())
                add(std::move(pump));
            else
                pump.join();
        }
    }

private:
    std::mutex pumpsLock;
    std::vector<std::thread> pumps;
};

EndingPumps& pumpsThatClosedTheirWindow() {
    static EndingPumps pumps;
    return pumps;
}

// Messages carry only the keys; the buttons' state comes from the window layer.
WORD modifierKeys(unsigned state) {
    WORD keys = 0;
    if ((state & XCB_MOD_MASK_SHIFT) != 0) keys |= MK_SHIFT;
    if ((state & XCB_MOD_MASK_CONTROL) != 0) keys |= MK_CONTROL;
    return keys;
}

}  // namespace

std::shared_ptr<X11Embedding> X11Embedding::open(std::uint32_t parent, int width, int height) {
    const X11Client* x = x11Client();
    if (x == nullptr || width <= 0 || height <= 0) return nullptr;
    xcb_connection_t* connection = connectToDisplay(*x);
    if (connection == nullptr) return nullptr;
    const ParentFacts facts = parentFacts(*x, connection, parent);
    if (facts.screen == nullptr || !takesSurfacePixels(*x, connection, facts)) {
        x->xcb_disconnect(connection);
        return nullptr;
    }

    std::shared_ptr<X11Embedding> embedding(new X11Embedding);
    embedding->x = x;
    embedding->connection = connection;
    embedding->depth = facts.depth;
    embedding->opaqueAlpha = facts.depth == 32;
    embedding->width = width;
    embedding->height = height;
    embedding->thread = newVirtualThreadId();
    embedding->connectionFd = x->xcb_get_file_descriptor(connection);
    const std::size_t requestLimit = static_cast<std::size_t>(x->xcb_get_maximum_request_length(connection)) * 4;
    embedding->largestImageBytes = std::min(imageStripBytes, requestLimit > 64 ? requestLimit - 64 : 0);

    // No background: the server never clears the window, so nothing flashes
    // before the pixels arrive.
    embedding->child = x->xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                        XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                        XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    x->xcb_create_window(connection, XCB_COPY_FROM_PARENT, embedding->child, parent, 0, 0,
                         static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                         XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                         values);
    // Some hosts show a child only when it says it is mapped this way.
    const std::uint32_t xembed = internAtom(*x, connection, "_XEMBED_INFO");
    if (xembed != 0)
        x->xcb_change_property(connection, XCB_PROP_MODE_REPLACE, embedding->child, xembed, xembed, 32, 2, xembedInfo);
    embedding->context = x->xcb_generate_id(connection);
    x->xcb_create_gc(connection, embedding->context, embedding->child, 0, nullptr);
    x->xcb_flush(connection);
    if (x->xcb_connection_has_error(connection) != 0) return nullptr;  // the destructor disconnects
    return embedding;
}

X11Embedding::~X11Embedding() {
    stopPump();
    closeConnection();
    if (wakeFd >= 0) ::close(wakeFd);
}

void X11Embedding::awaitPumpsThatClosedTheirWindow() { pumpsThatClosedTheirWindow().joinOthers(); }

void X11Embedding::attach(HWND window) {
    root = window;
    startPump();
}

void X11Embedding::show(bool shown) {
    std::lock_guard lock(serviceLock);
    if (connection == nullptr) return;
    if (shown)
        x->xcb_map_window(connection, child);
    else
        x->xcb_unmap_window(connection, child);
    x->xcb_flush(connection);
}

void X11Embedding::service(bool fromHost) {
    if (fromHost && !hostIdles.exchange(true)) {
        std::lock_guard lock(pumpLock);
        pumpWake.notify_all();
    }
    std::lock_guard lock(serviceLock);
    serviceHeld();
}

DWORD X11Embedding::hold() {
    serviceLock.lock();
    return actAs(thread);
}

void X11Embedding::handBack(DWORD previousThread) {
    actAs(previousThread);
    serviceLock.unlock();
}

void X11Embedding::serviceHeld() {
    if (connection == nullptr) return;
    const ActingThread acting(thread);
    // A window procedure may close the editor, and with it the connection.
    while (connection != nullptr) {
        xcb_generic_event_t* event = x->xcb_poll_for_event(connection);
        if (event == nullptr) break;
        handleEvent(*event);
        std::free(event);
    }
    if (connection == nullptr) return;
    vtplatform::runPostedMessages();
    if (connection == nullptr) return;
    sendChangedPixels();
}

void X11Embedding::handleEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
            const RECT area{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
            exposedArea = exposed ? unite(exposedArea, area) : area;
            exposed = true;
            break;
        }
        case XCB_BUTTON_PRESS: {
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
            if (press.detail == leftButton)
                deliverPointer(WM_LBUTTONDOWN, press.event_x, press.event_y, press.root_x, press.root_y, press.state, 0);
            else if (press.detail == wheelUpButton || press.detail == wheelDownButton)
                deliverPointer(WM_MOUSEWHEEL, press.event_x, press.event_y, press.root_x, press.root_y, press.state,
                               press.detail == wheelUpButton ? wheelNotch : -wheelNotch);
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
            if (release.detail == leftButton)
                deliverPointer(WM_LBUTTONUP, release.event_x, release.event_y, release.root_x, release.root_y,
                               release.state, 0);
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            deliverPointer(WM_MOUSEMOVE, motion.event_x, motion.event_y, motion.root_x, motion.root_y, motion.state, 0);
            break;
        }
        case XCB_LEAVE_NOTIFY: {
            // Another client grabbing the pointer ends our drag's implicit
            // grab: the capture is gone as on the system when it is taken away.
            const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
            if (leave.mode == XCB_NOTIFY_MODE_GRAB) releaseCaptureWithin(root);
            break;
        }
        case XCB_UNMAP_NOTIFY:
            // A window that is not viewable loses the pointer's grab.
            releaseCaptureWithin(root);
            break;
        case XCB_DESTROY_NOTIFY: {
            const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (destroyed.window == child) childGone = true;
            break;
        }
        default:
            // Errors (response type 0) about a parent or child the host has
            // already destroyed end here, dropped, as does everything else.
            break;
    }
}

void X11Embedding::deliverPointer(UINT message, int x, int y, int rootX, int rootY, unsigned state, int wheelDelta) {
    // The host may have moved its window since: the child's screen position
    // follows from each event, for the messages that carry screen points.
    placeOnScreen(root, rootX - x, rootY - y);
    deliverMouseWithin(root, message, rootX, rootY, wheelDelta, modifierKeys(state));
}

void X11Embedding::sendChangedPixels() {
    const unsigned long draws = windowDrawCount();
    if (!exposed && draws == lastDrawCount) return;
    lastDrawCount = draws;
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    if (!vtplatform::readWindowPixels(root, pixels, w, h) || w != width || h != height) return;

    RECT changed{0, 0, 0, 0};
    if (shown.size() != pixels.size()) {
        changed = RECT{0, 0, width, height};
    } else {
        int top = height, bottom = 0, left = width, right = 0;
        for (int row = 0; row < height; ++row) {
            const std::uint32_t* now = pixels.data() + static_cast<std::size_t>(row) * width;
            const std::uint32_t* before = shown.data() + static_cast<std::size_t>(row) * width;
            if (std::memcmp(now, before, static_cast<std::size_t>(width) * 4) == 0) continue;
            top = std::min(top, row);
            bottom = row + 1;
            for (int column = 0; column < width; ++column) {
                if (now[column] == before[column]) continue;
                left = std::min(left, column);
                right = std::max(right, column + 1);
            }
        }
        if (bottom > top) changed = RECT{left, top, right, bottom};
    }
    if (exposed) changed = unite(changed, intersect(exposedArea, RECT{0, 0, width, height}));
    exposed = false;
    if (isEmpty(changed)) return;
    sendArea(pixels, changed.left, changed.top, changed.right, changed.bottom);
    shown = std::move(pixels);
    x->xcb_flush(connection);
}

void X11Embedding::sendArea(const std::vector<std::uint32_t>& pixels, int left, int top, int right, int bottom) {
    const int areaWidth = right - left;
    const std::size_t rowBytes = static_cast<std::size_t>(areaWidth) * 4;
    const int stripRows = static_cast<int>(std::max<std::size_t>(1, largestImageBytes / rowBytes));
    const bool swapBytes = x->xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const std::uint32_t alpha = opaqueAlpha ? 0xFF000000u : 0;
    std::vector<std::uint32_t> strip;
    for (int stripTop = top; stripTop < bottom; stripTop += stripRows) {
        const int rows = std::min(stripRows, bottom - stripTop);
        strip.clear();
        for (int row = stripTop; row < stripTop + rows; ++row) {
            const std::uint32_t* source = pixels.data() + static_cast<std::size_t>(row) * width + left;
            for (int column = 0; column < areaWidth; ++column) {
                const std::uint32_t pixel = source[column] | alpha;
                strip.push_back(swapBytes ? __builtin_bswap32(pixel) : pixel);
            }
        }
        x->xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, child, context, static_cast<std::uint16_t>(areaWidth),
                         static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(left),
                         static_cast<std::int16_t>(stripTop), 0, depth,
                         static_cast<std::uint32_t>(strip.size() * 4),
                         reinterpret_cast<const std::uint8_t*>(strip.data()));
    }
}

void X11Embedding::startPump() {
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The pump keeps the embedding while it runs: a window procedure it runs
    // may close the editor, and with that the embedding's last other owner goes.
    pumpThread = std::thread([self = shared_from_this()] { self->pump(); });
}

void X11Embedding::stopPump() {
    {
        std::lock_guard lock(pumpLock);
        stopping = true;
        pumpWake.notify_all();
    }
    wake();
    if (!pumpThread.joinable()) return;
    // Closed from a window procedure that the pump itself is running: it
    // leaves its loop once the call returns, and is waited for from then on
    // by whoever next needs the window's owner to itself.
    if (pumpThread.get_id() == std::this_thread::get_id())
        pumpsThatClosedTheirWindow().add(std::move(pumpThread));
    else
        pumpThread.join();
}

void X11Embedding::wake() {
    if (!pumping || wakeFd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
}

void X11Embedding::pump() {
    {
        std::unique_lock lock(pumpLock);
        pumpWake.wait_for(lock, hostIdleGrace, [this] { return hostIdles || stopping; });
    }
    if (hostIdles || stopping) return;
    pumping = true;
    pollfd waits[2] = {{connectionFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (!hostIdles && !stopping) {
        ::poll(waits, 2, pumpPeriodMs);
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFd, &wakes, sizeof wakes);
        if (hostIdles || stopping) break;
        // Never waits for the connection: a thread that holds it may be
        // closing the editor, and that close waits for the pump to end. The
        // holder services meanwhile, or the next round does.
        std::unique_lock turn(serviceLock, std::try_to_lock);
        if (turn.owns_lock()) {
            serviceHeld();
        } else {
            std::unique_lock lock(pumpLock);
            pumpWake.wait_for(lock, std::chrono::milliseconds(pumpPeriodMs), [this] { return hostIdles || stopping; });
        }
    }
    pumping = false;
}

void X11Embedding::closeConnection() {
    std::lock_guard lock(serviceLock);
    if (connection == nullptr) return;
    // The child may be gone with a parent the host destroyed first; the
    // error that would bring is never read.
    if (!childGone) x->xcb_destroy_window(connection, child);
    x->xcb_free_gc(connection, context);
    // A round trip, so the child is gone from the display when the host's
    // close returns, before the host does anything with its own window.
    std::free(x->xcb_get_input_focus_reply(connection, x->xcb_get_input_focus(connection), nullptr));
    x->xcb_disconnect(connection);
    connection = nullptr;
}

}  // namespace vtplatform::detail
