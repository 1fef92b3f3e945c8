// Everything that sits on a panel: a rectangle bound to one effect parameter,
// with a value, a dirty flag and the mouse and drawing hooks the editor calls.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

class PanelEditor;

/// Modifier keys held with a mouse message (MK_SHIFT and MK_CONTROL of its wParam).
struct ModifierKeys {
    bool shift = false;
    bool control = false;
};

/// How a control tells the effect about a value the user gave it.
enum class Notification {
    /// setParameterAutomated: the effect stores it and the host records it.
    automated,
    /// setParameter: the effect only stores it.
    plain,
};

class Control {
public:
    Control(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float value, bool oval)
        : x(x), y(y), width(width), height(height), value(value), oval(oval) {}
    virtual ~Control() = default;

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Coordinates are client pixels of the editor window; button is always 0.
    virtual void onMouseDown(std::int32_t /*button*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void onMouseUp(std::int32_t /*button*/, std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void onMouseEnter(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void onMouseLeave(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void onDragEnd(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void onDrag(std::int32_t /*x*/, std::int32_t /*y*/) {}
    /// step counts whole notches: positive up, negative down, never 0.
    virtual void onWheel(std::int32_t /*step*/) {}
    virtual void draw(HDC /*dc*/, COLORREF /*penColour*/, COLORREF /*brushColour*/) {}
    virtual void setValue(float newValue, bool notify) = 0;
    virtual float getValue() = 0;

    // Gesture hooks: what the editor calls once it knows the modifier keys.
    // The base versions fall back on the plain hooks above, so a control
    // that knows no gestures sees exactly what it always saw.
    /// Left press over the control.
    virtual void onPress(std::int32_t x, std::int32_t y, ModifierKeys /*keys*/) { onMouseDown(0, x, y); }
    /// Second press of a double click; without an override it is one more press.
    virtual void onDoubleClick(std::int32_t x, std::int32_t y, ModifierKeys keys) { onPress(x, y, keys); }
    /// Pointer movement anywhere while this control holds the capture.
    virtual void onDragMove(std::int32_t x, std::int32_t y, ModifierKeys /*keys*/) { onDrag(x, y); }
    /// Wheel turned over the control by whole notches (see onWheel).
    virtual void onWheelTurn(std::int32_t notches, ModifierKeys /*keys*/) { onWheel(notches); }
    /// The drag ended without a release: the capture was taken away, or the
    /// editor closed or went. Whatever the control began must end here.
    virtual void onCaptureLost() {}

    /// True while this control's own value is on its way to the effect on
    /// the calling thread: a push of that value back to the panel came from
    /// this control.
    bool isNotifying() const;

    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    // The value and the dirty flag are written by whichever thread pushes
    // parameter values and read by the window's thread while it draws.
    std::atomic<float> value;
    std::int32_t paramIndex = 0;
    PanelEditor* owner = nullptr;
    bool automated = false;
    std::atomic<bool> dirty{true};
    bool oval;
    bool erase = false;
    /// Wheel travel not yet turned into whole notches; the editor keeps it
    /// per control so that small deltas of fine wheels add up.
    std::int32_t wheelTravel = 0;

protected:
    /// Tells the owner's effect about the current value: as a user change the
    /// host records when automated, else as a plain store.
    void notifyEffect();
    /// Brackets a user's edit of paramIndex for the host; each begin gets
    /// exactly one end. Nothing is sent when the control is not automated or
    /// the effect offers no such service.
    void beginEdit();
    void endEdit();
    /// The effect's default for paramIndex; false when it names none.
    bool defaultValue(float& value);
};
