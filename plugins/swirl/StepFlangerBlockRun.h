// A block of StepFlanger's work, one frame at a time. The constructor takes the
// flanger's state into locals and finish() hands it back, so that a loop
// calling frame() keeps the glide, the positions and the step counter in
// registers, and another stage can run in the same loop. Both channels run
// side by side in vector lanes.
//
// Plain reference: reference/ReferenceModel.h (reference::Flanger). Held to it
// bit for bit on finite signals by tests/plugins/swirl/ReferenceComparisonTest.cpp
// and, inside the effect's loop, EffectAgainstReferenceTest.cpp.
#pragma once

#include "Conversions.h"
#include "StepFlanger.h"
#include "StereoLanes.h"

namespace step_flanger {

inline constexpr std::uint32_t ringMask = StepFlanger::ringLength - 1;
// F_Time × −8 counts the extra sixteenth notes of a step: 1 … 9 in all.
inline constexpr float timeToSixteenths = -8.0f;
// The glide runs from 0.84999 (trans 0) to 0.999989 (trans 1).
inline constexpr float glideRange = 0.149999f;
inline constexpr float glideFloor = 0.84999f;
// A full modulation of ±1 swings the tap by ±256 samples, a quarter ring.
inline constexpr float tapSwing = 256.0f;
// Below this the tap offset mod × tapSwing is below firstWholeOnly, where
// floorOfSmall holds, and the modulation is far inside largestKeptValue.
inline constexpr float largestUsualModulation = firstWholeOnly / tapSwing;
// The finished output is fed back at three quarters of F_FB.
inline constexpr float feedbackScale = 0.75f;

inline std::uint32_t nextIndex(std::uint32_t index) { return (index + 1) & ringMask; }

}  // namespace step_flanger

class StepFlanger::BlockRun {
public:
    /// The block preamble: step length, transport and glide.
    BlockRun(StepFlanger& flanger, const Settings& settings)
        : flanger(flanger), feedback(Lanes{} + settings.feedback), level(Lanes{} + settings.level),
          depth(settings.depth) {
        using namespace step_flanger;
        flanger.clock.beginBlock(1 - static_cast<std::int64_t>(truncToInt(settings.time * timeToSixteenths)),
                                 settings.samplesPerSixteenth, settings.position);
        const float untrans = 1.0f - settings.trans;
        const float g = (1.0f - untrans * untrans * untrans) * glideRange + glideFloor;
        flanger.glideLeft = g;
        flanger.glideRight = g;
        flanger.restLeft = 1.0f - g;
        flanger.restRight = 1.0f - g;
        glide = Lanes{} + g;
        rest = 1.0f - g;
        clock = flanger.clock;
        target = stereo(flanger.targetLeft, flanger.targetRight);
        restTarget = rest * target;
        mod = stereo(flanger.modLeft, flanger.modRight);
        ringLeft = flanger.ringLeft.get();
        ringRight = flanger.ringRight.get();
        write = static_cast<std::uint32_t>(flanger.writeIndex);
        readAtStart = flanger.readIndex.load(std::memory_order_relaxed);
        read = static_cast<std::uint32_t>(readAtStart);
    }

    /// One frame: the dry samples in, the flanged samples out.
    Lanes frame(Lanes dry) {
        using namespace step_flanger;
        if (clock.stepStarts()) {
            const float left = static_cast<float>(flanger.random.next() * depth * 2.0);
            const float right = static_cast<float>(flanger.random.next() * depth * 2.0);
            target = stereo(left, right);
            // rest × target holds until the next step.
            restTarget = rest * target;
        }
        mod = glide * mod + restTarget;
        Lanes f;
        LaneMask k;
        // One test for the modulation's usual range stands for the two that
        // decide the rare paths: below it the modulation is kept and the tap
        // offset is small. The test is a branch that almost always goes the
        // same way, so the next frame's glide need not wait for it.
        if (bothLanes(magnitudeOf(mod) < largestUsualModulation)) {
            const Lanes d = mod * tapSwing;
            const LaneFloor floor = floorOfSmall(d);
            f = d - floor.value;
            k = floor.whole;
        } else {
            unusualTapOffsets(f, k);
        }

        // The dry samples enter the ring before the taps read it.
        storeInRing(ringLeft, leftOf(dry));
        storeInRing(ringRight, rightOf(dry));
        // Unsigned, so the sums wrap like the ring instead of overflowing.
        const std::uint32_t p = static_cast<std::uint32_t>(k[0]) + read;
        const std::uint32_t q = static_cast<std::uint32_t>(k[1]) + read;

        // Each channel's four points lie side by side, thanks to the copy of
        // the ring's start behind its end.
        const Lanes pointsLeft = loadPoints(ringLeft + ((p - 1) & ringMask));
        const Lanes pointsRight = loadPoints(ringRight + ((q - 1) & ringMask));
        // Interleaved: the first two points of both channels, then the last two.
        const Lanes before = _mm_unpacklo_ps(pointsLeft, pointsRight);
        const Lanes after = _mm_unpackhi_ps(pointsLeft, pointsRight);
        const Lanes ym1 = before;
        const Lanes y0 = _mm_movehl_ps(before, before);
        const Lanes y1 = after;
        const Lanes y2 = _mm_movehl_ps(after, after);

        // 4-point Hermite interpolation.
        const Lanes c1 = 0.5f * (y1 - ym1);
        const Lanes c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        const Lanes c2 = (ym1 - y0 + c1) - c3;
        const Lanes tap = ((c3 * f + c2) * f + c1) * f + y0;

        // The two unused lanes went through the interpolation with copies
        // of the points; they leave as zeros.
        const Lanes output = maskedBy(tap * level + dry, channelLanes);
        // The ring position just written still holds the dry samples.
        const Lanes written = keptOrZero(output * feedback * feedbackScale + dry);
        storeInRing(ringLeft, leftOf(written));
        storeInRing(ringRight, rightOf(written));

        write = nextIndex(write);
        read = nextIndex(read);
        clock.advance();
        return output;
    }

    /// Hands the state back to the flanger.
    void finish() {
        flanger.clock = clock;
        flanger.targetLeft = leftOf(target);
        flanger.targetRight = rightOf(target);
        flanger.modLeft = leftOf(mod);
        flanger.modRight = rightOf(mod);
        flanger.writeIndex = static_cast<std::int32_t>(write);
        // A new read position stored by the host during the block stays.
        std::int32_t expected = readAtStart;
        flanger.readIndex.compare_exchange_strong(expected, static_cast<std::int32_t>(read),
                                                  std::memory_order_relaxed);
    }

private:
    static constexpr LaneMask channelLanes{-1, -1, 0, 0};

    /// Writes the sample at the write position and into the ring's copy
    /// behind its end: one more store, but no test of the position.
    void storeInRing(float* ring, float sample) const {
        ring[write] = sample;
        ring[write + ringLength] = sample;
    }

    static Lanes loadPoints(const float* first) {
        Lanes points;
        __builtin_memcpy(&points, first, sizeof points);
        return points;
    }

    /// The modulation where it left its usual range, which only a parameter
    /// far outside its own range makes it do. A non-finite or huge modulation
    /// is not kept, so the glide recovers with the parameter; the tap offsets
    /// in whole samples, floorToInt(d), and the fractions d − floor(d) then
    /// come the general way.
    void unusualTapOffsets(Lanes& fraction, LaneMask& whole) {
        using namespace step_flanger;
        mod = keptOrZero(mod);
        const Lanes d = mod * tapSwing;
        if (!bothLanes(magnitudeOf(d) < firstWholeOnly)) {
            const Lanes floor = floorOf(d);
            fraction = d - floor;
            whole = wholeToInt(floor);
            return;
        }
        const LaneFloor floor = floorOfSmall(d);
        fraction = d - floor.value;
        whole = floor.whole;
    }

    StepFlanger& flanger;
    // Each factor already in every lane, so that the frame need not spread it.
    const Lanes feedback;
    const Lanes level;
    const float depth;
    Lanes glide{};
    float rest = 0.0f;
    StepClock clock;
    Lanes target{};
    Lanes restTarget{};
    Lanes mod{};
    float* ringLeft = nullptr;
    float* ringRight = nullptr;
    std::uint32_t write = 0;
    std::int32_t readAtStart = 0;
    std::uint32_t read = 0;
};
