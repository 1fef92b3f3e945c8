// The whole effect's audio call as a host makes it, on a signal that moves the
// meter by several tenths every few blocks: with the panel closed, and with it
// open in a host window whose own thread runs its messages and draws the
// meter. The open panel's share of the audio call is the meter's bookkeeping
// and the posted redraw request; the drawing itself runs on the window's thread.
#include "FakeHost.h"
#include "GuiDriver.h"
#include "ModuleInstance.h"
#include "PluginLibrary.h"
#include "WardenEffect.h"
#include "WardenParameters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPanelWidth = 416;
constexpr int kPanelHeight = 82;
constexpr std::int32_t kBlock = 512;
// Loud and quiet passages of this many blocks each; with 1 ms attack and
// release the gain, and so the meter, swings across most tenths at each change.
constexpr std::size_t kBlocksPerPassage = 2;
constexpr std::size_t kPassages = 16;
// A host's window thread runs its messages about this often.
constexpr auto kMessageInterval = std::chrono::milliseconds(5);

/// A host window on a thread of its own with the effect's panel open in it,
/// running the thread's messages until destroyed.
class OpenPanel {
public:
    explicit OpenPanel(AEffect* record) : thread([this, record] { run(record); }) {
        while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~OpenPanel() {
        stop.store(true);
        thread.join();
    }
    OpenPanel(const OpenPanel&) = delete;
    OpenPanel& operator=(const OpenPanel&) = delete;

    int messagesRun() const { return messages.load(); }

private:
    void run(AEffect* record) {
        HWND parent = gui::createParentWindow(kPanelWidth, kPanelHeight);
        record->dispatcher(record, effEditOpen, 0, 0, parent, 0.0f);
        gui::runMessages();
        open.store(true);
        while (!stop.load()) {
            messages.fetch_add(gui::runMessages());
            std::this_thread::sleep_for(kMessageInterval);
        }
        record->dispatcher(record, effEditClose, 0, 0, nullptr, 0.0f);
        gui::runMessages();
        gui::destroyParentWindow(parent);
    }

    std::atomic<bool> open{false};
    std::atomic<bool> stop{false};
    std::atomic<int> messages{0};
    std::thread thread;
};

void audioCall(benchmark::State& state, bool panelOpen) {
    FakeHost host;
    PluginLibrary pictures(WARDEN_LIBRARY);
    if (!pictures.loaded()) {
        state.SkipWithError("the plug-in library for the panel's pictures did not load");
        return;
    }
    moduleInstance = static_cast<HINSTANCE>(pictures.moduleHandle());
    {
        WardenEffect effect(FakeHost::callback());
        AEffect* record = effect.getEffectRecord();
        record->setParameter(record, warden::attack, 0.0f);
        record->setParameter(record, warden::release, 0.0f);

        const std::size_t blockFrames = static_cast<std::size_t>(kBlock);
        const std::size_t length = blockFrames * kBlocksPerPassage * kPassages;
        std::vector<float> inLeft(length), inRight(length), outLeft(length), outRight(length);
        for (std::size_t i = 0; i < length; ++i) {
            const float level = (i / (blockFrames * kBlocksPerPassage)) % 2 == 0 ? 2.0f : 0.05f;
            inLeft[i] = level * std::sin(0.0627f * static_cast<float>(i));
            inRight[i] = level * std::sin(0.0411f * static_cast<float>(i) + 1.0f);
        }

        std::unique_ptr<OpenPanel> panel;
        if (panelOpen) panel = std::make_unique<OpenPanel>(record);
        std::size_t offset = 0;
        std::int64_t meterChanges = 0;
        float meter = record->getParameter(record, warden::meter);
        for (auto _ : state) {
            float* inputs[2] = {inLeft.data() + offset, inRight.data() + offset};
            float* outputs[2] = {outLeft.data() + offset, outRight.data() + offset};
            record->processReplacing(record, inputs, outputs, kBlock);
            benchmark::ClobberMemory();
            const float now = record->getParameter(record, warden::meter);
            meterChanges += now != meter;
            meter = now;
            offset = (offset + blockFrames) % length;
        }
        state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                                                        benchmark::Counter::kIsRate);
        state.counters["ns/frame"] = benchmark::Counter(
            static_cast<double>(state.iterations() * kBlock), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["meter moves/block"] =
            static_cast<double>(meterChanges) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        if (panel) state.counters["window messages"] = panel->messagesRun();
        panel.reset();
    }
    moduleInstance = nullptr;
}

void panelClosed(benchmark::State& state) { audioCall(state, false); }
void panelOpen(benchmark::State& state) { audioCall(state, true); }

BENCHMARK(panelClosed);
BENCHMARK(panelOpen);

}  // namespace

BENCHMARK_MAIN();
