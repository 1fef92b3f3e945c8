// The soft clipper's curve for two samples at once, in double precision:
// unchanged below the knee, knee + headroom * tanh((|y| - knee) * slope) with
// the sign of y above it. The tanh is our own, built from exp by range
// reduction and a polynomial, so that the two lanes run without a branch; it
// is accurate to a few parts in 1e16, and the curve's single-precision result
// matches the one built on std::tanh (CompressorCore::softClip, the plain
// reference) sample for sample.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace softclipper {

// The clipper's knee and the headroom above it add up to exactly 1.0 in single
// precision; the slope factor is a stored constant, not 1 / 0.3, so the curve
// leaves the knee with a slope of almost exactly 1.
constexpr float kKnee = 0.7f;
constexpr float kHeadroom = 0.3f;
constexpr float kSlope = 3.3333333f;

/// Two doubles in one SSE2 register, with the compiler's vector arithmetic.
using Pair = __m128d;

/// Where the knee's tanh is 1 in double. 1 - tanh z = 2e / (1 + e) with
/// e = exp(-2z) falls below 2^-54, half the spacing of doubles below 1, from
/// z = 55 ln 2 / 2 = 19.06 on, so std::tanh and the exact value both round to
/// 1 there; see kneeTanh for why its own quotient is 1 from here on.
constexpr double kTanhSaturation = 20.0;

namespace detail {

// exp(-2z) = 2^-n exp(-2u) with n = round(2z / ln 2) and |u| <= ln 2 / 4.
constexpr double kTwoOverLn2 = 2.8853900817779268;
// ln 2 / 2 split so that n * kHalfLn2High is exact for |n| < 2^20.
constexpr double kHalfLn2High = 3.46573590184561908245e-01;
constexpr double kHalfLn2Low = 9.54107464635293850010e-11;
// Adding 1.5 * 2^52 rounds to an integer, which then sits in the low bits of
// the sum's mantissa.
constexpr double kRoundingShift = 6755399441055744.0;
constexpr std::int64_t kRoundingShiftBits = 0x4338000000000000;
constexpr std::int64_t kExponentBias = 1023;
constexpr int kMantissaBits = 52;

// exp(-2u) = P(-u) / P(u), the [6/6] Pade approximant of exp at 2u, with
// P(u) = sum of a_k u^k, a_k = (12 - k)! 6! 2^k / (12! k! (6 - k)!). On
// |u| <= ln 2 / 4 its relative error is 1.8e-19, far below the rounding.
constexpr double kA2 = 5.0 / 11.0;
constexpr double kA3 = 4.0 / 33.0;
constexpr double kA4 = 2.0 / 99.0;
constexpr double kA5 = 1.0 / 495.0;
constexpr double kA6 = 1.0 / 10395.0;

/// x in both lanes. Constants are spelled out as pairs, so that the compiler
/// reads them from memory as operands instead of widening scalars in the loop.
inline Pair splat(double x) { return _mm_set1_pd(x); }

inline Pair magnitude(Pair y) { return _mm_andnot_pd(splat(-0.0), y); }

inline Pair select(Pair where, Pair yes, Pair no) { return _mm_or_pd(_mm_and_pd(where, yes), _mm_andnot_pd(where, no)); }

}  // namespace detail

/// tanh z for z >= 0, with z past kTanhSaturation (and NaN) taken as
/// kTanhSaturation. Negative z, from lanes below the knee, give finite values.
inline Pair kneeTanh(Pair z) {
    using namespace detail;
    // minpd answers its second operand where the first is NaN.
    const Pair bounded = _mm_min_pd(z, splat(kTanhSaturation));
    const Pair shifted = bounded * splat(kTwoOverLn2) + splat(kRoundingShift);
    const Pair n = shifted - splat(kRoundingShift);
    // Exact but for the low part's rounding; -58 <= n <= 7.
    const Pair u = (bounded - n * splat(kHalfLn2High)) - n * splat(kHalfLn2Low);
    const Pair u2 = u * u;
    const Pair even = ((splat(kA6) * u2 + splat(kA4)) * u2 + splat(kA2)) * u2 + splat(1.0);
    const Pair odd = u * ((splat(kA5) * u2 + splat(kA3)) * u2 + splat(1.0));
    const Pair grow = even + odd;    // P(u)
    const Pair shrink = even - odd;  // P(-u)
    // 2^-n built in the exponent bits, a normal number for every n here.
    const __m128i nBits = _mm_sub_epi64(_mm_castpd_si128(shifted), _mm_set1_epi64x(kRoundingShiftBits));
    const __m128i scaleBits = _mm_slli_epi64(_mm_sub_epi64(_mm_set1_epi64x(kExponentBias), nBits), kMantissaBits);
    // e = exp(-2z) = scale * shrink / grow, and tanh z = (1 - e) / (1 + e)
    // with both parts multiplied by grow: a single division. From
    // kTanhSaturation on, scale * shrink < 2^-58 * 1.2 is less than half the
    // spacing of doubles at grow >= 0.84, so the quotient is exactly 1.
    const Pair scaledShrink = _mm_castsi128_pd(scaleBits) * shrink;
    return (grow - scaledShrink) / (grow + scaledShrink);
}

/// The curve for both lanes; NaN passes through unchanged.
inline Pair clip(Pair y) {
    using namespace detail;
    const Pair size = magnitude(y);
    const Pair curve = splat(kKnee) + splat(kHeadroom) * kneeTanh((size - splat(kKnee)) * splat(kSlope));
    // Above the knee the curve takes the sign of y, as its negation does for negative y.
    const Pair signedCurve = _mm_or_pd(curve, _mm_and_pd(y, splat(-0.0)));
    // NaN fails the comparison and stays y.
    return select(_mm_cmpge_pd(size, splat(kKnee)), signedCurve, y);
}

/// clip for one sample, in single precision as the core stores it.
inline float clipOne(double y) { return static_cast<float>(clip(Pair{y, y})[0]); }

}  // namespace softclipper
