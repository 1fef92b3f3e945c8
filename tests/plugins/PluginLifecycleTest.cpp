// A host that loads and unloads the plug-ins over and over: each round loads
// the library, creates an effect, opens its editor and turns a knob, renders,
// closes the editor and the effect and unloads the library. Nothing may stay
// behind: no window, no window class, and (under LeakSanitizer, which checks
// the whole process at its end) no memory.
#include "FakeHost.h"
#include "HostSide.h"
#include "PluginLibrary.h"

#include <vtplatform/PlatformHost.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int rounds = 100;

struct Library {
    const char* name;
    const char* file;
    // The middle of the first knob, in the panel's client area.
    int knobX;
    int knobY;
};

class PluginLifecycle : public ::testing::TestWithParam<Library> {};

void oneRound(const Library& plugin) {
    PluginLibrary library(plugin.file);
    ASSERT_TRUE(library.loaded()) << plugin.file << " is " << library.error();
    FakeHost host;
    const HostSide effect{library.createEffect(FakeHost::callback())};
    ASSERT_NE(effect.effect, nullptr);
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect.dispatch(effSetBlockSize, 0, 256);
    effect.dispatch(effMainsChanged, 0, 1);

    HWND parent = vtplatform::createHostWindow(800, 100);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, 0, parent), 1);
    vtplatform::runPostedMessages();
    const float before = effect.get(0);
    vtplatform::deliverMouse(WM_LBUTTONDOWN, plugin.knobX, plugin.knobY);
    for (int up = 1; up <= 20; ++up) vtplatform::deliverMouse(WM_MOUSEMOVE, plugin.knobX, plugin.knobY - up);
    vtplatform::deliverMouse(WM_LBUTTONUP, plugin.knobX, plugin.knobY - 20);
    EXPECT_GT(effect.get(0), before);
    for (std::int32_t i = 0; i < effect.effect->numParams; ++i) effect.set(i, 0.5f);

    for (int block = 0; block < 4; ++block) {
        std::vector<float> left(256, 0.25f), right(256, -0.25f);
        effect.process(left, right);
    }
    vtplatform::runPostedMessages();
    effect.dispatch(effEditClose);
    effect.dispatch(effMainsChanged, 0, 0);
    effect.close();
    DestroyWindow(parent);
    vtplatform::runPostedMessages();
}

TEST_P(PluginLifecycle, AHundredRoundsLeaveNoWindowAndNoWindowClass) {
    const int windowsBefore = vtplatform::windowCount();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        oneRound(GetParam());
        ASSERT_EQ(vtplatform::registeredClassCount(), 0);
        ASSERT_EQ(vtplatform::windowCount(), windowsBefore);
    }
}

const Library libraries[] = {{"Swirl", SWIRL_LIBRARY, 149, 48}, {"Warden", WARDEN_LIBRARY, 41, 41}};
INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginLifecycle, ::testing::ValuesIn(libraries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
