// The gestures snapshot performs on an editor, as the command line gives
// them: --drag X,Y,DY[,shift], --wheel X,Y,NOTCHES and --double-click X,Y,
// kept in the order they were given.
#pragma once

#include "DragOption.h"

#include <string>
#include <variant>
#include <vector>

/// NOTCHES turns of the wheel at client point (X, Y): up when positive.
struct WheelOption {
    int x = 0;
    int y = 0;
    int notches = 0;
};

/// Two clicks at client point (X, Y), quick enough to count as a double click.
struct DoubleClickOption {
    int x = 0;
    int y = 0;
};

using Gesture = std::variant<DragOption, WheelOption, DoubleClickOption>;

/// A gesture option as given: its name ("--drag", "--wheel" or
/// "--double-click") and its text.
struct GestureText {
    std::string option;
    std::string text;
};

/// Throws HostError naming the option when the text does not fit it.
Gesture parseGesture(const GestureText& given);

/// Throws HostError when the gesture's point lies outside a client area of this size.
void checkGestureInside(const Gesture& gesture, int width, int height);
