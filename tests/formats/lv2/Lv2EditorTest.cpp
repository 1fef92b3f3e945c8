// Each bundle's editor as an LV2 host opens it on an X display: inside the
// host's window, through the plug-in instance, idled by the host. Its pixels
// are the other format's editor's, a knob drag reaches the host as port
// writes between touches, a port the host changes turns the knob, and opening
// and closing leave nothing behind.
#include "HostInterface.h"
#include "Lv2TestHost.h"
#include "Vst2Reference.h"
#include "X11TestHost.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr double rate = 44100.0;
constexpr std::uint32_t firstKnobPort = 4;

struct PluginCase {
    const char* name;
    const char* binary;
    const char* bundle;
    const char* uri;
    const char* vst2;
    std::uint32_t portCount;
    int knobX, knobY;  // the first knob's centre
    float firstDefault;
};

std::ostream& operator<<(std::ostream& out, const PluginCase& plugin) { return out << plugin.name; }

const PluginCase plugins[] = {
    {"Swirl", SWIRL_LV2, SWIRL_BUNDLE, "urn:velmora-tonal-works:swirl", SWIRL_LIBRARY, 13, 149, 48, 0.03f},
    {"Warden", WARDEN_LV2, WARDEN_BUNDLE, "urn:velmora-tonal-works:warden", WARDEN_LIBRARY, 8, 41, 41, 0.6f},
};

// A host of the plug-in and its editor, keeping what the editor tells it.
class EditorHost {
public:
    explicit EditorHost(const PluginCase& plugin) : controls(plugin.portCount, 0.0f) {
        // The knobs' ports start where the description puts them.
        const Lv2Bundle bundle(plugin.bundle, plugin.uri);
        const std::vector<Lv2Bundle::Port> ports = bundle.ports();
        for (std::uint32_t port = firstKnobPort; port < controls.size() && port < ports.size(); ++port)
            controls[port] = ports[port].defaultValue;
        library = dlopen(plugin.binary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        using PluginEntry = const LV2_Descriptor* (*)(std::uint32_t);
        using EditorEntry = const LV2UI_Descriptor* (*)(std::uint32_t);
        descriptor = reinterpret_cast<PluginEntry>(dlsym(library, "lv2_descriptor"))(0);
        const auto editorEntry = reinterpret_cast<EditorEntry>(dlsym(library, "lv2ui_descriptor"));
        if (editorEntry != nullptr) editorDescriptor = editorEntry(0);
        instance = descriptor->instantiate(descriptor, rate, plugin.bundle, nullptr);
        for (std::uint32_t port = firstKnobPort; port < controls.size(); ++port)
            descriptor->connect_port(instance, port, &controls[port]);
    }
    ~EditorHost() {
        close();
        if (instance != nullptr) descriptor->cleanup(instance);
        if (library != nullptr) dlclose(library);
    }
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    bool ready() const { return instance != nullptr && editorDescriptor != nullptr; }

    bool open(xcb_window_t parent) {
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
        const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, instance};
        const LV2_Feature touchFeature{LV2_UI__touch, &touch};
        const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&parentFeature, &instanceFeature, &touchFeature, &resizeFeature, nullptr};
        editor = editorDescriptor->instantiate(editorDescriptor, "", "", write, this, &widget, features);
        return editor != nullptr;
    }
    void close() {
        if (editor != nullptr) editorDescriptor->cleanup(editor);
        editor = nullptr;
    }

    void idleFor(std::chrono::milliseconds length) {
        const auto* idle =
            static_cast<const LV2UI_Idle_Interface*>(editorDescriptor->extension_data(LV2_UI__idleInterface));
        const auto end = std::chrono::steady_clock::now() + length;
        do {
            idle->idle(editor);
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < end);
    }

    /// What a host does when its value of a knob's port changes.
    void changePort(std::uint32_t port, float value) {
        controls[port] = value;
        descriptor->run(instance, 0);
        editorDescriptor->port_event(editor, port, sizeof value, 0, &value);
    }

    /// Plays blocks of a loud square wave through the plug-in.
    void play(int blocks) {
        constexpr std::uint32_t frames = 512;
        std::vector<float> left(frames), right(frames);
        for (std::uint32_t i = 0; i < frames; ++i) left[i] = right[i] = (i / 32) % 2 == 0 ? 0.9f : -0.9f;
        std::vector<float> outLeft(frames), outRight(frames);
        float* buffers[] = {left.data(), right.data(), outLeft.data(), outRight.data()};
        for (std::uint32_t port = 0; port < 4; ++port) descriptor->connect_port(instance, port, buffers[port]);
        for (int block = 0; block < blocks; ++block) descriptor->run(instance, frames);
        for (std::uint32_t port = 0; port < 4; ++port) descriptor->connect_port(instance, port, nullptr);
    }

    std::vector<std::string> heard;
    int width = 0, height = 0;
    /// The window the editor answered as its own, which hosts size and place.
    LV2UI_Widget widget = nullptr;

private:
    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                      const void* buffer) {
        auto* host = static_cast<EditorHost*>(controller);
        if (protocol != 0 || size != sizeof(float)) {
            host->heard.push_back("write of another kind");
            return;
        }
        const float value = *static_cast<const float*>(buffer);
        host->controls.at(port) = value;
        host->heard.push_back("write " + std::to_string(port) + " " + std::to_string(value));
    }
    static void touched(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
        static_cast<EditorHost*>(handle)->heard.push_back("touch " + std::to_string(port) + (grabbed ? " on" : " off"));
    }
    static int resized(LV2UI_Feature_Handle handle, int width, int height) {
        auto* host = static_cast<EditorHost*>(handle);
        host->width = width;
        host->height = height;
        return 0;
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    const LV2UI_Descriptor* editorDescriptor = nullptr;
    LV2_Handle instance = nullptr;
    LV2UI_Handle editor = nullptr;
    std::vector<float> controls;
    LV2UI_Touch touch{this, touched};
    LV2UI_Resize resize{this, resized};
};

class Lv2Editor : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected());
        ASSERT_TRUE(host.ready()) << GetParam().binary << " has no plug-in and editor";
    }

    /// The other format's editor in a window of its own at the same value of
    /// the first knob: what the LV2 editor must show.
    std::vector<std::uint32_t> otherFormatsPanel(float firstValue, int width, int height) {
        Vst2Reference reference(keptLibrary(GetParam().vst2), rate);
        reference.set(0, firstValue);
        const xcb_window_t parent = display.makeWindow(100, 400, width, height);
        reference.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
        const auto end = std::chrono::steady_clock::now() + 200ms;
        do {
            reference.dispatch(effEditIdle);
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < end);
        std::vector<std::uint32_t> pixels = display.pixels(parent, width, height);
        reference.dispatch(effEditClose);
        display.destroy(parent);
        return pixels;
    }

    X11TestHost display;
    EditorHost host{GetParam()};
};

TEST_P(Lv2Editor, TheManifestNamesTheEditorInTheSameBinary) {
    const Lv2Bundle bundle(GetParam().bundle, GetParam().uri);
    LilvUIs* editors = lilv_plugin_get_uis(bundle.plugin());
    ASSERT_EQ(lilv_uis_size(editors), 1u);
    const LilvUI* editor = lilv_uis_get(editors, lilv_uis_begin(editors));
    LilvNode* x11 = lilv_new_uri(bundle.world(), LV2_UI__X11UI);
    EXPECT_TRUE(lilv_ui_is_a(editor, x11));
    EXPECT_EQ(std::string(lilv_node_as_uri(lilv_ui_get_binary_uri(editor))),
              std::string(lilv_node_as_uri(lilv_plugin_get_library_uri(bundle.plugin()))));
    lilv_node_free(x11);
    lilv_uis_free(editors);
}

TEST_P(Lv2Editor, OpensInTheHostsWindowAtItsSizeWithTheOtherFormatsPixels) {
    const xcb_window_t parent = display.makeWindow(100, 100, 800, 120);
    ASSERT_TRUE(host.open(parent));
    host.idleFor(200ms);
    ASSERT_GT(host.width, 0);
    ASSERT_GT(host.height, 0);
    const std::vector<xcb_window_t> children = display.children(parent);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(host.widget), children[0]);
    int width = 0, height = 0;
    display.size(children[0], width, height);
    EXPECT_EQ(width, host.width);
    EXPECT_EQ(height, host.height);
    const std::vector<std::uint32_t> shown = display.pixels(children[0], width, height);
    EXPECT_EQ(shown, otherFormatsPanel(GetParam().firstDefault, width, height));

    host.close();
    display.sync();
    EXPECT_TRUE(display.children(parent).empty());
    display.destroy(parent);
}

TEST_P(Lv2Editor, AKnobDragReachesTheHostAsPortWritesBetweenTouches) {
    const int left = 100, top = 200;
    const xcb_window_t parent = display.makeWindow(left, top, 800, 120);
    ASSERT_TRUE(host.open(parent));
    host.idleFor(100ms);
    const int x = left + GetParam().knobX;
    const int y = top + GetParam().knobY;
    display.movePointer(x, y);
    host.idleFor(30ms);
    host.heard.clear();
    display.button(1, true);
    for (int up = 1; up <= 10; ++up) display.movePointer(x, y - up);
    display.button(1, false);
    host.idleFor(300ms);

    // Ten pixels at 0.005 each from the default: rising writes to the
    // knob's port, between the touch and its release.
    const std::string port = std::to_string(firstKnobPort);
    ASSERT_GE(host.heard.size(), 3u) << ::testing::PrintToString(host.heard);
    EXPECT_EQ(host.heard.front(), "touch " + port + " on");
    float written = GetParam().firstDefault;
    const std::string writePrefix = "write " + port + " ";
    for (std::size_t i = 1; i + 1 < host.heard.size(); ++i) {
        ASSERT_EQ(host.heard[i].rfind(writePrefix, 0), 0u) << host.heard[i];
        const float value = std::stof(host.heard[i].substr(writePrefix.size()));
        EXPECT_GT(value, written);
        written = value;
    }
    EXPECT_NEAR(written, GetParam().firstDefault + 10 * 0.005f, 1e-5f);
    EXPECT_EQ(host.heard.back(), "touch " + port + " off");

    host.close();
    display.destroy(parent);
}

TEST_P(Lv2Editor, APortTheHostChangesTurnsTheKnob) {
    const xcb_window_t parent = display.makeWindow(100, 100, 800, 120);
    ASSERT_TRUE(host.open(parent));
    host.idleFor(100ms);
    const xcb_window_t panel = display.children(parent).at(0);
    host.changePort(firstKnobPort, 1.0f);
    host.idleFor(150ms);
    EXPECT_EQ(display.pixels(panel, host.width, host.height), otherFormatsPanel(1.0f, host.width, host.height));
    // The editor's own change does not come back to the host as a write.
    EXPECT_TRUE(host.heard.empty()) << ::testing::PrintToString(host.heard);

    host.close();
    display.destroy(parent);
}

TEST_P(Lv2Editor, WardensMeterMovesWhileAudioPlays) {
    if (std::string(GetParam().name) != "Warden") GTEST_SKIP() << "only Warden has a meter";
    const xcb_window_t parent = display.makeWindow(100, 100, 800, 120);
    ASSERT_TRUE(host.open(parent));
    host.idleFor(100ms);
    const xcb_window_t panel = display.children(parent).at(0);
    const std::vector<std::uint32_t> silent = display.pixels(panel, host.width, host.height);
    host.play(40);
    host.idleFor(150ms);
    const std::vector<std::uint32_t> playing = display.pixels(panel, host.width, host.height);
    EXPECT_NE(playing, silent);
    // Only the meter moved: the knobs' ports are where they were.
    EXPECT_TRUE(host.heard.empty()) << ::testing::PrintToString(host.heard);

    host.close();
    display.destroy(parent);
}

TEST_P(Lv2Editor, OpeningAndClosingLeaveNothingBehind) {
    const xcb_window_t parent = display.makeWindow(100, 100, 800, 120);
    // A first round brings up what stays for the process: the display
    // connection's library and the like.
    ASSERT_TRUE(host.open(parent));
    host.idleFor(50ms);
    host.close();
    const int threads = settledThreadCount();
    const int files = openFileCount();
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(host.open(parent));
        host.idleFor(50ms);
        host.close();
    }
    display.sync();
    EXPECT_TRUE(display.children(parent).empty());
    EXPECT_EQ(settledThreadCount(), threads);
    EXPECT_EQ(openFileCount(), files);
    display.destroy(parent);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, Lv2Editor, ::testing::ValuesIn(plugins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
