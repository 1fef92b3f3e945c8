#include "FloorSubject.h"

#include <algorithm>
#include <chrono>

FloorSubject::FloorSubject(std::unique_ptr<SerialFloor> chain, std::int32_t size)
    : floor(std::move(chain)), blockSize(static_cast<std::size_t>(size)), left(blockSize), right(blockSize) {}

double FloorSubject::play(const BenchSignal& signal) {
    playPart(signal.lead);
    return playPart(signal.timed);
}

double FloorSubject::playPart(const StereoSignal& part) {
    using Clock = std::chrono::steady_clock;
    Clock::duration inside{0};
    for (std::size_t at = 0; at < part.frames(); at += blockSize) {
        const std::size_t frames = std::min(blockSize, part.frames() - at);
        std::copy_n(part.left.begin() + static_cast<std::ptrdiff_t>(at), frames, left.begin());
        std::copy_n(part.right.begin() + static_cast<std::ptrdiff_t>(at), frames, right.begin());

        const Clock::time_point begin = Clock::now();
        floor->process(static_cast<std::int32_t>(frames), left.data(), right.data());
        inside += Clock::now() - begin;
    }
    return std::chrono::duration<double, std::nano>(inside).count();
}
