// The soft clipper's curve for two samples at once, in double precision:
// unchanged below the knee, knee + headroom * tanh((|y| - knee) * slope) with
// the sign of y above it. The tanh is our own, built from exp by range
// reduction and a polynomial, so that the lanes run without a branch; it is
// accurate to a few parts in 1e16, and the curve's single-precision result
// matches the one built on std::tanh sample for sample.
//
// Plain reference: reference/PlainSoftClip.h (reference::softClip). Held to it
// bit for bit, two and four lanes, by tests/plugins/warden/SoftClipperTest.cpp.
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

// The tanh and the curve are written once for any number of double lanes:
// the two-lane Pair here, the four-lane vector of SoftClipperWide.cpp. Only
// the compiler's vector arithmetic is used, so the same operations run in the
// same order at every width and the results agree bit for bit. The four-lane
// instantiations are inlined into a function built for the wider instructions,
// hence always_inline. They take and give their vectors by reference: a
// function of this file passing 256-bit vectors by value would be one whose
// calling convention differs with and without those instructions.

/// The same bits read as 64-bit integers, lane for lane: the type of a
/// comparison's lane mask.
template <typename Lanes>
using LaneBits = decltype(Lanes{} < Lanes{});

/// kneeTanh for any lane count: tanh of z into result.
template <typename Lanes>
[[gnu::always_inline]] inline void kneeTanhOf(const Lanes& z, Lanes& result) {
    using Bits = LaneBits<Lanes>;
    // Ordered: where z is NaN the comparison fails and the bound is taken.
    const Lanes bounded = z < kTanhSaturation ? z : Lanes{} + kTanhSaturation;
    const Lanes shifted = bounded * kTwoOverLn2 + kRoundingShift;
    const Lanes n = shifted - kRoundingShift;
    // Exact but for the low part's rounding; -58 <= n <= 7.
    const Lanes u = (bounded - n * kHalfLn2High) - n * kHalfLn2Low;
    const Lanes u2 = u * u;
    const Lanes even = ((kA6 * u2 + kA4) * u2 + kA2) * u2 + 1.0;
    const Lanes odd = u * ((kA5 * u2 + kA3) * u2 + 1.0);
    const Lanes grow = even + odd;    // P(u)
    const Lanes shrink = even - odd;  // P(-u)
    // 2^-n built in the exponent bits, a normal number for every n here.
    const Bits nBits = reinterpret_cast<Bits>(shifted) - kRoundingShiftBits;
    const Bits scaleBits = (kExponentBias - nBits) << kMantissaBits;
    // e = exp(-2z) = scale * shrink / grow, and tanh z = (1 - e) / (1 + e)
    // with both parts multiplied by grow: a single division. From
    // kTanhSaturation on, scale * shrink < 2^-58 * 1.2 is less than half the
    // spacing of doubles at grow >= 0.84, so the quotient is exactly 1.
    const Lanes scaledShrink = reinterpret_cast<Lanes>(scaleBits) * shrink;
    result = (grow - scaledShrink) / (grow + scaledShrink);
}

/// clip for any lane count: the curve of y into result.
template <typename Lanes>
[[gnu::always_inline]] inline void clipOf(const Lanes& y, Lanes& result) {
    using Bits = LaneBits<Lanes>;
    const Bits signBit = reinterpret_cast<Bits>(-Lanes{});
    const Bits yBits = reinterpret_cast<Bits>(y);
    const Lanes size = reinterpret_cast<Lanes>(~signBit & yBits);
    Lanes tanh;
    kneeTanhOf<Lanes>((size - kKnee) * kSlope, tanh);
    const Lanes curve = kKnee + kHeadroom * tanh;
    // Above the knee the curve takes the sign of y, as its negation does for negative y.
    const Bits signedCurve = reinterpret_cast<Bits>(curve) | (yBits & signBit);
    // Ordered: NaN fails the comparison and stays y.
    const Bits aboveKnee = size >= kKnee;
    result = reinterpret_cast<Lanes>((aboveKnee & signedCurve) | (~aboveKnee & yBits));
}

}  // namespace detail

/// tanh z for z >= 0, with z past kTanhSaturation (and NaN) taken as
/// kTanhSaturation. Negative z, from lanes below the knee, give finite values.
inline Pair kneeTanh(Pair z) {
    Pair tanh;
    detail::kneeTanhOf(z, tanh);
    return tanh;
}

/// The curve for both lanes; NaN passes through unchanged.
inline Pair clip(Pair y) {
    Pair curve;
    detail::clipOf(y, curve);
    return curve;
}

/// clip for one sample, in single precision as the core stores it.
inline float clipOne(double y) { return static_cast<float>(clip(Pair{y, y})[0]); }

}  // namespace softclipper
