// The class ids under which a VST 3 build stands in for a VST 2 plug-in. The
// format's guideline derives them from the VST 2 unique id and the effect's
// name, so a host that knows both offers the VST 3 class in place of the
// VST 2 plug-in in an old project.
#pragma once

#include "Vst3Basics.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vst3 {

enum class ClassRole { component, controller };

/// Sixteen bytes in their written order: "VST" for the processing component
/// or "VSE" for a separate controller, the unique id with its first character
/// first, then the first nine characters of the effect name in lower case,
/// padded with zeros. Stored in this system's byte order like any other id.
constexpr Uid replacementClassId(std::int32_t vst2UniqueId, std::string_view effectName, ClassRole role) {
    constexpr std::size_t nameBytes = 9;
    std::array<std::uint8_t, 16> written{};
    written[0] = 'V';
    written[1] = 'S';
    written[2] = role == ClassRole::component ? 'T' : 'E';
    const auto id = static_cast<std::uint32_t>(vst2UniqueId);
    for (std::size_t i = 0; i < 4; ++i) written[3 + i] = static_cast<std::uint8_t>(id >> (24 - 8 * i));
    for (std::size_t i = 0; i < nameBytes && i < effectName.size(); ++i) {
        const char c = effectName[i];
        // ASCII only: the derivation must not depend on a locale.
        written[7 + i] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    auto word = [&written](std::size_t at) {
        return (std::uint32_t{written[at]} << 24) | (std::uint32_t{written[at + 1]} << 16) |
               (std::uint32_t{written[at + 2]} << 8) | std::uint32_t{written[at + 3]};
    };
    return uidFromWords(word(0), word(4), word(8), word(12));
}

/// The id as 32 upper-case hexadecimal digits in its written order, the same
/// text on every system (module info files and `plughost info` use it).
inline std::string uidHexDigits(const Uid& uid) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint32_t word : wordsOfUid(uid))
        for (int shift = 28; shift >= 0; shift -= 4) text += digits[(word >> shift) & 0xF];
    return text;
}

}  // namespace vst3
