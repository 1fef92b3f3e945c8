#include "BenchSignal.h"

#include "FixedNoise.h"
#include "HostError.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A sine at a level in each channel. The frequencies share no simple ratio,
// so the mix never repeats within a run and its level keeps moving.
struct Partial {
    double frequency;
    double left;
    double right;
};

constexpr Partial kPartials[] = {
    {110.0, 0.8, 0.5},
    {277.2, 0.4, 0.7},
    {1234.5, 0.3, 0.2},
    {3520.0, 0.1, 0.15},
};
constexpr double kNoiseLevel = 0.05;

StereoSignal makeMix(int sampleRate, double seconds, double peakDb) {
    StereoSignal s;
    s.sampleRate = sampleRate;
    s.resize(static_cast<std::size_t>(std::llround(seconds * sampleRate)));
    FixedNoise noise;
    double largest = 0.0;
    std::vector<double> left(s.frames()), right(s.frames());
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        for (const Partial& p : kPartials) {
            const double v = std::sin(kTwoPi * p.frequency * t);
            left[i] += p.left * v;
            right[i] += p.right * v;
        }
        left[i] += kNoiseLevel * noise.next();
        right[i] += kNoiseLevel * noise.next();
        largest = std::max({largest, std::fabs(left[i]), std::fabs(right[i])});
    }
    const double gain = std::pow(10.0, peakDb / 20.0) / largest;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        s.left[i] = static_cast<float>(left[i] * gain);
        s.right[i] = static_cast<float>(right[i] * gain);
    }
    return s;
}

StereoSignal makeSilence(int sampleRate, double seconds) {
    StereoSignal s;
    s.sampleRate = sampleRate;
    s.resize(static_cast<std::size_t>(std::llround(seconds * sampleRate)));
    return s;
}

}  // namespace

const std::vector<std::string>& benchSignalNames() {
    static const std::vector<std::string> names = {"quiet", "loud", "silence-after-loud"};
    return names;
}

BenchSignalKind benchSignalKind(const std::string& name) {
    const auto& names = benchSignalNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        throw HostError(ExitCode::badOption, "--signal " + name + ": the signals are quiet, loud and silence-after-loud");
    return static_cast<BenchSignalKind>(found - names.begin());
}

BenchSignal makeBenchSignal(BenchSignalKind kind, int sampleRate, double seconds) {
    BenchSignal signal;
    signal.lead.sampleRate = sampleRate;
    switch (kind) {
        case BenchSignalKind::quiet:
            signal.timed = makeMix(sampleRate, seconds, kQuietPeakDb);
            break;
        case BenchSignalKind::loud:
            signal.timed = makeMix(sampleRate, seconds, kLoudPeakDb);
            break;
        case BenchSignalKind::silenceAfterLoud:
            signal.lead = makeMix(sampleRate, kLoudLeadSeconds, kLoudPeakDb);
            signal.timed = makeSilence(sampleRate, seconds);
            break;
    }
    return signal;
}
