// A block of StepPhaser's work, one frame at a time. The constructor takes the
// phaser's state into locals and finish() hands it back, so that a loop
// calling frame() keeps the stages' memories in registers, and another stage
// can run in the same loop. Both channels run side by side in vector lanes.
//
// Plain reference: reference/ReferenceModel.h (reference::Phaser). Held to it
// bit for bit on finite signals by tests/plugins/swirl/ReferenceComparisonTest.cpp
// and, inside the effect's loop, EffectAgainstReferenceTest.cpp.
#pragma once

#include "Conversions.h"
#include "StepPhaser.h"
#include "StereoLanes.h"

#include <cmath>

namespace step_phaser {

// (1 − D_Time) × −4 counts the sixteenth notes a step falls short of five.
inline constexpr float timeToSixteenths = -4.0f;

// A corner below 0 makes the allpass coefficient's magnitude exceed 1 (or
// divides by zero at −1), and the chain would run away for the rest of the
// step. Only a depth or sample rate far outside its range gets there; such a
// corner becomes 0, whose coefficient of 1 keeps the chain as it is.
inline float stableCorner(float corner) { return corner >= 0.0f && isKept(corner) ? corner : 0.0f; }

// The plain ratio of the corner fraction, without prewarping. It changes only
// with the corner, so it is computed once per step rather than per sample.
inline float coefficientOf(float corner) { return (1.0f - corner) / (1.0f + corner); }

// How far the chain's values can grow in one frame, and so how long the
// guard against values that are not kept may rest. With |c| <= 1 and a
// feedback factor of at most 1, a frame whose stage memories, feedback and
// input all lie within b computes no value beyond 15 b (the chain input
// within 2 b, stage s's output within (s + 3) b, its new memory within
// (2 s + 5) b), and leaves memories and feedback within 15 b; 16 b covers the
// rounding too. From values within boundedValue = 2^10, then, the next
// framesWithinBound = 13 frames whose inputs stay within boundedValue compute
// nothing beyond 16^13 × 2^10 = 2^62, below largestKeptValue (2^64): the
// guard would find every value kept, so it need not look.
inline constexpr float boundedValue = 1024.0f;
inline constexpr std::int32_t framesWithinBound = 13;

}  // namespace step_phaser

class StepPhaser::BlockRun {
public:
    /// The block preamble: step length, transport and the corner range.
    BlockRun(StepPhaser& phaser, const Settings& settings)
        : phaser(phaser), level(Lanes{} + settings.level), depth(settings.depth),
          feedbackFactor(Lanes{} + settings.feedbackFactor) {
        using namespace step_phaser;
        phaser.clock.beginBlock(1 - static_cast<std::int64_t>(truncToInt((1.0f - settings.time) * timeToSixteenths)),
                                settings.samplesPerSixteenth, settings.position);
        span = phaser.span.load(std::memory_order_relaxed);
        base = phaser.base.load(std::memory_order_relaxed);
        clock = phaser.clock;
        coef = stereo(coefficientOf(phaser.cornerLeft), coefficientOf(phaser.cornerRight));
        feedback = stereo(phaser.feedbackLeft, phaser.feedbackRight);
        for (int s = 0; s < stageCount; ++s) state[s] = stereo(phaser.stagesLeft[s].state, phaser.stagesRight[s].state);
        // Ordered: a NaN factor gives the guard no rest.
        feedbackWithinOne = std::fabs(settings.feedbackFactor) <= 1.0f;
    }

    /// One frame: the samples in, the phased samples out.
    Lanes frame(Lanes x) {
        using namespace step_phaser;
        if (clock.stepStarts()) {
            phaser.cornerLeft = stableCorner(static_cast<float>(phaser.random.next() * depth * span + base));
            phaser.cornerRight = stableCorner(static_cast<float>(phaser.random.next() * depth * span + base));
            coef = stereo(coefficientOf(phaser.cornerLeft), coefficientOf(phaser.cornerRight));
        }
        ran = true;

        // Six first-order allpass stages, y = −c·x + x[n−1] + c·y[n−1], in
        // transposed form, with the last output fed back around them.
        Lanes y = feedback * feedbackFactor + x;
        for (Lanes& memory : state) {
            const Lanes in = y;
            y = memory - coef * in;
            memory = in + coef * y;
        }
        const Lanes output = y;

        // A non-finite output or stage memory would circulate for ever, so
        // it clears the channel's whole chain. After a frame that found all
        // values within boundedValue, the next frames with inputs within it
        // cannot leave the kept range (see framesWithinBound), and skip the
        // guard. The tests are branches that almost always go the same way,
        // so the next frame need not wait for them.
        if (uncheckedFrames > 0 && bothLanes(magnitudeOf(x) <= boundedValue)) {
            --uncheckedFrames;
        } else {
            guard(y);
        }
        feedback = y;

        clock.advance();
        return x + (output - x) * level;
    }

    /// Hands the state back to the phaser.
    void finish() {
        phaser.clock = clock;
        phaser.feedbackLeft = leftOf(feedback);
        phaser.feedbackRight = rightOf(feedback);
        for (int s = 0; s < stageCount; ++s) {
            phaser.stagesLeft[s].state = leftOf(state[s]);
            phaser.stagesRight[s].state = rightOf(state[s]);
            if (!ran) continue;
            phaser.stagesLeft[s].coef = leftOf(coef);
            phaser.stagesRight[s].coef = rightOf(coef);
        }
    }

private:
    /// Clears, channel by channel, every chain that holds a value not kept,
    /// and lets the guard rest for the next frames when every value the
    /// chains keep lies within boundedValue. The sum of the magnitudes is NaN
    /// or infinite where one of them is and bounds each of them, so one
    /// comparison settles the usual frame.
    void guard(Lanes& y) {
        using namespace step_phaser;
        Lanes magnitudes = magnitudeOf(y);
        for (const Lanes& memory : state) magnitudes += magnitudeOf(memory);
        if (bothLanes(magnitudes <= boundedValue)) {
            uncheckedFrames = feedbackWithinOne ? framesWithinBound : 0;
            return;
        }
        uncheckedFrames = 0;
        if (bothLanes(magnitudes <= largestKeptValue)) return;
        LaneMask kept = keptLanes(y);
        for (const Lanes& memory : state) kept &= keptLanes(memory);
        for (Lanes& memory : state) memory = maskedBy(memory, kept);
        y = maskedBy(y, kept);
    }

    StepPhaser& phaser;
    // Each factor already in every lane, so that the frame need not spread it.
    const Lanes level;
    const float depth;
    const Lanes feedbackFactor;
    double span = 0.0;
    double base = 0.0;
    StepClock clock;
    Lanes coef{};
    Lanes feedback{};
    Lanes state[stageCount]{};
    bool ran = false;
    bool feedbackWithinOne = false;
    /// Frames the guard may still skip; every block starts by looking.
    std::int32_t uncheckedFrames = 0;
};
