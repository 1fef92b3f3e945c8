// Where a format's adapter hears of the user's knob gestures in the editor.
#pragma once

#include <cstdint>

class EditListener {
public:
    virtual ~EditListener() = default;
    /// Called on the editor's thread, between editBegun and editEnded.
    virtual void parameterEdited(std::int32_t index, float value) = 0;
    virtual void editBegun(std::int32_t index) = 0;
    virtual void editEnded(std::int32_t index) = 0;
};
