// The options several commands share, added to each the same way, and the
// limits their values must keep to.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kLowestRate = 1000;
inline constexpr int kHighestRate = 768000;
inline constexpr int kLargestBlock = 1 << 20;
// A day: longer is a typo.
inline constexpr double kLongestHold = 86400.0;

/// The PLUGIN argument: the library to load.
void addPluginArgument(CLI::App& command, std::string& plugin);

/// --param INDEX=VALUE, any number of times.
void addParameterOption(CLI::App& command, std::vector<std::string>& parameters, const std::string& description);

/// --program N.
void addProgramOption(CLI::App& command, std::optional<std::int32_t>& program);

/// --block N, in frames.
void addBlockOption(CLI::App& command, std::int32_t& block);

/// --format, one of the audio writer's formats, the first by default.
void addFormatOption(CLI::App& command, std::string& format);

/// --trace: every call the plug-in makes to the host, on standard error.
void addTraceFlag(CLI::App& command, bool& trace);
