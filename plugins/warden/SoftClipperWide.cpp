#include "SoftClipperWide.h"

#include <immintrin.h>

namespace softclipper {

// On 64-bit Windows the compiler cannot align the stack for spilling 256-bit
// registers and would fault on an aligned spill, so the clipper stays two
// lanes wide there.
#if !defined(_WIN64)

#define VT_WIDE __attribute__((target("avx2")))

namespace {

using Quad = __m256d;

VT_WIDE inline Quad splat4(double x) { return _mm256_set1_pd(x); }

VT_WIDE inline Quad select4(Quad where, Quad yes, Quad no) {
    return _mm256_or_pd(_mm256_and_pd(where, yes), _mm256_andnot_pd(where, no));
}

// kneeTanh, four lanes wide.
VT_WIDE inline Quad kneeTanh4(Quad z) {
    using namespace detail;
    const Quad bounded = _mm256_min_pd(z, splat4(kTanhSaturation));
    const Quad shifted = bounded * splat4(kTwoOverLn2) + splat4(kRoundingShift);
    const Quad n = shifted - splat4(kRoundingShift);
    const Quad u = (bounded - n * splat4(kHalfLn2High)) - n * splat4(kHalfLn2Low);
    const Quad u2 = u * u;
    const Quad even = ((splat4(kA6) * u2 + splat4(kA4)) * u2 + splat4(kA2)) * u2 + splat4(1.0);
    const Quad odd = u * ((splat4(kA5) * u2 + splat4(kA3)) * u2 + splat4(1.0));
    const Quad grow = even + odd;
    const Quad shrink = even - odd;
    const __m256i nBits = _mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(kRoundingShiftBits));
    const __m256i scaleBits =
        _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(kExponentBias), nBits), kMantissaBits);
    const Quad scaledShrink = _mm256_castsi256_pd(scaleBits) * shrink;
    return (grow - scaledShrink) / (grow + scaledShrink);
}

// clip, four lanes wide.
VT_WIDE inline Quad clip4(Quad y) {
    using namespace detail;
    const Quad signBit = splat4(-0.0);
    const Quad size = _mm256_andnot_pd(signBit, y);
    const Quad curve = splat4(kKnee) + splat4(kHeadroom) * kneeTanh4((size - splat4(kKnee)) * splat4(kSlope));
    const Quad signedCurve = _mm256_or_pd(curve, _mm256_and_pd(y, signBit));
    // Ordered and quiet, like the narrow comparison: NaN fails it and stays y.
    return select4(_mm256_cmp_pd(size, splat4(kKnee), _CMP_GE_OQ), signedCurve, y);
}

bool detectWideClip() {
    // This runs among the library's constructors, which may come before the
    // one that reads the processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Decided once at load, so the audio call never waits on it.
const bool wideAtLoad = detectWideClip();

}  // namespace

bool wideClipAvailable() { return wideAtLoad; }

VT_WIDE void clipFrames(const Pair* samples, std::int32_t frames, float* left, float* right) {
    for (std::int32_t i = 0; i < frames; i += 2) {
        const Quad y = _mm256_loadu_pd(reinterpret_cast<const double*>(samples + i));
        const __m128 clipped = _mm256_cvtpd_ps(clip4(y));
        _mm_storel_pi(reinterpret_cast<__m64*>(left + i), clipped);
        _mm_storeh_pi(reinterpret_cast<__m64*>(right + i), clipped);
    }
}

#else

bool wideClipAvailable() { return false; }

void clipFrames(const Pair* samples, std::int32_t frames, float* left, float* right) {
    for (std::int32_t i = 0; i < frames; i += 2) {
        const Pair l = clip(samples[i]);
        const Pair r = clip(samples[i + 1]);
        left[i] = static_cast<float>(l[0]);
        left[i + 1] = static_cast<float>(l[1]);
        right[i] = static_cast<float>(r[0]);
        right[i + 1] = static_cast<float>(r[1]);
    }
}

#endif

}  // namespace softclipper
