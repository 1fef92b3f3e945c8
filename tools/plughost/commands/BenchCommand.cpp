// bench: the cost of a plug-in's processing, alone or beside another's.
#include "BenchReport.h"
#include "BenchSignal.h"
#include "BenchSubject.h"
#include "Command.h"
#include "CommandOptions.h"
#include "EffectSetup.h"
#include "FloorSubject.h"
#include "HostSession.h"
#include "SerialFloors.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kSampleRate = 44100;
// A bench run's signal is made in memory beforehand: ten minutes take 200 MB.
constexpr double kShortestBenchRun = 0.01;
constexpr double kLongestBenchRun = 600.0;
constexpr int kMostBenchRuns = 1000;

struct BenchOptions {
    std::string plugin;
    std::optional<std::string> versus;
    std::optional<std::string> floor;
    std::string signal = "loud";
    std::int32_t block = 512;
    std::vector<std::string> parameters;
    int runs = 7;
    double seconds = 10.0;
    bool json = false;
};

std::unique_ptr<HostSession> openStereo(const std::string& plugin, std::int32_t blockSize) {
    TransportSettings transport;
    transport.sampleRate = kSampleRate;
    auto session = std::make_unique<HostSession>(plugin, transport, blockSize, false);
    requireStereo(session->effect());
    return session;
}


int runBench(const BenchOptions& options) {
    // Everything that can be checked without the plug-ins is checked first.
    const BenchSignalKind kind = benchSignalKind(options.signal);
    const std::vector<ParameterSetting> settings = parseParameterSettings(options.parameters);

    std::vector<std::unique_ptr<HostSession>> sessions;
    sessions.push_back(openStereo(options.plugin, options.block));
    checkParameterSettings(sessions.front()->effect(), settings);
    applyParameterSettings(sessions.front()->effect(), settings);
    if (options.versus) sessions.push_back(openStereo(*options.versus, options.block));

    const BenchSignal signal = makeBenchSignal(kind, kSampleRate, options.seconds);
    const auto timedFrames = static_cast<double>(signal.timed.frames());
    std::vector<std::unique_ptr<BenchPlayer>> subjects;
    for (auto& session : sessions) subjects.push_back(std::make_unique<BenchSubject>(*session, options.block));
    // The floor takes its turn last in each round, on the same signal.
    if (options.floor) subjects.push_back(std::make_unique<FloorSubject>(makeSerialFloor(*options.floor), options.block));

    // Each plug-in settles once before the clock counts; then the runs take
    // turns, so a change in the machine's load falls on both alike.
    for (auto& subject : subjects) subject->play(signal);
    std::vector<std::vector<double>> nsPerFrame(subjects.size());
    for (int run = 0; run < options.runs; ++run)
        for (std::size_t k = 0; k < subjects.size(); ++k)
            nsPerFrame[k].push_back(subjects[k]->play(signal) / timedFrames);
    subjects.clear();

    BenchReport report;
    report.signal = options.signal;
    report.sampleRate = kSampleRate;
    report.blockSize = options.block;
    report.runs = options.runs;
    report.seconds = options.seconds;
    report.entries.push_back({options.plugin, summarizeRuns(nsPerFrame[0], kSampleRate)});
    if (options.versus) report.entries.push_back({*options.versus, summarizeRuns(nsPerFrame[1], kSampleRate)});
    if (options.floor) report.floor = summarizeFloor(*options.floor, nsPerFrame.back(), nsPerFrame[0], kSampleRate);

    const std::string text = options.json ? benchJson(report) : benchText(report);
    std::fputs(text.c_str(), stdout);
    return 0;
}

void addBenchOptions(CLI::App& bench, BenchOptions& options) {
    addPluginArgument(bench, options.plugin);
    bench.add_option("--vs", options.versus, "Measure this plug-in library too, in turns with PLUGIN");
    bench.add_option("--floor", options.floor, "Time this bare serial chain too and print PLUGIN's cost as a multiple of it")
        ->check(CLI::IsMember(serialFloorNames()));
    bench.add_option("--signal", options.signal, "Signal played through the plug-ins")
        ->check(CLI::IsMember(benchSignalNames()))
        ->capture_default_str();
    addBlockOption(bench, options.block);
    addParameterOption(bench, options.parameters, "Set PLUGIN's parameter INDEX to VALUE (0 to 1) first");
    bench.add_option("--runs", options.runs, "Number of timed runs")
        ->check(CLI::Range(1, kMostBenchRuns))
        ->capture_default_str();
    bench.add_option("--seconds", options.seconds, "Seconds of timed audio per run")
        ->check(CLI::Range(kShortestBenchRun, kLongestBenchRun))
        ->capture_default_str();
    bench.add_flag("--json", options.json, "Print JSON");
}

}  // namespace

Command benchCommand(CLI::App& app) {
    return makeCommand(app, "bench", "Measure the cost of a plug-in's processing, alone or against another",
                       addBenchOptions, runBench);
}
