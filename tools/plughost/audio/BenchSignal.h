// The signals bench plays through a plug-in, made in memory before any timing:
// a mix of a few sines and a little noise, quiet, loud, or loud and then silent.
#pragma once

#include "StereoSignal.h"

#include <string>
#include <vector>

enum class BenchSignalKind {
    /// Peaks at kQuietPeakDb: well under a limiter's threshold.
    quiet,
    /// Peaks at kLoudPeakDb: over full scale, so a limiter and a clipper work all the time.
    loud,
    /// A second of the loud signal, then silence, in which feedback and
    /// smoothing decay towards zero through ever smaller numbers.
    silenceAfterLoud,
};

inline constexpr double kQuietPeakDb = -30.0;
inline constexpr double kLoudPeakDb = 6.0;
inline constexpr double kLoudLeadSeconds = 1.0;

/// One run's audio: the lead is played before the timed part and not timed.
struct BenchSignal {
    StereoSignal lead;
    StereoSignal timed;
};

/// The names of --signal, in the order of BenchSignalKind.
const std::vector<std::string>& benchSignalNames();

/// The kind a name of benchSignalNames() stands for; throws HostError for another text.
BenchSignalKind benchSignalKind(const std::string& name);

/// A run's signal whose timed part lasts `seconds`.
BenchSignal makeBenchSignal(BenchSignalKind kind, int sampleRate, double seconds);
