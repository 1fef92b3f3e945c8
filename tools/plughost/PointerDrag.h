// The mouse as a user moves it over an editor: a vertical drag with the left
// button, delivered the way the system delivers it, with the window's
// messages running after every step.
#pragma once

#include "HostWindow.h"

/// Presses the left button at client point (x, y) of the window, moves the
/// pointer `dy` pixels vertically (negative: up) one pixel at a time, and
/// releases it there.
void dragVertically(HostWindow& window, int x, int y, int dy);
