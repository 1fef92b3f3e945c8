// A drag given on the command line as X,Y,DY[,shift]: press at client point
// (X, Y), move DY pixels vertically, release; with shift, Shift is held
// from the press to the release.
#pragma once

#include <string>

struct DragOption {
    int x = 0;
    int y = 0;
    int dy = 0;
    bool shift = false;
};

/// Parses X,Y,DY[,shift] (integers; X and Y not negative); throws HostError naming --drag.
DragOption parseDragOption(const std::string& text);

/// Throws HostError when the press point lies outside a client area of this size.
void checkDragInside(const DragOption& drag, int width, int height);
