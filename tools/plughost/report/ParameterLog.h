// A record of chosen parameters after every block of a render, as CSV: for
// plug-ins that show a meter through a parameter, it is the meter over time.
#pragma once

#include "Effect.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// Parses INDEX[,INDEX...]; throws HostError naming the option on a bad text.
std::vector<std::int32_t> parseParameterList(const std::string& text, const std::string& option);

class ParameterLog {
public:
    /// Creates the file and writes its header line, "seconds" and each index;
    /// throws HostError when the file cannot be written.
    ParameterLog(const std::string& path, std::vector<std::int32_t> indices, double sampleRate);
    ~ParameterLog();

    ParameterLog(const ParameterLog&) = delete;
    ParameterLog& operator=(const ParameterLog&) = delete;

    /// One line: the end of the block just processed in seconds, then the
    /// value the effect answers for each index now.
    void record(Effect& effect, std::int64_t framesDone);

    /// Flushes and closes the file; throws HostError when what was written did not reach it.
    void finish();

private:
    std::string path;
    std::vector<std::int32_t> indices;
    double sampleRate;
    std::FILE* file;
};
