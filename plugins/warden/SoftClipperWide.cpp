// The soft clipper four samples at a time: the curve of SoftClipper.h, one
// template for both widths, built here for the 256-bit instructions.
//
// Plain reference: reference/PlainSoftClip.h (reference::softClip). Held to it
// bit for bit by tests/plugins/warden/SoftClipperTest.cpp, where the processor
// has the wider instructions.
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

// The curve of SoftClipper.h, four lanes wide: the same template, inlined here
// where the wider instructions are allowed.
VT_WIDE inline Quad clip4(Quad y) {
    Quad curve;
    detail::clipOf(y, curve);
    return curve;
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
