// What changes within one block, each at the frame it takes effect.
#pragma once

#include "TimePosition.h"

#include <cstdint>

struct ParameterChange {
    std::uint32_t offset;
    std::int32_t index;
    float value;
};

struct TimeChange {
    std::uint32_t offset;
    TimePosition position;
};
