// The mouse and the modifier keys as a user works them over an editor,
// delivered the way the system delivers them, each call returning once the
// window's messages have run. Points are client coordinates of the window.
#pragma once

#include "HostWindow.h"

/// Modifier keys held down during a pointer action.
struct PointerKeys {
    bool shift = false;
    bool control = false;
};

/// Moves the pointer to (x, y); keys held since pressButton stay held.
void movePointer(HostWindow& window, int x, int y);

/// Holds `keys` down, then presses the left button at (x, y). The keys stay
/// down until releaseButton.
void pressButton(HostWindow& window, int x, int y, PointerKeys keys);

/// Releases the left button at (x, y), then the keys pressButton held.
void releaseButton(HostWindow& window, int x, int y);

/// Turns the wheel one notch at (x, y), up or down, with `keys` held.
void turnWheelNotch(HostWindow& window, int x, int y, bool up, PointerKeys keys);

/// Two clicks of the left button at (x, y), quick enough to count as a
/// double click.
void doubleClick(HostWindow& window, int x, int y);
