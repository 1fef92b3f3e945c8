#include "TimePosition.h"

namespace {

constexpr double secondsPerMinute = 60.0;

}  // namespace

TimePosition advancedBy(const TimePosition& position, std::int64_t frames, double sampleRate) {
    if (!position.playing || frames == 0) return position;
    TimePosition later = position;
    // Whole frames added to a whole position stay exact, so a block boundary
    // lands on the same sample position as a host's next block would.
    later.samplePosition += static_cast<double>(frames);
    later.quarterNotes += static_cast<double>(frames) / sampleRate * position.tempo / secondsPerMinute;
    return later;
}

VstTimeInfo timeInfoAt(const TimePosition& position, double sampleRate) {
    VstTimeInfo info{};
    info.samplePos = position.samplePosition;
    info.sampleRate = sampleRate;
    info.ppqPos = position.quarterNotes;
    info.tempo = position.tempo;
    info.barStartPos = position.barStartQuarterNotes;
    info.timeSigNumerator = position.beatsPerBar;
    info.timeSigDenominator = position.beatUnit;
    info.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
    if (position.playing) info.flags |= kVstTransportPlaying;
    return info;
}
