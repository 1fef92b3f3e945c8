/*
 * Writes a CSV of chosen parameter values over a render, after parsing the indices from an option.
 * The constructor opens the file and writes the header, record adds one row per block, and finish
 * closes the file and reports a failed write. The destructor closes the file only when finish has
 * not.
 */
#include "ParameterLog.h"

#include "HostError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

std::vector<std::int32_t> parseParameterList(const std::string& text, const std::string& option) {
    std::vector<std::int32_t> indices;
    std::size_t from = 0;
    while (true) {
        // find returns npos when no comma remains; clamping it to the size makes the last part run
        // to the end of the text.
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string part = text.substr(from, comma - from);
        std::int32_t index = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
        // Each part must be a whole non-negative int32. "0,5,12" gives {0, 5, 12}, while "", "3,",
        // "1,,2", "+1", "-1" and values past the int32 range are all rejected.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || index < 0)
            throw HostError(ExitCode::badOption,
                            option + " " + text + ": expected parameter indices from 0, separated by commas");
        indices.push_back(index);
        if (comma == text.size()) return indices;
        from = comma + 1;
    }
}

ParameterLog::ParameterLog(const std::string& p, std::vector<std::int32_t> i, double rate)
    // Binary mode: the same "\n" endings on every system.
    : path(p), indices(std::move(i)), sampleRate(rate), file(std::fopen(p.c_str(), "wb")) {
    if (file == nullptr) throw HostError(ExitCode::fileError, "cannot write " + path + ": " + std::strerror(errno));
    std::fputs("seconds", file);
    // With indices {0, 5}, the header reads "seconds,0,5".
    for (std::int32_t index : indices) std::fprintf(file, ",%d", static_cast<int>(index));
    std::fputc('\n', file);
}

ParameterLog::~ParameterLog() {
    if (file != nullptr) std::fclose(file);
}

void ParameterLog::record(Effect& effect, std::int64_t framesDone) {
    // Seconds are frames divided by the rate: 4410 frames at 44100 Hz gives 0.1.
    std::fprintf(file, "%.9g", static_cast<double>(framesDone) / sampleRate);
    // Nine digits bring every float back exactly.
    for (std::int32_t index : indices)
        std::fprintf(file, ",%.9g", static_cast<double>(effect.getParameter(index)));
    std::fputc('\n', file);
}

void ParameterLog::finish() {
    // The error flag is read before fclose, which flushes the remaining buffer and can fail on its
    // own.
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // Cleared so the destructor does not close the file a second time.
    file = nullptr;
    if (!written || !closed) throw HostError(ExitCode::fileError, "cannot write " + path + ": the disk refused it");
}
