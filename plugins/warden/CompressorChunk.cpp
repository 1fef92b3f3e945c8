// The chunk's passes, in SSE2 vector registers; CompressorChunk.h says what
// they compute.
//
// Plain reference: reference/ReferenceCompressor.h, one frame at a time. Held
// to it bit for bit by tests/plugins/warden/CompressorCoreTest.cpp
// (MatchesThePlainModel...) and, through the effect, WardenRenderTest.cpp.
#include "CompressorChunk.h"

#include "SoftClipper.h"
#include "SoftClipperWide.h"

#include <emmintrin.h>

namespace compressorchunk {

namespace {

using softclipper::Pair;

static_assert(kFrames % kGroupFrames == 0, "a chunk is made of whole groups");

/// Per frame, what the smoothing needs of the detector: the target gain and
/// the part of each candidate gain that does not depend on the previous gain.
struct Targets {
    float target[kFrames];
    float attackMoved[kFrames];
    float releaseMoved[kFrames];
};

/// A lane mask's choice between two vectors of floats.
__m128 select(__m128 where, __m128 yes, __m128 no) { return _mm_or_ps(_mm_and_ps(where, yes), _mm_andnot_ps(where, no)); }

/// Two floats from memory, widened to doubles.
Pair loadTwo(const float* from) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from))));
}

/// Two doubles rounded to floats and stored.
void storeTwo(float* to, Pair values) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_castps_si128(_mm_cvtpd_ps(values)));
}

/// The detector, four frames at a time: the channels' mean magnitude in
/// double, rounded to single precision, and the target gain it asks for.
/// Answers whether any frame asks for a reduction.
bool detect(const Settings& s, std::int32_t groups, const float* left, const float* right, Targets& out) {
    const __m128 threshold = _mm_set1_ps(s.threshold);
    const __m128 attackKept = _mm_set1_ps(1.0f - s.attackCoef);
    const __m128 releaseKept = _mm_set1_ps(1.0f - s.releaseCoef);
    const __m128 signBits = _mm_set1_ps(-0.0f);
    const Pair half = _mm_set1_pd(0.5);
    __m128 reducing = _mm_setzero_ps();
    for (std::int32_t i = 0; i < groups * kGroupFrames; i += kGroupFrames) {
        // Magnitudes taken in single precision widen to the same doubles.
        const __m128 l = _mm_andnot_ps(signBits, _mm_loadu_ps(left + i));
        const __m128 r = _mm_andnot_ps(signBits, _mm_loadu_ps(right + i));
        const Pair levelLow = (_mm_cvtps_pd(l) + _mm_cvtps_pd(r)) * half;
        const Pair levelHigh = (_mm_cvtps_pd(_mm_movehl_ps(l, l)) + _mm_cvtps_pd(_mm_movehl_ps(r, r))) * half;
        const __m128 level = _mm_movelh_ps(_mm_cvtpd_ps(levelLow), _mm_cvtpd_ps(levelHigh));
        // A level that does not compare (NaN) asks for no reduction.
        const __m128 above = _mm_cmpgt_ps(level, threshold);
        reducing = _mm_or_ps(reducing, above);
        // Below the threshold the quotient is not needed, and the division
        // is the pass's slowest operation.
        const __m128 target =
            _mm_movemask_ps(above) == 0 ? _mm_set1_ps(1.0f) : select(above, threshold / level, _mm_set1_ps(1.0f));
        _mm_storeu_ps(out.target + i, target);
        _mm_storeu_ps(out.attackMoved + i, attackKept * target);
        _mm_storeu_ps(out.releaseMoved + i, releaseKept * target);
    }
    return _mm_movemask_ps(reducing) != 0;
}

/// The gain's one-pole smoothing, the next frame's gain from the last one in
/// the lowest lane. Both candidates are formed, so that only a multiply, an
/// add and the choice wait for the previous gain, and the choice is a lane
/// mask: a branch on it mispredicts with the audio.
class Smoother {
public:
    Smoother(const Settings& s, const Targets& targets)
        : targets(targets), attackCoef(_mm_set_ss(s.attackCoef)), releaseCoef(_mm_set_ss(s.releaseCoef)) {}

    __m128 next(__m128 gain, std::int32_t i) const {
        const __m128 attacked = _mm_add_ss(_mm_load_ss(targets.attackMoved + i), _mm_mul_ss(attackCoef, gain));
        const __m128 released = _mm_add_ss(_mm_load_ss(targets.releaseMoved + i), _mm_mul_ss(releaseCoef, gain));
        // Equal gain and target take the release coefficient.
        return select(_mm_cmplt_ss(_mm_load_ss(targets.target + i), gain), attacked, released);
    }

    /// Whether nextReleasing() gives gain back bit for bit: then, with
    /// every target 1, it does so for each frame after, and the gain stays
    /// where it is for the whole chunk. On quiet input the release settles
    /// there, on 1.0 or a value next to it, once the gain is within a
    /// rounding step of its target: some seventeen time constants on.
    bool atFixedPoint(__m128 gain) const {
        const __m128 next = nextReleasing(gain, 0);
        return _mm_cvtsi128_si32(_mm_castps_si128(next)) == _mm_cvtsi128_si32(_mm_castps_si128(gain));
    }

    /// next() where every target is 1 and neither the gain nor the release
    /// coefficient exceeds 1: the gain then never exceeds its target, so the
    /// choice always falls on release, and the previous gain waits only for
    /// a multiply and an add. (With r <= 1 and g <= 1, r·g rounds to at most
    /// r and (1 − r) to at most 1 − r + 2^-25, so their sum rounds to at
    /// most 1 again.)
    __m128 nextReleasing(__m128 gain, std::int32_t i) const {
        return _mm_add_ss(_mm_load_ss(targets.releaseMoved + i), _mm_mul_ss(releaseCoef, gain));
    }

private:
    const Targets& targets;
    const __m128 attackCoef;
    const __m128 releaseCoef;
};

}  // namespace

float process(const Settings& s, std::int32_t frames, float* left, float* right, float gain) {
    Targets targets;
    const bool reducing = detect(s, (frames + kGroupFrames - 1) / kGroupFrames, left, right, targets);
    const Smoother smoother(s, targets);
    const bool releasing = !reducing && gain <= 1.0f && s.releaseCoef >= 0.0f && s.releaseCoef <= 1.0f;

    // Two frames at a time: the gains, then makeup and gain in double for two
    // samples of each channel. The samples are kept for the clipper and
    // stored as they are, which is final unless one of them reaches the knee.
    const Pair makeup = _mm_set1_pd(static_cast<double>(s.makeup));
    const Pair magnitudeBits = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    Pair samples[kFrames];
    Pair loudest = _mm_setzero_pd();
    auto lift = [&](std::int32_t i, __m128 first, __m128 second) {
        const Pair gains = _mm_cvtps_pd(_mm_unpacklo_ps(first, second));
        const Pair l = loadTwo(left + i) * makeup * gains;
        const Pair r = loadTwo(right + i) * makeup * gains;
        samples[i] = l;
        samples[i + 1] = r;
        // maxpd answers its second operand where the first is NaN, and NaN
        // needs no clipping.
        loudest = _mm_max_pd(_mm_and_pd(l, magnitudeBits), loudest);
        loudest = _mm_max_pd(_mm_and_pd(r, magnitudeBits), loudest);
        storeTwo(left + i, l);
        storeTwo(right + i, r);
    };
    __m128 g = _mm_set_ss(gain);
    const std::int32_t whole = frames - frames % 2;
    if (releasing && smoother.atFixedPoint(g)) {
        // The recurrence would give g back frame after frame; only the
        // samples are left to compute, and they no longer wait for it.
        for (std::int32_t i = 0; i < whole; i += 2) lift(i, g, g);
    } else if (releasing) {
        for (std::int32_t i = 0; i < whole; i += 2) {
            const __m128 first = smoother.nextReleasing(g, i);
            g = smoother.nextReleasing(first, i + 1);
            lift(i, first, g);
        }
    } else {
        for (std::int32_t i = 0; i < whole; i += 2) {
            const __m128 first = smoother.next(g, i);
            g = smoother.next(first, i + 1);
            lift(i, first, g);
        }
    }
    if (whole < frames) {
        // The frame after the last one takes gain 0.
        g = smoother.next(g, whole);
        lift(whole, g, _mm_setzero_ps());
    }

    const double knee = softclipper::kKnee;
    if (loudest[0] >= knee || loudest[1] >= knee) {
        if (softclipper::wideClipAvailable()) {
            softclipper::clipFrames(samples, frames, left, right);
        } else {
            for (std::int32_t i = 0; i < frames; i += 2) {
                storeTwo(left + i, softclipper::clip(samples[i]));
                storeTwo(right + i, softclipper::clip(samples[i + 1]));
            }
        }
    }
    return _mm_cvtss_f32(g);
}

}  // namespace compressorchunk
