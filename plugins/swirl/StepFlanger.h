// The first stage of the signal path. Each channel runs through a delay ring
// whose tap does not sweep but jumps, every few sixteenth notes, to a new
// random offset and glides there; the tap is read with 4-point Hermite
// interpolation, added to the dry signal and fed back into the ring.
#pragma once

#include "StepClock.h"
#include "StepRandom.h"

#include <atomic>
#include <cstdint>
#include <memory>

class StepFlanger {
public:
    static constexpr std::int32_t ringLength = 1024;
    /// Half a ring behind the write position: 512 samples at 44100 Hz.
    static constexpr std::int32_t initialReadIndex = 512;
    /// The ring is kept twice, the copy right behind it, so that the four
    /// points of any tap lie side by side.
    static constexpr std::int32_t storedLength = 2 * ringLength;

    /// Draws its step targets from random (flangerRandom unless a test gives its own).
    explicit StepFlanger(StepRandom& random = flangerRandom);

    /// What one block runs with: the five parameters, normally 0 ... 1, and
    /// where the block stands against the host's tempo.
    struct Settings {
        float trans;     ///< "F_Trans": glide between steps
        float feedback;  ///< "F_FB": share of the output fed back into the rings
        float level;     ///< "F_Level": wet level
        float depth;     ///< "F_Depth": range of the random tap offsets
        float time;      ///< "F_Time": step length, 1 ... 9 sixteenth notes
        std::int32_t samplesPerSixteenth;
        /// The block's offset into the current beat, or StepClock::stopped.
        std::int32_t position;
    };

    /// Processes both buffers in place.
    void process(std::int32_t frames, float* left, float* right, const Settings& settings);

    /// One block in progress, frame by frame, with the state in registers;
    /// process() is a BlockRun over every frame of its block. Defined in
    /// StepFlangerBlockRun.h, which brings the vector lanes with it, for the sources that run
    /// blocks; this header stays free of them.
    class BlockRun;

    /// Scales the taps' reference position with the rate (512 at 44100 Hz).
    /// It is an absolute ring position, set without regard to the write
    /// position. The host's thread calls this while blocks may run; a block
    /// that overlaps it leaves the new position in place.
    void setSampleRate(float rate);

    std::int32_t getReadIndex() const { return readIndex.load(std::memory_order_relaxed); }
    std::int32_t getWriteIndex() const { return writeIndex; }
    const StepClock& getClock() const { return clock; }
    float getTargetLeft() const { return targetLeft; }
    float getTargetRight() const { return targetRight; }
    float getGlide() const { return glideLeft; }

private:
    StepRandom& random;
    std::unique_ptr<float[]> ringLeft;
    std::unique_ptr<float[]> ringRight;
    StepClock clock;
    float targetLeft = 0.0f;
    float targetRight = 0.0f;
    // Each channel's glide and rest (1 - glide) belong to the flanger's state
    // as it is laid out for both channels alike. The two lanes of a block share
    // one glide, so only glideLeft is read back (getGlide); the other three are
    // kept up to date with it every block all the same.
    float glideLeft = 0.0f;
    float restLeft = 0.0f;
    float modLeft = 0.0f;
    float glideRight = 0.0f;
    float restRight = 0.0f;
    float modRight = 0.0f;
    std::int32_t writeIndex = 0;
    std::atomic<std::int32_t> readIndex{initialReadIndex};
};
