// The port indices: the audio pairs, then one control port per parameter in
// the effect's order, then the time input of an effect that follows time.
#pragma once

#include "EffectDescription.h"

#include <cstdint>

namespace lv2ports {

inline constexpr std::uint32_t inputLeft = 0;
inline constexpr std::uint32_t inputRight = 1;
inline constexpr std::uint32_t outputLeft = 2;
inline constexpr std::uint32_t outputRight = 3;
inline constexpr std::uint32_t firstParameter = 4;

inline std::uint32_t parameterPort(std::size_t parameter) {
    return firstParameter + static_cast<std::uint32_t>(parameter);
}
/// Meaningful only when the effect follows time.
inline std::uint32_t timePort(const EffectDescription& description) {
    return parameterPort(description.parameters.size());
}
inline std::uint32_t portCount(const EffectDescription& description) {
    return timePort(description) + (description.followsTime ? 1 : 0);
}

}  // namespace lv2ports
