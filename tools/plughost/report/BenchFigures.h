// What bench reports for one plug-in: the cost of its timed runs in
// nanoseconds per frame, and how much faster than real time that is.
#pragma once

#include <vector>

struct BenchFigures {
    /// Each run's processing time divided by its frames, in run order.
    std::vector<double> nsPerFrame;
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
    /// Seconds of audio processed per second of processing, at the median:
    /// 1e9 / (median × sample rate).
    double realtime = 0.0;
};

/// The figures of the runs (at least one) at the sample rate. The median of
/// an even count is the mean of the middle two.
BenchFigures summarizeRuns(const std::vector<double>& nsPerFrame, double sampleRate);
