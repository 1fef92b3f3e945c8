// A rotary knob drawn from a vertical film strip through a mask, dragged
// vertically with the left button (finely with Shift), turned by the wheel,
// and reset to its parameter's default by a double click or a Ctrl+click.
// Each gesture reaches the host bracketed as one edit.
#pragma once

#include "Control.h"

#include <atomic>
#include <cstdint>

class Knob : public Control {
public:
    /// strip and mask are borrowed; frames are frameHeight pixels high,
    /// stacked from fully anticlockwise (frame 0) to fully clockwise.
    Knob(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float detentWidth,
         float detentValue, HBITMAP strip, HBITMAP mask, std::int32_t frameHeight, std::int32_t frameCount);

    void onMouseDown(std::int32_t button, std::int32_t x, std::int32_t y) override;
    void onDragEnd(std::int32_t x, std::int32_t y) override;
    void onDrag(std::int32_t x, std::int32_t y) override;
    void draw(HDC dc, COLORREF penColour, COLORREF brushColour) override;
    /// Clamps to 0 ... 1; marks the knob dirty only when its frame changes.
    void setValue(float newValue, bool notify) override;
    float getValue() override { return value; }

    /// Begins the edit of a drag; with Ctrl held, resets to the default instead.
    void onPress(std::int32_t x, std::int32_t y, ModifierKeys keys) override;
    /// Resets to the default; without one, it is a press.
    void onDoubleClick(std::int32_t x, std::int32_t y, ModifierKeys keys) override;
    /// A drag step, one tenth of the usual one while Shift is held.
    void onDragMove(std::int32_t x, std::int32_t y, ModifierKeys keys) override;
    /// Each notch moves the value by a hundredth, a thousandth with Shift.
    void onWheelTurn(std::int32_t notches, ModifierKeys keys) override;
    void onCaptureLost() override;

    std::int32_t dragY = 0;
    /// Half-width of the snap zone around detentValue; 0 means no detent.
    float detentWidth;
    float detentValue;
    // Written by whichever thread pushes values, like the value itself.
    std::atomic<std::int32_t> lastFrameOffset{noFrameOffset};
    std::int32_t frameCount;
    std::int32_t frameHeight;
    HBITMAP strip;
    HBITMAP mask;
    /// Tell the effect once at the end of the drag instead of at every step.
    bool notifyOnRelease = false;

private:
    /// No frame starts here, so the first value always changes the frame.
    static constexpr std::int32_t noFrameOffset = -1000;

    /// Where the knob stands in a gesture of the left button.
    enum class Gesture {
        none,
        /// A press began an edit that the release or a lost capture ends.
        dragging,
        /// A reset was made and reported; the button is still down, and
        /// movements do nothing until it comes up.
        settled,
    };

    std::int32_t frameFor(float v) const;
    /// One drag step: sensitivity per pixel, and the resolution whose
    /// truncated units a candidate must change to count.
    void dragStep(std::int32_t y, float sensitivity, float resolution);
    /// Begins the edit of a drag from (x, y).
    void startDrag(std::int32_t x, std::int32_t y);
    /// Sets the parameter's default and reports it as one edit of its own;
    /// false, doing nothing, when the effect names no default.
    bool resetToDefault();
    /// Ends the edit a press began, if one is open.
    void finishGesture();

    // Only the window's thread takes part in gestures.
    Gesture gesture = Gesture::none;
};
