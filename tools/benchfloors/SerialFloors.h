// The serial chains that bound our plug-ins' processing, written bare: the
// one computation of each plug-in that must wait for its own last result,
// frame after frame, with nothing beside it. No implementation of the effect
// can run faster than its chain, so the benchmarks time these in the same run
// as the plug-ins and print each plug-in's cost as a multiple of its floor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A bare chain that processes a stereo block in place, as an effect would.
class SerialFloor {
public:
    virtual ~SerialFloor() = default;
    /// Processes frames samples of both buffers in place.
    virtual void process(std::int32_t frames, float* left, float* right) = 0;
};

/// Swirl's: per frame, the chain input from the last output times the
/// feedback factor 0.8 plus the sample, six first-order allpass stages in
/// transposed form at the 700 Hz corner, and the mix with the dry sample,
/// both channels side by side in vector lanes as the plug-in runs them.
std::unique_ptr<SerialFloor> makePhaserChainFloor();

/// Warden's: per frame, the one-pole smoothing of the gain towards a target
/// of 1 with the default release coefficient, and both samples times makeup
/// and gain in double precision.
std::unique_ptr<SerialFloor> makeGainRecurrenceFloor();

/// The names a floor is chosen by: "phaser-chain", "gain-recurrence".
const std::vector<std::string>& serialFloorNames();

/// The floor of a name of serialFloorNames(); null for any other text.
std::unique_ptr<SerialFloor> makeSerialFloor(const std::string& name);
