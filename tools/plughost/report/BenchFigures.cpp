#include "BenchFigures.h"

#include <algorithm>

namespace {

constexpr double kNanosecondsPerSecond = 1e9;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

BenchFigures summarizeRuns(const std::vector<double>& nsPerFrame, double sampleRate) {
    BenchFigures figures;
    figures.nsPerFrame = nsPerFrame;
    figures.median = median(nsPerFrame);
    const auto [lowest, highest] = std::minmax_element(nsPerFrame.begin(), nsPerFrame.end());
    figures.min = *lowest;
    figures.max = *highest;
    figures.realtime = kNanosecondsPerSecond / (figures.median * sampleRate);
    return figures;
}
