// A plug-in's VST 3 binary, loaded through GetPluginFactory as hosts load
// it, driven by sequences of host calls decoded from the fuzzer's bytes:
// lifecycle steps in any order, blocks with any changes and transport, any
// state streams and controller values. Besides running clean under the
// sanitizers, a refused state must leave the state as it was, and a state
// the plug-in wrote must load back to the same bytes.
#include "FuzzInput.h"
#include "HostObjects.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vst3;

namespace {

constexpr int32 largestBlock = 512;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "VST 3 entry fuzzer: %s\n", what);
    std::abort();
}

const Vst3Module& module() {
    static const Vst3Module loaded(PLUGIN_BINARY);
    if (loaded.factory() == nullptr) fail(loaded.error().c_str());
    return loaded;
}

/// An index spread over a wider range, kept to 32 bits.
int32 scaled(std::int32_t index, std::int64_t factor) {
    return static_cast<int32>(std::clamp<std::int64_t>(index * factor, INT32_MIN, INT32_MAX));
}

void processBlock(Vst3Instance& instance, FuzzInput& input) {
    static std::vector<float> left(largestBlock, 0.25f), right(largestBlock, -0.25f);
    const std::uint8_t framesByte = input.byte();
    // Mostly real lengths up to the largest block; now and then none or fewer than none.
    const int32 frames = framesByte < 250 ? framesByte * largestBlock / 250 : 250 - framesByte;
    ChangeList changes;
    const std::uint8_t queueCount = input.byte() % 6;
    for (std::uint8_t q = 0; q < queueCount; ++q) {
        const auto id = static_cast<ParamID>(input.index());
        std::vector<Point> points;
        const std::uint8_t pointCount = input.byte() % 4;
        for (std::uint8_t p = 0; p < pointCount; ++p) points.push_back({scaled(input.index(), 37), input.edgyDouble()});
        changes.add(id, std::move(points));
    }
    ProcessContext context{};
    const bool withContext = input.byte() & 1;
    if (withContext) {
        context.state = input.raw<uint32>();
        context.tempo = input.edgyDouble();
        context.projectTimeSamples = input.raw<int64>();
        context.projectTimeMusic = input.edgyDouble();
        context.barPositionMusic = input.edgyDouble();
        context.timeSigNumerator = input.index();
        context.timeSigDenominator = input.index();
    }
    float* channels[2] = {left.data(), right.data()};
    float* none[2] = {nullptr, nullptr};
    const bool nullBuffers = input.byte() == 0xFF;
    ChangeList outputs;
    instance.process(nullBuffers ? none : channels, nullBuffers ? none : channels, frames, &changes,
                     withContext ? &context : nullptr, &outputs);
}

void loadState(Vst3Instance& instance, FuzzInput& input) {
    const std::size_t length = input.byte() * 4u;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < length; ++i) bytes.push_back(input.byte());
    const std::vector<std::uint8_t> before = instance.state();
    MemoryStream stream(std::move(bytes));
    stream.failReadAfter = input.byte() == 0xFF ? input.byte() : SIZE_MAX;
    if (instance.component->setState(&stream) != kResultOk && instance.state() != before)
        fail("a refused state changed the state");
}

void roundTripState(Vst3Instance& instance) {
    const std::vector<std::uint8_t> saved = instance.state();
    if (saved.empty()) fail("no state written");
    if (instance.setState(saved) != kResultOk) fail("the plug-in refused its own state");
    if (instance.state() != saved) fail("the plug-in's own state did not load back to the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Vst3Instance instance(*module().factory());
    if (!instance.created()) fail("no instance");
    while (!input.empty()) {
        const std::uint8_t action = input.byte() % 10;
        switch (action) {
            case 0:
                if (!instance.initialized) instance.initialized = instance.component->initialize(nullptr) == kResultOk;
                break;
            case 1: instance.component->setActive(input.byte() & 1); break;
            case 2: instance.processor->setProcessing(input.byte() & 1); break;
            case 3: {
                ProcessSetup setup{kRealtime, input.byte() & 1, scaled(input.index(), 64), input.edgyDouble()};
                instance.processor->setupProcessing(setup);
                break;
            }
            case 4: processBlock(instance, input); break;
            case 5: loadState(instance, input); break;
            case 6:
                if (instance.initialized) roundTripState(instance);
                break;
            case 7:
                instance.controller->setParamNormalized(static_cast<ParamID>(input.index()), input.edgyDouble());
                break;
            case 8: {
                String128 text{};
                instance.controller->getParamStringByValue(static_cast<ParamID>(input.index()), input.edgyDouble(),
                                                           text);
                break;
            }
            case 9:
                if (instance.initialized) {
                    instance.component->terminate();
                    instance.initialized = false;
                }
                break;
        }
    }
    return 0;
}
