// UTF-16 texts of the VST 3 records as the UTF-8 a host prints and the
// 8-bit buffers an effect record fills.
#pragma once

#include "Vst3Basics.h"

#include <cstddef>
#include <string>

/// The text up to its terminating zero or `capacity` units, as UTF-8; an
/// unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(const vst3::char16* text, std::size_t capacity);

/// `text` into a host's buffer of `bound` characters and a terminating zero,
/// cut at a character's boundary.
void copyBounded(char* buffer, const std::string& text, std::size_t bound);
