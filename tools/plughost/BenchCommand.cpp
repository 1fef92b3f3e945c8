// bench: the cost of a plug-in's processing, alone or beside another's.
#include "BenchReport.h"
#include "BenchSignal.h"
#include "BenchSubject.h"
#include "Commands.h"
#include "EffectSetup.h"
#include "HostSession.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kSampleRate = 44100;

std::unique_ptr<HostSession> openStereo(const std::string& plugin, std::int32_t blockSize) {
    TransportSettings transport;
    transport.sampleRate = kSampleRate;
    auto session = std::make_unique<HostSession>(plugin, transport, blockSize, false);
    requireStereo(session->effect());
    return session;
}

}  // namespace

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
    std::vector<std::unique_ptr<BenchSubject>> subjects;
    for (auto& session : sessions) subjects.push_back(std::make_unique<BenchSubject>(*session, options.block));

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

    const std::string text = options.json ? benchJson(report) : benchText(report);
    std::fputs(text.c_str(), stdout);
    return 0;
}
