// One plug-in under measurement: its effect switched on, playing bench runs
// block by block as a render does, the host's time record advancing as one
// uninterrupted playback across the runs. Only processReplacing is timed;
// refilling the buffers and placing the transport happen outside the clock.
#pragma once

#include "BenchPlayer.h"
#include "BenchSignal.h"
#include "EffectBuffers.h"
#include "HostSession.h"

#include <cstdint>

class BenchSubject final : public BenchPlayer {
public:
    /// The session's effect must be stereo-capable and set up; this switches
    /// it on (effMainsChanged, effStartProcess).
    BenchSubject(HostSession& session, std::int32_t blockSize);
    /// Switches the effect off again.
    ~BenchSubject();

    BenchSubject(const BenchSubject&) = delete;
    BenchSubject& operator=(const BenchSubject&) = delete;

    /// Plays the lead untimed, then the timed part; answers the nanoseconds
    /// processReplacing took over the timed part's frames.
    double play(const BenchSignal& signal) override;

private:
    /// Answers the nanoseconds spent inside processReplacing.
    double playPart(const StereoSignal& part);

    HostSession& session;
    Effect& effect;
    std::size_t blockSize;
    EffectBuffers buffers;
    std::int64_t played = 0;  // frames since the first run, the song position
};
