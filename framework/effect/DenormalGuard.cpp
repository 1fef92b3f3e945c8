#include "DenormalGuard.h"

namespace {

constexpr unsigned int flushToZero = 0x8000;
constexpr unsigned int denormalsAreZero = 0x0040;

// The first 32-bit processors with SSE2 lack denormals-are-zero, and setting
// a bit the processor lacks faults; every one with SSE3 has it, as does every
// 64-bit one. Decided once at load, so the audio call never waits on it.
unsigned int supportedFlushMode() {
#if defined(__x86_64__) || defined(_M_X64)
    return flushToZero | denormalsAreZero;
#else
    // This runs among the library's constructors, which may come before the
    // one that reads the processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse3") ? flushToZero | denormalsAreZero : flushToZero;
#endif
}

const unsigned int modeAtLoad = supportedFlushMode();

}  // namespace

unsigned int DenormalGuard::flushMode() { return modeAtLoad; }
