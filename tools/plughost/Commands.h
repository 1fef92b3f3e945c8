// The things plughost does, each given its options already parsed.
#pragma once

#include "GestureOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Filled by the info subcommand; plugin is the library path to load.
struct InfoOptions {
    std::string plugin;
    bool json = false;
    bool trace = false;
};

// Filled by the render subcommand; empty optionals mean the option was not given.
struct RenderOptions {
    std::string plugin;
    std::optional<std::string> input;
    std::string output;
    // Empty means the input file's own rate, or 44100 for the demo signal.
    std::optional<int> rate;
    std::int32_t block = 512;
    std::vector<std::string> parameters;
    std::vector<std::string> automation;
    std::optional<std::int32_t> program;
    double tempo = 120.0;
    bool stopped = false;
    std::int64_t start = 0;
    bool noTimeInfo = false;
    std::optional<std::string> loadState;
    std::optional<std::string> saveState;
    // bank and preset are never both true, since the parser rejects the pair; preset alone selects
    // a single-program state.
    bool bank = false;
    bool preset = false;
    std::string format;
    /// FILE and INDEX[,INDEX...] of --param-log, or nothing.
    std::vector<std::string> parameterLog;
    bool openEditor = false;
    bool trace = false;
};

struct DemoOptions {
    std::string output;
    int rate = 44100;
    std::string format;
};

struct SnapshotOptions {
    std::string plugin;
    std::string output;
    std::vector<std::string> parameters;
    std::optional<std::int32_t> program;
    /// --drag, --wheel and --double-click in the order given.
    std::vector<GestureText> gestures;
    // Seconds of demo signal played before the picture; empty means none.
    std::optional<double> renderDuring;
    bool trace = false;
};

struct EditorOptions {
    std::string plugin;
    double hold = 0.0;
    int instances = 1;
    bool reopen = false;
    std::vector<std::string> parameters;
    std::optional<std::int32_t> program;
    // A plain switch here: the demo signal loops through every instance.
    bool renderDuring = false;
    std::optional<std::string> log;
    bool trace = false;
};

// Without options, a bench run gives 7 timed runs of 10 seconds each of the "loud" signal in
// blocks of 512 frames.
struct BenchOptions {
    std::string plugin;
    std::optional<std::string> versus;
    std::string signal = "loud";
    std::int32_t block = 512;
    std::vector<std::string> parameters;
    int runs = 7;
    double seconds = 10.0;
    bool json = false;
};

/// Each answers the process's exit status and throws HostError for a user's error.
int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runDemo(const DemoOptions& options);
int runSnapshot(const SnapshotOptions& options);
int runEditor(const EditorOptions& options);
int runBench(const BenchOptions& options);
