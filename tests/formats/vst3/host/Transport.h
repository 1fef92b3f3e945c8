// One moment of a playing or stopped song, as each format's host reports it:
// the VST 2 time record and the VST 3 process context for the same frame.
#pragma once

#include "HostInterface.h"
#include "Vst3Interfaces.h"

struct Transport {
    double tempo;
    bool playing;
};

/// The time record a VST 2 host gives for a block starting at `position`.
inline VstTimeInfo vst2Time(double position, double rate, const Transport& transport) {
    constexpr double secondsPerMinute = 60.0;
    VstTimeInfo info{};
    info.samplePos = position;
    info.sampleRate = rate;
    info.tempo = transport.tempo;
    info.ppqPos = position / rate * transport.tempo / secondsPerMinute;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid |
                 (transport.playing ? kVstTransportPlaying : 0);
    return info;
}

/// The same moment as a VST 3 host's process context.
inline vst3::ProcessContext vst3Context(double position, double rate, const Transport& transport) {
    using vst3::ProcessContext;
    constexpr double secondsPerMinute = 60.0;
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid |
                    (transport.playing ? ProcessContext::kPlaying : 0u);
    context.sampleRate = rate;
    context.projectTimeSamples = static_cast<vst3::TSamples>(position);
    context.projectTimeMusic = position / rate * transport.tempo / secondsPerMinute;
    context.barPositionMusic = 0.0;
    context.tempo = transport.tempo;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    return context;
}
