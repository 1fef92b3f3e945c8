// Gestures performed on an editor as a user makes them, one pointer step at
// a time through the pointer of PointerDrag.h.
#pragma once

#include "GestureOptions.h"
#include "HostWindow.h"

void performGesture(HostWindow& window, const Gesture& gesture);
