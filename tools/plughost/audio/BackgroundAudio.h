// Audio running while editors are open, as a host's audio thread runs it:
// a signal, looped, through processReplacing of every effect in 512-frame
// blocks, paced to the signal's sample rate, on a thread of its own.
#pragma once

#include "Effect.h"
#include "StereoSignal.h"
#include "Transport.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class BackgroundAudio {
public:
    /// The effects must have been switched on (effMainsChanged, effStartProcess).
    BackgroundAudio(std::vector<Effect*> effects, Transport& transport, StereoSignal signal, std::int32_t blockSize);
    /// Stops the thread if it still runs.
    ~BackgroundAudio();

    BackgroundAudio(const BackgroundAudio&) = delete;
    BackgroundAudio& operator=(const BackgroundAudio&) = delete;

    void start();
    /// Asks the thread to stop after its current block and waits for it.
    void stop();

private:
    void run();

    std::vector<Effect*> effects;
    Transport& transport;
    StereoSignal signal;
    std::int32_t blockSize;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
};
