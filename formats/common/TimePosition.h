// The host's transport at one sample, as every format's host reports it: the
// effect reads it through its time request.
#pragma once

#include "HostInterface.h"

#include <cstdint>

struct TimePosition {
    /// Frames since the song's start.
    double samplePosition = 0.0;
    /// Quarter notes per minute.
    double tempo = 120.0;
    /// Quarter notes since the song's start, and where the current bar began.
    double quarterNotes = 0.0;
    double barStartQuarterNotes = 0.0;
    std::int32_t beatsPerBar = 4;
    std::int32_t beatUnit = 4;
    bool playing = false;
};

/// The position `frames` later: a playing transport moves on, a stopped one stays.
TimePosition advancedBy(const TimePosition& position, std::int64_t frames, double sampleRate);

/// The time record the effect reads for a block that starts at `position`.
VstTimeInfo timeInfoAt(const TimePosition& position, double sampleRate);
