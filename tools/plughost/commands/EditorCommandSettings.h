// What snapshot and editor share: the audio their effects run at, where the
// editors' windows go and what they are called, and deadlines on the clock
// their editors are kept going by.
#pragma once

#include "Effect.h"

#include <chrono>
#include <cstdint>
#include <string>

inline constexpr std::int32_t kEditorBlockSize = 512;
inline constexpr int kEditorSampleRate = 44100;
// Where the first window's client area goes.
inline constexpr int kWindowLeft = 20;
inline constexpr int kWindowTop = 20;

using EditorClock = std::chrono::steady_clock;

inline std::string windowTitle(Effect& effect, int instance) {
    return "plughost: " + effect.text(effGetEffectName) + " #" + std::to_string(instance);
}

inline EditorClock::time_point after(double seconds) {
    return EditorClock::now() +
           std::chrono::duration_cast<EditorClock::duration>(std::chrono::duration<double>(seconds));
}
