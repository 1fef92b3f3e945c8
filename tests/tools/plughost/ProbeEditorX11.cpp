// The probe's X11 editor: a child window of the host's window on a
// connection of its own, painted with the probe pattern on every exposure,
// read only in effEditIdle. A press of button 1 and the motion while it is
// held report parameter 0 as automation with the value y / 1000, so a test
// can tell from the values which pixels the pointer went through.
#include "ProbeEditor.h"

#include "EffectBase.h"
#include "ProbePattern.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kStripRows = 32;  // keeps each image request far below the server's limit

long threadId() { return static_cast<long>(syscall(SYS_gettid)); }

class ProbeX11Editor : public EditorBase {
public:
    ProbeX11Editor(EffectBase* owner, bool grows, std::function<void(const std::string&)> note)
        : EditorBase(owner), grows(grows), note(std::move(note)) {}
    // The effect that notes is gone by now: the window goes without a word.
    ~ProbeX11Editor() override { release(); }

    bool getRect(ERect** out) override {
        rect = ERect{0, 0, static_cast<std::int16_t>(height()), static_cast<std::int16_t>(width())};
        *out = &rect;
        return true;
    }

    bool open(void* parent) override {
        const auto parentId = static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(parent));
        note("editor open " + std::to_string(parentId) + " " + std::to_string(threadId()));
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            connection = nullptr;
            return false;
        }
        opened = true;
        window = xcb_generate_id(connection);
        const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                     XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parentId, 0, 0,
                          static_cast<std::uint16_t>(width()), static_cast<std::uint16_t>(height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        graphics = xcb_generate_id(connection);
        xcb_create_gc(connection, graphics, window, 0, nullptr);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        EditorBase::open(parent);
        return true;
    }

    void idle() override {
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        note("editor idle " + std::to_string(now.count()) + " " + std::to_string(threadId()));
        if (connection == nullptr) return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            handle(*event);
            std::free(event);
        }
        xcb_flush(connection);
    }

    void close() override {
        if (connection == nullptr) return;
        note("editor close " + std::to_string(threadId()));
        release();
    }

private:
    void release() {
        if (connection == nullptr) return;
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
        connection = nullptr;
        EditorBase::close();
    }

    int width() const { return grows && opened ? 360 : 300; }
    int height() const { return grows && opened ? 150 : 120; }

    void handle(const xcb_generic_event_t& event) {
        switch (event.response_type & 0x7f) {
            case XCB_EXPOSE:
                if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0) paint();
                break;
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
                const bool press = (event.response_type & 0x7f) == XCB_BUTTON_PRESS;
                note(std::string("editor ") + (press ? "press " : "release ") + std::to_string(button.detail) + " " +
                     position(button.event_x, button.event_y, button.state));
                if (button.detail != 1) break;
                dragging = press;
                if (press) effect->setParameterAutomated(0, static_cast<float>(button.event_y) / 1000.0f);
                break;
            }
            case XCB_MOTION_NOTIFY: {
                const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
                note("editor motion " + position(motion.event_x, motion.event_y, motion.state));
                if (dragging) effect->setParameterAutomated(0, static_cast<float>(motion.event_y) / 1000.0f);
                break;
            }
            default:
                break;
        }
    }

    static std::string position(int x, int y, int state) {
        return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(state);
    }

    void paint() {
        std::vector<std::uint32_t> strip;
        for (int top = 0; top < height(); top += kStripRows) {
            const int rows = std::min(kStripRows, height() - top);
            strip.resize(static_cast<std::size_t>(width()) * static_cast<std::size_t>(rows));
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width(); ++x)
                    strip[static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + x] =
                        probePatternPixel(x, top + y);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, graphics, static_cast<std::uint16_t>(width()),
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, 24,
                          static_cast<std::uint32_t>(strip.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(strip.data()));
        }
    }

    const bool grows;
    std::function<void(const std::string&)> note;
    ERect rect{};
    bool opened = false;
    bool dragging = false;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t graphics = 0;
};

}  // namespace

EditorBase* createProbeEditor(EffectBase* effect, bool grows, std::function<void(const std::string&)> note) {
    return new ProbeX11Editor(effect, grows, std::move(note));
}
