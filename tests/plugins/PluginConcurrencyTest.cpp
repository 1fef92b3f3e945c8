// Hosts call a plug-in from several threads at once: while audio threads
// render blocks without pause, a host thread sets parameters, switches
// programs and loads chunks, and the user-interface thread drags knobs in the
// open editors, paints them and runs the redraws that other threads post.
// Two instances of each plug-in run side by side for a few seconds; built with
// ThreadSanitizer, this test shows any unsynchronised access.
#include "HostSide.h"
#include "PluginLibrary.h"

#include <vtplatform/PlatformHost.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto runTime = std::chrono::seconds(2);
constexpr std::int32_t blockFrames = 256;
constexpr int instances = 2;
constexpr int hostWindowWidth = 800;
constexpr int hostWindowHeight = 100;

// The host's answers never change while the threads run, so the callback
// reads nothing that another thread writes.
VstTimeInfo playing() {
    VstTimeInfo time{};
    time.sampleRate = 44100.0;
    time.tempo = 132.0;
    time.flags = kVstTransportPlaying | kVstTempoValid;
    return time;
}
const VstTimeInfo timeInfo = playing();

std::intptr_t VT_CALLBACK hostCallback(AEffect* /*effect*/, std::int32_t opcode, std::int32_t /*index*/,
                                       std::intptr_t /*value*/, void* /*ptr*/, float /*opt*/) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime) return reinterpret_cast<std::intptr_t>(&timeInfo);
    return 0;
}

struct Library {
    const char* name;
    const char* file;
    // The middle of each knob, in the panel's client area.
    std::vector<POINT> knobs;
};

class PluginConcurrency : public ::testing::TestWithParam<Library> {};

void renderUntil(const HostSide effect, const std::atomic<bool>& stop, std::atomic<long>& blocks) {
    std::vector<float> left(blockFrames), right(blockFrames), outLeft(blockFrames), outRight(blockFrames);
    long done = 0;
    while (!stop.load()) {
        for (std::int32_t i = 0; i < blockFrames; ++i) {
            left[i] = 0.8f * std::sin(static_cast<float>(done * blockFrames + i) * 0.01f);
            right[i] = -left[i];
        }
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        effect.effect->processReplacing(effect.effect, inputs, outputs, blockFrames);
        ++done;
    }
    blocks += done;
}

using Chunks = std::array<std::vector<unsigned char>, instances>;

void changeStateUntil(const std::array<HostSide, instances>& effects, const Chunks& savedBanks,
                      const Chunks& savedPrograms, const std::atomic<bool>& stop, std::atomic<long>& changes) {
    long done = 0;
    std::uint32_t noise = 1;
    // Chunks saved before the threads started, loaded again and again. A
    // chunk is the plug-in's live memory, which the host reads itself, so
    // reading one here while other threads change values would be the host's
    // race, not the plug-in's.
    std::array<std::vector<unsigned char>, instances> banks, programs;
    for (int n = 0; n < instances; ++n) {
        banks[n] = savedBanks[n];
        programs[n] = savedPrograms[n];
    }
    while (!stop.load()) {
        for (int n = 0; n < instances; ++n) {
            const HostSide& effect = effects[n];
            noise = noise * 1664525u + 1013904223u;
            const auto index = static_cast<std::int32_t>(noise % static_cast<std::uint32_t>(effect.effect->numParams));
            effect.set(index, static_cast<float>(noise >> 8) / 16777216.0f);
            static_cast<void>(effect.get(index));
            effect.dispatch(effSetProgram, 0, static_cast<std::intptr_t>((noise >> 4) % 3));
            if (done % 16 == 0) {
                effect.load(banks[n], false);
                effect.load(programs[n], true);
            }
        }
        ++done;
        std::this_thread::yield();
    }
    changes += done;
}

/// The user-interface thread: opens every editor, then drags its knobs one
/// after another, paints, and runs what other threads post, until stopped.
void useEditorsUntil(const std::array<HostSide, instances>& effects, const Library& plugin,
                     std::atomic<bool>& editorsOpen, const std::atomic<bool>& stop, std::atomic<long>& drags) {
    std::array<HWND, instances> parents{};
    for (int n = 0; n < instances; ++n) {
        parents[n] = vtplatform::createHostWindow(hostWindowWidth, hostWindowHeight);
        vtplatform::setWindowScreenPosition(parents[n], 0, n * hostWindowHeight);
        EXPECT_EQ(effects[n].dispatch(effEditOpen, 0, 0, parents[n]), 1);
    }
    editorsOpen = true;
    long done = 0;
    while (!stop.load()) {
        for (int n = 0; n < instances; ++n) {
            const POINT knob = plugin.knobs[static_cast<std::size_t>(done) % plugin.knobs.size()];
            const int x = knob.x;
            const int y = knob.y + n * hostWindowHeight;
            const int direction = done % 2 == 0 ? -1 : 1;
            vtplatform::deliverMouse(WM_LBUTTONDOWN, x, y);
            for (int step = 1; step <= 12; ++step) vtplatform::deliverMouse(WM_MOUSEMOVE, x, y + direction * step);
            // The panel holds the capture while a knob is dragged.
            if (HWND panel = GetCapture(); panel != nullptr) {
                InvalidateRect(panel, nullptr, FALSE);
                UpdateWindow(panel);
            }
            vtplatform::deliverMouse(WM_LBUTTONUP, x, y + direction * 12);
            vtplatform::runPostedMessages();
        }
        ++done;
    }
    for (int n = 0; n < instances; ++n) {
        effects[n].dispatch(effEditClose);
        DestroyWindow(parents[n]);
    }
    vtplatform::runPostedMessages();
    drags += done;
}

TEST_P(PluginConcurrency, AudioHostAndEditorThreadsRunTogether) {
    PluginLibrary library(GetParam().file);
    ASSERT_TRUE(library.loaded()) << GetParam().file << " is " << library.error();
    std::array<HostSide, instances> effects{};
    for (HostSide& effect : effects) {
        effect.effect = library.createEffect(hostCallback);
        ASSERT_NE(effect.effect, nullptr);
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect.dispatch(effSetBlockSize, 0, blockFrames);
        effect.dispatch(effMainsChanged, 0, 1);
    }

    Chunks banks, programs;
    for (int n = 0; n < instances; ++n) {
        banks[n] = effects[n].chunk(false);
        programs[n] = effects[n].chunk(true);
    }

    std::atomic<bool> editorsOpen{false};
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0}, changes{0}, drags{0};
    std::thread editor(useEditorsUntil, std::cref(effects), std::cref(GetParam()), std::ref(editorsOpen),
                       std::cref(stop), std::ref(drags));
    while (!editorsOpen.load()) std::this_thread::yield();
    std::vector<std::thread> audio;
    for (const HostSide& effect : effects) audio.emplace_back(renderUntil, effect, std::cref(stop), std::ref(blocks));
    std::thread host(changeStateUntil, std::cref(effects), std::cref(banks), std::cref(programs), std::cref(stop),
                     std::ref(changes));

    std::this_thread::sleep_for(runTime);
    stop = true;
    for (std::thread& thread : audio) thread.join();
    host.join();
    editor.join();
    for (const HostSide& effect : effects) effect.close();

    // Every thread got round many times: the test ran what it claims to.
    EXPECT_GT(blocks.load(), 10);
    EXPECT_GT(changes.load(), 10);
    EXPECT_GT(drags.load(), 10);
    EXPECT_EQ(vtplatform::registeredClassCount(), 0);
}

const Library libraries[] = {
    {"Swirl", SWIRL_LIBRARY, {{149, 48}, {198, 48}, {246, 48}, {295, 48}, {344, 48}, {439, 48}, {488, 48}, {537, 48}}},
    {"Warden", WARDEN_LIBRARY, {{41, 41}, {82, 41}, {123, 41}}},
};
INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginConcurrency, ::testing::ValuesIn(libraries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
