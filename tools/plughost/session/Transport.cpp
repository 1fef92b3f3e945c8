/*
 * Builds the VST time record for each block from the transport settings by converting the block's
 * sample position to quarter notes; the constructor fills it for offset zero before any block.
 */
#include "Transport.h"

#include <cmath>

namespace {

constexpr int kBeatsPerBar = 4;
constexpr int kBeatUnit = 4;
constexpr double kSecondsPerMinute = 60.0;

}  // namespace

Transport::Transport(const TransportSettings& s) : settings(s) { beginBlock(0); }

void Transport::beginBlock(std::int64_t offset) {
    // A stopped transport ignores the offset and reports the start position for every block.
    const std::int64_t position = settings.start + (settings.playing ? offset : 0);
    // At 44100 Hz and 120 BPM, position 88200 gives 88200 / 44100 * 120 / 60 = 4 quarter notes.
    const double quarterNotes = static_cast<double>(position) / settings.sampleRate * settings.tempo / kSecondsPerMinute;

    record = VstTimeInfo{};
    record.samplePos = static_cast<double>(position);
    record.sampleRate = settings.sampleRate;
    record.ppqPos = quarterNotes;
    record.tempo = settings.tempo;
    // Rounds down to the first quarter note of the bar, so 6.5 quarter notes gives 4.
    record.barStartPos = std::floor(quarterNotes / kBeatsPerBar) * kBeatsPerBar;
    record.timeSigNumerator = kBeatsPerBar;
    record.timeSigDenominator = kBeatUnit;
    record.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
    if (settings.playing) record.flags |= kVstTransportPlaying;
    // Playback begins with the render's first block.
    if (offset == 0) record.flags |= kVstTransportChanged;
}

VstTimeInfo* Transport::timeInfo() { return settings.timeInfo ? &record : nullptr; }
