// A stored parameter value, read and written whole. The audio thread reads
// the values while the host's and the panel's threads write them, and the
// host may hold the values' address (a chunk handed out without a copy), so
// they stay plain floats reached through an atomic reference.
#pragma once

#include <atomic>

static_assert(std::atomic_ref<float>::is_always_lock_free, "the audio thread must never wait on a parameter");

/// Reads a stored parameter value.
inline float loadParameter(float& stored) { return std::atomic_ref<float>(stored).load(std::memory_order_relaxed); }

/// Writes a stored parameter value.
inline void storeParameter(float& stored, float value) {
    std::atomic_ref<float>(stored).store(value, std::memory_order_relaxed);
}
