#include "BenchSubject.h"

#include <algorithm>
#include <chrono>

BenchSubject::BenchSubject(HostSession& s, std::int32_t size)
    : session(s), effect(s.effect()), blockSize(static_cast<std::size_t>(size)), buffers(effect, blockSize) {
    effect.switchOn();
}

BenchSubject::~BenchSubject() {
    effect.switchOff();
}

double BenchSubject::play(const BenchSignal& signal) {
    playPart(signal.lead);
    return playPart(signal.timed);
}

double BenchSubject::playPart(const StereoSignal& part) {
    using Clock = std::chrono::steady_clock;
    Clock::duration inside{0};
    for (std::size_t at = 0; at < part.frames(); at += blockSize) {
        const std::size_t frames = std::min(blockSize, part.frames() - at);
        session.transport().beginBlock(played);
        buffers.load(part, at, frames);

        const Clock::time_point begin = Clock::now();
        effect.processReplacing(buffers.inputs(), buffers.outputs(), static_cast<std::int32_t>(frames));
        inside += Clock::now() - begin;

        played += static_cast<std::int64_t>(frames);
    }
    return std::chrono::duration<double, std::nano>(inside).count();
}
