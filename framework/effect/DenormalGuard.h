// Flushes denormal numbers to zero for as long as it lives and restores the
// caller's floating-point control afterwards. Feedback paths decaying after
// loud input pass through the denormal range, where each operation costs many
// times its normal price; flushed, a silent tail costs what signal costs. Only
// values in the denormal range, below 1.2e-38 in magnitude, come out
// differently: as zero.
#pragma once

#include <xmmintrin.h>

class DenormalGuard {
public:
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | flushMode()); }
    ~DenormalGuard() { _mm_setcsr(saved); }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

    /// The control bits the guard sets: flush-to-zero, and denormals-are-zero
    /// where the processor has it.
    static unsigned int flushMode();

private:
    unsigned int saved;
};
