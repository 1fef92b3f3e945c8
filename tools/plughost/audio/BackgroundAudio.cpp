/*
 * Plays a looped stereo signal through a set of effects on a thread of its own, paced to real
 * time. It advances the shared transport once per block. The destructor stops the thread.
 */
#include "BackgroundAudio.h"

#include "EffectBuffers.h"

#include <algorithm>
#include <chrono>

BackgroundAudio::BackgroundAudio(std::vector<Effect*> e, Transport& t, StereoSignal s, std::int32_t size)
    : effects(std::move(e)), transport(t), signal(std::move(s)), blockSize(size) {}

BackgroundAudio::~BackgroundAudio() { stop(); }

void BackgroundAudio::start() {
    // A running thread or an empty signal leaves start doing nothing. An empty signal would
    // otherwise make the loop's modulo divide by zero.
    if (thread.joinable() || signal.frames() == 0) return;
    stopRequested.store(false);
    thread = std::thread(&BackgroundAudio::run, this);
}

void BackgroundAudio::stop() {
    // run checks the flag only between blocks, so stop can wait up to one block's processing and
    // its sleep.
    stopRequested.store(true);
    if (thread.joinable()) thread.join();
}

void BackgroundAudio::run() {
    const auto block = static_cast<std::size_t>(blockSize);
    std::vector<EffectBuffers> buffers;
    for (Effect* effect : effects) buffers.emplace_back(*effect, block);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    std::int64_t played = 0;  // frames since the start, the song position
    std::size_t at = 0;       // position in the looped signal
    while (!stopRequested.load()) {
        // The block before the loop point can be shorter: with 1000 frames and blocks of 512, the
        // blocks run 512, 488, then 512 from the start again.
        const std::size_t frames = std::min(block, signal.frames() - at);
        transport.beginBlock(played);
        for (std::size_t k = 0; k < effects.size(); ++k) {
            buffers[k].load(signal, at, frames);
            effects[k]->processReplacing(buffers[k].inputs(), buffers[k].outputs(), static_cast<std::int32_t>(frames));
        }
        played += static_cast<std::int64_t>(frames);
        // The song position keeps growing while at wraps to the signal's start.
        at = (at + frames) % signal.frames();
        // Real time: the next block is due when the frames so far have played.
        const auto due = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                     static_cast<double>(played) / signal.sampleRate));
        // At 44100 Hz, the block after the first 512 frames is due about 11.6 ms after begin. A
        // thread that falls behind catches up without sleeping.
        std::this_thread::sleep_until(due);
    }
}
