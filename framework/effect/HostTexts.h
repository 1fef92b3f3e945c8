// The bounds of the texts an effect hands its host, and how it answers the
// host's capability questions. The bounds are the host's buffer sizes less
// the terminating zero, the same for every effect.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

// Longest texts handed to the host; each buffer also takes a terminating zero.
inline constexpr std::int32_t effectNameLength = 32;
inline constexpr std::int32_t vendorTextLength = 64;
inline constexpr std::int32_t parameterTextLength = 8;
inline constexpr std::int32_t programNameLength = 24;

struct CanDoAnswer {
    const char* text;
    std::int32_t answer;
};

/// The answer listed for text, matched exactly and case-sensitively;
/// otherAnswer for any other text and for none.
inline std::int32_t answerCanDo(std::span<const CanDoAnswer> answers, const char* text, std::int32_t otherAnswer) {
    if (text == nullptr) return otherAnswer;
    for (const CanDoAnswer& entry : answers)
        if (std::strcmp(text, entry.text) == 0) return entry.answer;
    return otherAnswer;
}
