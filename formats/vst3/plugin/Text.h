// Texts into the fixed fields of the records: cut to fit and always ended,
// 8-bit or UTF-16. Our texts are ASCII, so a character maps to one unit.
#pragma once

#include "Vst3Basics.h"

#include <cstddef>

namespace vst3 {

template <std::size_t N>
void copyText(char8 (&field)[N], const char* text) {
    std::size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < N; ++i) field[i] = text[i];
    field[i] = 0;
}

template <std::size_t N>
void copyText(char16 (&field)[N], const char* text) {
    std::size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < N; ++i) field[i] = static_cast<unsigned char>(text[i]);
    field[i] = 0;
}

}  // namespace vst3
