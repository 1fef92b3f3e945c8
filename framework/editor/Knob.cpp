#include "Knob.h"

#include <cmath>

namespace {

/// Value change per pixel of vertical movement: 200 pixels cover the range.
constexpr float dragSensitivity = 0.005f;

/// A drag step must change the value's thousandths to count.
constexpr float dragResolution = 1000.0f;

/// Shift divides the step by ten: 2000 pixels cover the range. The
/// resolution follows, so every pixel still counts as it does without Shift.
constexpr float fineDragFactor = 10.0f;

/// Value change per wheel notch: a hundred notches cover the range, a
/// thousand with Shift.
constexpr float wheelStep = 0.01f;
constexpr float fineWheelStep = 0.001f;

/// NaN, which a host may store as a parameter, counts as the bottom: the
/// knob's frame must come from a number.
float clampUnit(float v) {
    if (v > 1.0f) return 1.0f;
    if (!(v >= 0.0f)) return 0.0f;
    return v;
}

}  // namespace

Knob::Knob(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float detentWidth,
           float detentValue, HBITMAP strip, HBITMAP mask, std::int32_t frameHeight, std::int32_t frameCount)
    : Control(x, y, width, height, 0.5f, true),
      detentWidth(detentWidth),
      detentValue(detentValue),
      frameCount(frameCount),
      frameHeight(frameHeight),
      strip(strip),
      mask(mask) {}

std::int32_t Knob::frameFor(float v) const {
    // Frame k covers k / (frameCount - 1) up to the next frame; only 1.0
    // shows the last one.
    return static_cast<std::int32_t>(static_cast<float>(frameCount - 1) * v);
}

void Knob::setValue(float newValue, bool notify) {
    const float v = clampUnit(newValue);
    if (v == value) return;
    value = v;
    if (notify) notifyEffect();
    const std::int32_t offset = frameFor(v) * frameHeight;
    if (offset != lastFrameOffset) {
        dirty = true;
        lastFrameOffset = offset;
    }
}

void Knob::onMouseDown(std::int32_t /*button*/, std::int32_t /*x*/, std::int32_t y) { dragY = y; }

void Knob::onDrag(std::int32_t /*x*/, std::int32_t y) { dragStep(y, dragSensitivity, dragResolution); }

void Knob::dragStep(std::int32_t y, float sensitivity, float resolution) {
    const float current = value;
    // Incremental: the step starts from the current value, which the effect
    // may have moved since the last step. Upwards raises the value.
    float candidate = clampUnit(current - static_cast<float>(y - dragY) * sensitivity);
    if (detentWidth > std::fabs(candidate - detentValue)) {
        // Held in the zone: the movement keeps accumulating from the last
        // point outside it.
        candidate = detentValue;
    } else {
        dragY = y;
    }
    if (static_cast<std::int32_t>(candidate * resolution) != static_cast<std::int32_t>(current * resolution))
        setValue(candidate, !notifyOnRelease);
}

void Knob::onDragEnd(std::int32_t /*x*/, std::int32_t /*y*/) {
    if (notifyOnRelease && gesture != Gesture::settled) notifyEffect();
    finishGesture();
    // Every release redraws the knob, moved or not.
    dirty = true;
}

void Knob::onPress(std::int32_t x, std::int32_t y, ModifierKeys keys) {
    if (keys.control && resetToDefault()) return;
    startDrag(x, y);
}

void Knob::onDoubleClick(std::int32_t x, std::int32_t y, ModifierKeys /*keys*/) {
    // Without a default to go back to, the second click is a press like the first.
    if (!resetToDefault()) startDrag(x, y);
}

void Knob::startDrag(std::int32_t x, std::int32_t y) {
    // A press while an edit is open (its release never came) continues that edit.
    if (gesture != Gesture::dragging) beginEdit();
    gesture = Gesture::dragging;
    onMouseDown(0, x, y);
}

void Knob::onDragMove(std::int32_t /*x*/, std::int32_t y, ModifierKeys keys) {
    if (gesture == Gesture::settled) return;
    if (gesture == Gesture::none) {
        // The capture outlived the edit (the editor was closed and opened
        // mid-drag): the drag goes on as a new edit.
        beginEdit();
        gesture = Gesture::dragging;
    }
    if (keys.shift)
        dragStep(y, dragSensitivity / fineDragFactor, dragResolution * fineDragFactor);
    else
        dragStep(y, dragSensitivity, dragResolution);
}

void Knob::onWheelTurn(std::int32_t notches, ModifierKeys keys) {
    const float step = keys.shift ? fineWheelStep : wheelStep;
    const float target = clampUnit(value + static_cast<float>(notches) * step);
    // Against the end of the range the turn changes nothing and tells nothing.
    if (target == value) return;
    // A turn during this knob's own drag belongs to the drag's edit.
    const bool ownEdit = gesture != Gesture::dragging;
    if (ownEdit) beginEdit();
    setValue(target, true);
    if (ownEdit) endEdit();
}

void Knob::onCaptureLost() {
    if (notifyOnRelease && gesture == Gesture::dragging) notifyEffect();
    finishGesture();
    dirty = true;
}

bool Knob::resetToDefault() {
    float target = 0.0f;
    if (!defaultValue(target)) return false;
    // Ends an edit a lost release left open before the reset's own.
    finishGesture();
    beginEdit();
    setValue(target, false);
    // Reported even when the knob already stood there: a reset the host
    // records in touch mode writes the default at this point.
    notifyEffect();
    endEdit();
    gesture = Gesture::settled;
    return true;
}

void Knob::finishGesture() {
    // Over before the host hears of it: a host that closes the editor from
    // that call finds no edit left to end.
    const bool wasDragging = gesture == Gesture::dragging;
    gesture = Gesture::none;
    if (wasDragging) endEdit();
}

void Knob::draw(HDC dc, COLORREF /*penColour*/, COLORREF /*brushColour*/) {
    const std::int32_t sourceY = frameFor(value) * frameHeight;
    HDC source = CreateCompatibleDC(dc);
    // The mask blackens the disc and keeps the background around it; the
    // frame's black surround then leaves that background untouched.
    HGDIOBJ previous = SelectObject(source, mask);
    BitBlt(dc, x, y, width, height, source, 0, 0, SRCAND);
    SelectObject(source, strip);
    BitBlt(dc, x, y, width, height, source, 0, sourceY, SRCPAINT);
    SelectObject(source, previous);
    DeleteDC(source);
}
