// `plughost bench` output, as a table for people and as JSON for programs.
#pragma once

#include "BenchFigures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BenchEntry {
    /// The library as given on the command line.
    std::string plugin;
    BenchFigures figures;
};

/// The bare chain PLUGIN was timed beside, and PLUGIN's cost as a multiple
/// of it, run by run.
struct BenchFloor {
    /// The chain's name, as given to --floor.
    std::string name;
    BenchFigures figures;
    /// Each run's PLUGIN time over the chain's time in the same round, in run
    /// order, and their median, fastest and slowest.
    std::vector<double> ratios;
    double ratioMedian = 0.0;
    double ratioMin = 0.0;
    double ratioMax = 0.0;
};

/// The floor figures from the chain's runs and PLUGIN's runs of the same rounds.
BenchFloor summarizeFloor(const std::string& name, const std::vector<double>& floorNsPerFrame,
                          const std::vector<double>& pluginNsPerFrame, double sampleRate);

struct BenchReport {
    std::string signal;
    int sampleRate = 44100;
    std::int32_t blockSize = 512;
    int runs = 0;
    /// Seconds of timed audio per run.
    double seconds = 0.0;
    /// PLUGIN, then the one it is compared with, if any.
    std::vector<BenchEntry> entries;
    /// PLUGIN's floor, with --floor.
    std::optional<BenchFloor> floor;

    /// The first entry's median over the second's; only with two entries.
    double ratio() const { return entries.at(0).figures.median / entries.at(1).figures.median; }
};

std::string benchText(const BenchReport& report);
std::string benchJson(const BenchReport& report);
