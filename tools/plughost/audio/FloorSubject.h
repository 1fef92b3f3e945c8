// A bare serial chain under measurement beside a plug-in: played block by
// block on the same signal, with only its processing timed, as BenchSubject
// times a plug-in's processReplacing.
#pragma once

#include "BenchPlayer.h"
#include "SerialFloors.h"

#include <cstdint>
#include <memory>
#include <vector>

class FloorSubject final : public BenchPlayer {
public:
    FloorSubject(std::unique_ptr<SerialFloor> floor, std::int32_t blockSize);

    double play(const BenchSignal& signal) override;

private:
    /// Answers the nanoseconds spent inside the chain's process.
    double playPart(const StereoSignal& part);

    std::unique_ptr<SerialFloor> floor;
    std::size_t blockSize;
    std::vector<float> left, right;
};
