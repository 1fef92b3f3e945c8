// Samples per second of the soft clipper alone, every sample in the knee: the
// plain curve on std::tanh, one sample at a time, against the vectorised one
// the core runs, two samples at a time.
#include "PlainSoftClip.h"
#include "SoftClipper.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t kSamples = 1024;

/// Both signs, spread over the knee up to where its result is 1.
std::vector<double> kneeSamples() {
    std::vector<double> samples(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) {
        const double y = 0.7 + 5.0 * static_cast<double>((i * 397) % kSamples) / kSamples;
        samples[i] = i % 2 == 0 ? y : -y;
    }
    return samples;
}

void setRate(benchmark::State& state) {
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSamples), benchmark::Counter::kIsRate);
    state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations() * kSamples),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void clipPlain(benchmark::State& state) {
    const std::vector<double> samples = kneeSamples();
    std::vector<float> out(kSamples);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSamples; ++i) out[i] = reference::softClip(samples[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void clipVectorised(benchmark::State& state) {
    const std::vector<double> samples = kneeSamples();
    std::vector<float> out(kSamples);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSamples; i += 2) {
            const softclipper::Pair clipped = softclipper::clip(softclipper::Pair{samples[i], samples[i + 1]});
            out[i] = static_cast<float>(clipped[0]);
            out[i + 1] = static_cast<float>(clipped[1]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setRate(state);
}

BENCHMARK(clipPlain);
BENCHMARK(clipVectorised);

}  // namespace
