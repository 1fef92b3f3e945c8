// The real pointer and the modifier keys, driven through the display's XTest
// extension: the events reach whichever client the server routes them to,
// exactly as a user's hand would make them. Each step waits until the server
// has acted on it, so an editor idled afterwards finds its events waiting.
#pragma once

#include "HostWindow.h"
#include "X11Connection.h"

#include <cstdint>

enum class PointerButton : std::uint8_t {
    left = 1,
    // X reports a wheel notch as a press and release of button 4 (away from
    // the user) or 5 (towards the user).
    wheelUp = 4,
    wheelDown = 5,
};

enum class ModifierKey { shift, control };

class XTestPointer {
public:
    /// Throws HostError when the display has no XTest extension or no key
    /// for Shift or Control.
    explicit XTestPointer(X11Connection& connection);

    /// Moves the pointer to client point (x, y) of the window.
    void moveTo(const HostWindow& window, int x, int y);
    void press(PointerButton button);
    void release(PointerButton button);
    void press(ModifierKey key);
    void release(ModifierKey key);

private:
    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t rootX = 0, std::int16_t rootY = 0);

    X11Connection& x;
    std::uint8_t shiftKey = 0;
    std::uint8_t controlKey = 0;
};
