// One block through each plug-in's LV2 binary against the same block through
// its library of the other format, at the same settings: the LV2 path's
// extra is reading the knob ports, the time input (a position every block,
// as hosts send one while playing) and writing the meter.
#include "AtomSequence.h"
#include "HostInterface.h"
#include "PluginLibrary.h"
#include "SwirlParameters.h"
#include "TestSignals.h"
#include "UridMap.h"
#include "WardenParameters.h"

#include <benchmark/benchmark.h>

#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double rate = 44100.0;
constexpr std::uint32_t block = 512;
constexpr double tempo = 120.0;

struct Setup {
    const char* vst2;
    const char* lv2;
    std::vector<float> values;
    bool followsTime;
};

const Setup swirl{SWIRL_LIBRARY, SWIRL_LV2, {0.03f, 0.4f, 0.7f, 0.8f, 0.0f, 0.6f, 0.9f, 1.0f}, true};
const Setup warden{WARDEN_LIBRARY, WARDEN_LV2, {0.2f, 0.05f, 0.3f, 0.0f}, false};

struct Signal {
    std::vector<float> left = noise(block, 3u, 0.8f), right = noise(block, 4u, 0.8f);
    std::vector<float> outLeft = std::vector<float>(block), outRight = std::vector<float>(block);
};

VstTimeInfo timeInfo;

std::intptr_t VT_CALLBACK answer(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime) return reinterpret_cast<std::intptr_t>(&timeInfo);
    return 0;
}

void vst2Path(benchmark::State& state, const Setup& setup) {
    const PluginLibrary library(setup.vst2);
    AEffect* effect = library.createEffect(answer);
    if (effect == nullptr) throw std::runtime_error(library.error());
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    for (std::size_t i = 0; i < setup.values.size(); ++i)
        effect->setParameter(effect, static_cast<std::int32_t>(i), setup.values[i]);
    Signal signal;
    float* inputs[2] = {signal.left.data(), signal.right.data()};
    float* outputs[2] = {signal.outLeft.data(), signal.outRight.data()};
    double position = 0.0;
    for (auto _ : state) {
        timeInfo = VstTimeInfo{};
        timeInfo.samplePos = position;
        timeInfo.sampleRate = rate;
        timeInfo.tempo = tempo;
        timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
        effect->processReplacing(effect, inputs, outputs, block);
        position += block;
        benchmark::DoNotOptimize(signal.outLeft.data());
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

LV2_Atom_Long* positionFrame(AtomSequence& time, LV2_URID frameKey) {
    auto* object = reinterpret_cast<LV2_Atom_Object*>(&time.firstEvent()->body);
    LV2_ATOM_OBJECT_FOREACH (object, property) {
        if (property->key == frameKey) return reinterpret_cast<LV2_Atom_Long*>(&property->value);
    }
    throw std::runtime_error("the position has no frame");
}

void lv2Path(benchmark::State& state, const Setup& setup) {
    void* library = dlopen(setup.lv2, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(dlerror());
    using Entry = const LV2_Descriptor* (*)(std::uint32_t);
    const LV2_Descriptor* descriptor = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"))(0);
    UridMap urids;
    const LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LV2_Handle instance = descriptor->instantiate(descriptor, rate, "", features);
    Signal signal;
    descriptor->connect_port(instance, 0, signal.left.data());
    descriptor->connect_port(instance, 1, signal.right.data());
    descriptor->connect_port(instance, 2, signal.outLeft.data());
    descriptor->connect_port(instance, 3, signal.outRight.data());
    std::vector<float> knobs = setup.values;
    for (std::uint32_t i = 0; i < knobs.size(); ++i) descriptor->connect_port(instance, 4 + i, &knobs[i]);
    // A host writes the position once and moves its frame on each block, as
    // the other format's host fills in its time record.
    AtomSequence time(urids);
    time.addPosition(0, positionFields(0.0, tempo, true));
    LV2_Atom_Long* frame = positionFrame(time, urids.map(LV2_TIME__frame));
    if (setup.followsTime) descriptor->connect_port(instance, 4 + static_cast<std::uint32_t>(knobs.size()), time.sequence());
    std::int64_t position = 0;
    for (auto _ : state) {
        frame->body = position;
        descriptor->run(instance, block);
        position += block;
        benchmark::DoNotOptimize(signal.outLeft.data());
    }
    descriptor->cleanup(instance);
    dlclose(library);
}

BENCHMARK_CAPTURE(vst2Path, Swirl, swirl);
BENCHMARK_CAPTURE(lv2Path, Swirl, swirl);
BENCHMARK_CAPTURE(vst2Path, Warden, warden);
BENCHMARK_CAPTURE(lv2Path, Warden, warden);

}  // namespace

BENCHMARK_MAIN();
