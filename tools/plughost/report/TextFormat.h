// printf-style formatting into a std::string.
#pragma once

#include <cstdio>
#include <string>

template <typename... Values>
std::string format(const char* pattern, Values... values) {
    // The first call has no buffer and only measures: format("%d", 42) measures 2, allocates 3 for
    // the terminator, then pops it.
    const int length = std::snprintf(nullptr, 0, pattern, values...);
    // Both an empty result and a formatting error give an empty string.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, values...);
    text.pop_back();
    return text;
}
