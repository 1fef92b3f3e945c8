// What bench times in turns: a plug-in, or a bare chain it is measured against.
#pragma once

#include "BenchSignal.h"

class BenchPlayer {
public:
    virtual ~BenchPlayer() = default;
    /// Plays the lead untimed, then the timed part; answers the nanoseconds
    /// the processing took over the timed part's frames.
    virtual double play(const BenchSignal& signal) = 0;
};
