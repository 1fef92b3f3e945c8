#include "Gestures.h"

#include "PointerDrag.h"

#include <cstdlib>

namespace {

void drag(HostWindow& window, const DragOption& option) {
    const int step = option.dy < 0 ? -1 : 1;
    // The pointer arrives over the point before it presses, as a user's would.
    movePointer(window, option.x, option.y);
    pressButton(window, option.x, option.y, PointerKeys{option.shift, false});
    int y = option.y;
    // One pixel at a time, so that each reaches the editor as a movement of its own.
    for (int moved = 0; moved != option.dy; moved += step) {
        y += step;
        movePointer(window, option.x, y);
    }
    releaseButton(window, option.x, y);
}

void wheel(HostWindow& window, const WheelOption& option) {
    movePointer(window, option.x, option.y);
    for (int turned = 0; turned < std::abs(option.notches); ++turned)
        turnWheelNotch(window, option.x, option.y, option.notches > 0, PointerKeys{});
}

void doubleClickAt(HostWindow& window, const DoubleClickOption& option) {
    movePointer(window, option.x, option.y);
    doubleClick(window, option.x, option.y);
}

}  // namespace

void performGesture(HostWindow& window, const Gesture& gesture) {
    if (const auto* d = std::get_if<DragOption>(&gesture)) drag(window, *d);
    if (const auto* w = std::get_if<WheelOption>(&gesture)) wheel(window, *w);
    if (const auto* c = std::get_if<DoubleClickOption>(&gesture)) doubleClickAt(window, *c);
}
