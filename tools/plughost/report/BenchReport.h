// `plughost bench` output, as a table for people and as JSON for programs.
#pragma once

#include "BenchFigures.h"

#include <cstdint>
#include <string>
#include <vector>

struct BenchEntry {
    /// The library as given on the command line.
    std::string plugin;
    BenchFigures figures;
};

struct BenchReport {
    std::string signal;
    int sampleRate = 44100;
    std::int32_t blockSize = 512;
    int runs = 0;
    /// Seconds of timed audio per run.
    double seconds = 0.0;
    /// PLUGIN, then the one it is compared with, if any.
    std::vector<BenchEntry> entries;

    /// The first entry's median over the second's; only with two entries.
    double ratio() const { return entries.at(0).figures.median / entries.at(1).figures.median; }
};

std::string benchText(const BenchReport& report);
std::string benchJson(const BenchReport& report);
