// The editor as a VST 3 view inside a window a host made on the X display:
// its fixed size known before it attaches, the VST 2 editor's pixels, idled
// through the host's run loop or by its own thread when the host has none,
// knob gestures reaching the host as one begin/perform/end, a host's change
// turning the knob, and removal at any time, also mid-gesture.
#include "HostInterface.h"
#include "HostObjects.h"
#include "PluginCases.h"
#include "PluginLibrary.h"
#include "Vst2Reference.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"
#include "X11TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace vst3;
using namespace std::chrono_literals;

namespace {

// The first knob's centre on each panel, as the VST 2 editor tests place it.
struct KnobPlace {
    int x, y;
};
KnobPlace firstKnob(const PluginCase& plugin) {
    return std::strcmp(plugin.name, "Swirl") == 0 ? KnobPlace{149, 48} : KnobPlace{41, 41};
}

void* parentArgument(xcb_window_t window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

/// The host's frame around the view, offering its run loop. The test turns
/// the loop's timer by hand, so the editor is idled exactly when it says.
class HostFrame final : public IPlugFrame, public linux_ui::IRunLoop {
public:
    linux_ui::ITimerHandler* timer = nullptr;
    linux_ui::TimerInterval interval = 0;

    tresult VT_VST3_CALL queryInterface(const TUID iid, void** object) override {
        *object = nullptr;
        if (FUnknown::iid.matches(iid) || IPlugFrame::iid.matches(iid)) *object = static_cast<IPlugFrame*>(this);
        if (linux_ui::IRunLoop::iid.matches(iid)) *object = static_cast<linux_ui::IRunLoop*>(this);
        return *object != nullptr ? kResultOk : kNoInterface;
    }
    uint32 VT_VST3_CALL addRef() override { return 1; }
    uint32 VT_VST3_CALL release() override { return 1; }
    tresult VT_VST3_CALL resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }
    tresult VT_VST3_CALL registerEventHandler(linux_ui::IEventHandler*, linux_ui::FileDescriptor) override {
        return kResultOk;
    }
    tresult VT_VST3_CALL unregisterEventHandler(linux_ui::IEventHandler*) override { return kResultOk; }
    tresult VT_VST3_CALL registerTimer(linux_ui::ITimerHandler* handler, linux_ui::TimerInterval ms) override {
        timer = handler;
        interval = ms;
        return kResultOk;
    }
    tresult VT_VST3_CALL unregisterTimer(linux_ui::ITimerHandler* handler) override {
        if (handler == timer) timer = nullptr;
        return kResultOk;
    }

    /// Turns the timer for `length` at its interval.
    void runFor(std::chrono::milliseconds length) {
        const auto end = std::chrono::steady_clock::now() + length;
        do {
            if (timer != nullptr) timer->onTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(interval > 0 ? interval : 30));
        } while (std::chrono::steady_clock::now() < end);
    }
};

class EditorView : public testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected());
        ASSERT_NE(module.factory(), nullptr) << module.error();
        instance = std::make_unique<Vst3Instance>(*module.factory());
        ASSERT_TRUE(instance->created() && instance->start(44100.0, 1024));
        instance->controller->setComponentHandler(&handler);
        view = instance->controller->createView(kEditorViewType);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->getSize(&size), kResultOk);
    }
    void TearDown() override {
        if (view != nullptr) view->release();
        instance.reset();
    }

    /// The VST 2 build's editor in a window of its own, idled as a host does,
    /// with its first parameter at `firstValue`: the pixels the view must show.
    std::vector<std::uint32_t> vst2Pixels(float firstValue) {
        Vst2Reference reference(keptLibrary(GetParam().vst2Library), 44100.0, 1024);
        reference.set(0, firstValue);
        // In the screen's corner, wholly on screen; over the view's window,
        // which the view then draws again at its next idles.
        const xcb_window_t parent = display.makeWindow(0, 0, width(), height());
        reference.dispatch(effEditOpen, 0, 0, parentArgument(parent));
        for (int i = 0; i < 10; ++i) {
            reference.dispatch(effEditIdle);
            std::this_thread::sleep_for(20ms);
        }
        std::vector<std::uint32_t> pixels = display.pixels(parent, width(), height());
        reference.dispatch(effEditClose);
        display.destroy(parent);
        return pixels;
    }

    int width() const { return size.right - size.left; }
    int height() const { return size.bottom - size.top; }

    X11TestHost display;
    Vst3Module module{GetParam().vst3Binary};
    std::unique_ptr<Vst3Instance> instance;
    RecordingHandler handler;
    IPlugView* view = nullptr;
    ViewRect size{};
    HostFrame frame;
};

TEST_P(EditorView, TheViewHasOneSizeAndThisSystemsWindows) {
    EXPECT_GT(width(), 0);
    EXPECT_GT(height(), 0);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    ViewRect larger{10, 10, 10 + width() + 50, 10 + height()};
    EXPECT_EQ(view->onSize(&larger), kResultFalse);
    ASSERT_EQ(view->checkSizeConstraint(&larger), kResultOk);
    EXPECT_EQ(larger.right - larger.left, width());
    EXPECT_EQ(larger.bottom - larger.top, height());
    ViewRect same = size;
    EXPECT_EQ(view->onSize(&same), kResultOk);
    EXPECT_EQ(instance->controller->createView("some other view"), nullptr);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
}

TEST_P(EditorView, AttachedItShowsTheVst2EditorsPixelsIdledByTheHostsRunLoop) {
    const std::vector<std::uint32_t> expected = vst2Pixels(0.03f);
    ASSERT_FALSE(expected.empty());
    instance->controller->setParamNormalized(0, 0.03);
    const xcb_window_t parent = display.makeWindow(100, 100, width(), height());
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(parentArgument(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_NE(frame.timer, nullptr) << "the view idles through the host's run loop";
    EXPECT_EQ(frame.interval, 30u);
    frame.runFor(200ms);
    const std::vector<xcb_window_t> children = display.children(parent);
    ASSERT_EQ(children.size(), 1u);
    int childWidth = 0, childHeight = 0;
    display.size(children[0], childWidth, childHeight);
    EXPECT_EQ(childWidth, width());
    EXPECT_EQ(childHeight, height());
    EXPECT_EQ(display.pixels(parent, width(), height()), expected);

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(frame.timer, nullptr);
    display.sync();
    EXPECT_TRUE(display.children(parent).empty());
    display.destroy(parent);
}

TEST_P(EditorView, WithoutARunLoopTheEditorServesItself) {
    const std::vector<std::uint32_t> expected = vst2Pixels(0.03f);
    ASSERT_FALSE(expected.empty());
    instance->controller->setParamNormalized(0, 0.03);
    const xcb_window_t parent = display.makeWindow(100, 100, width(), height());
    ASSERT_EQ(view->attached(parentArgument(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(display.pixels(parent, width(), height()), expected);
    view->removed();
    display.destroy(parent);
}

TEST_P(EditorView, AKnobDragReachesTheHostAsOneEditAndAHostChangeTurnsTheKnob) {
    const int left = 100, top = 200;
    const xcb_window_t parent = display.makeWindow(left, top, width(), height());
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parentArgument(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    instance->controller->setParamNormalized(0, 0.5);
    frame.runFor(100ms);
    const KnobPlace knob = firstKnob(GetParam());
    display.movePointer(left + knob.x, top + knob.y);
    frame.runFor(60ms);
    handler.heard.clear();
    display.button(1, true);
    for (int up = 1; up <= 10; ++up) display.movePointer(left + knob.x, top + knob.y - up);
    display.button(1, false);
    frame.runFor(200ms);

    ASSERT_GE(handler.heard.size(), 3u);
    EXPECT_EQ(handler.heard.front(), "begin 0");
    EXPECT_EQ(handler.heard.back(), "end 0");
    for (std::size_t i = 1; i + 1 < handler.heard.size(); ++i)
        EXPECT_EQ(handler.heard[i].rfind("perform 0 ", 0), 0u) << handler.heard[i];
    // Ten pixels at 0.005 each.
    EXPECT_NEAR(instance->controller->getParamNormalized(0), 0.55, 1e-4);

    // A host's change shows as the VST 2 editor shows that value.
    const std::vector<std::uint32_t> turned = vst2Pixels(0.9f);
    ASSERT_FALSE(turned.empty());
    instance->controller->setParamNormalized(0, 0.9);
    frame.runFor(150ms);
    EXPECT_EQ(display.pixels(parent, width(), height()), turned);
    view->removed();
    display.destroy(parent);
}

TEST_P(EditorView, TheViewCanGoMidGesture) {
    const int left = 100, top = 200;
    const xcb_window_t parent = display.makeWindow(left, top, width(), height());
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parentArgument(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.runFor(100ms);
    const KnobPlace knob = firstKnob(GetParam());
    display.movePointer(left + knob.x, top + knob.y);
    display.button(1, true);
    display.movePointer(left + knob.x, top + knob.y - 5);
    frame.runFor(100ms);
    EXPECT_EQ(view->removed(), kResultOk);
    display.button(1, false);
    display.sync();
    EXPECT_TRUE(display.children(parent).empty());
    // Gone with the view: a second removal has nothing to do, and a new
    // attachment works.
    EXPECT_EQ(view->removed(), kResultFalse);
    ASSERT_EQ(view->attached(parentArgument(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.runFor(100ms);
    EXPECT_EQ(display.children(parent).size(), 1u);
    view->removed();
    display.destroy(parent);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorView, testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
