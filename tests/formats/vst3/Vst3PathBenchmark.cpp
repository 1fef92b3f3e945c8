// The cost of the VST 3 path beside the VST 2 path on the same block: each
// plug-in's two builds, loaded as hosts load them, render the same 512-frame
// block of noise at the same settings. The VST 3 block carries a process
// context and an empty change list, as hosts send them.
#include "HostObjects.h"
#include "PluginCases.h"
#include "TestSignals.h"
#include "Vst2Reference.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <benchmark/benchmark.h>

using namespace vst3;

namespace {

constexpr double rate = 44100.0;
constexpr std::size_t blockLength = 512;

const PluginCase& pluginCase(std::int64_t index) { return pluginCases()[static_cast<std::size_t>(index)]; }

void vst2Path(benchmark::State& state) {
    const PluginCase& plugin = pluginCase(state.range(0));
    state.SetLabel(plugin.name);
    PluginLibrary library(plugin.vst2Library);
    Vst2Reference reference(library, rate, blockLength);
    if (!reference.created()) {
        state.SkipWithError("the VST 2 build did not load");
        return;
    }
    for (const auto& [index, value] : plugin.settings) reference.set(index, value);
    VstTimeInfo time{};
    time.sampleRate = rate;
    time.tempo = 120.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid | kVstTransportPlaying;
    reference.time = time;
    std::vector<float> left = noise(blockLength, 11u, 0.5f), right = noise(blockLength, 23u, 0.5f);
    std::vector<float> outLeft(blockLength), outRight(blockLength);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state) {
        reference.process(inputs, outputs, blockLength);
        benchmark::DoNotOptimize(outLeft.data());
        reference.time->samplePos += blockLength;
    }
}

void vst3Path(benchmark::State& state) {
    const PluginCase& plugin = pluginCase(state.range(0));
    state.SetLabel(plugin.name);
    Vst3Module module(plugin.vst3Binary);
    if (module.factory() == nullptr) {
        state.SkipWithError(module.error().c_str());
        return;
    }
    Vst3Instance instance(*module.factory());
    if (!instance.created() || !instance.start(rate, blockLength)) {
        state.SkipWithError("the VST 3 binary did not start");
        return;
    }
    for (const auto& [index, value] : plugin.settings)
        instance.controller->setParamNormalized(static_cast<ParamID>(index), value);
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid | ProcessContext::kPlaying;
    context.sampleRate = rate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    std::vector<float> left = noise(blockLength, 11u, 0.5f), right = noise(blockLength, 23u, 0.5f);
    std::vector<float> outLeft(blockLength), outRight(blockLength);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ChangeList changes;
    ChangeList outputChanges;
    for (auto _ : state) {
        outputChanges.queues.clear();
        instance.process(inputs, outputs, blockLength, &changes, &context, &outputChanges);
        benchmark::DoNotOptimize(outLeft.data());
        context.projectTimeSamples += blockLength;
    }
}

// Swirl then Warden, each path beside the other.
BENCHMARK(vst2Path)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(vst3Path)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
