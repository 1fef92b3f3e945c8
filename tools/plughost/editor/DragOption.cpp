/*
 * Turns the --drag option text into a DragOption and, once the editor's size is known, checks that
 * its press point falls inside the client area; both report a bad option through HostError with
 * ExitCode::badOption.
 */
#include "DragOption.h"

#include "HostError.h"
#include "OptionFields.h"

namespace {

// Far more than any editor is high: a longer drag is a typo.
constexpr int kLongestDrag = 10000;

}  // namespace

DragOption parseDragOption(const std::string& text) {
    const std::vector<std::string> fields = splitFields(text);
    DragOption drag;
    // Three fields, or four when the last is exactly "shift"; e.g. "10,20,-5,shift" gives x 10, y
    // 20, dy -5 with Shift held, while "10,20,-5,Shift" is refused, and short-circuiting keeps the
    // fields from being read at a wrong count.
    const bool sized = fields.size() == 3 || (fields.size() == 4 && fields[3] == "shift");
    if (!sized || !parseInt(fields[0], drag.x) || !parseInt(fields[1], drag.y) || !parseInt(fields[2], drag.dy) ||
        drag.x < 0 || drag.y < 0 || drag.dy < -kLongestDrag || drag.dy > kLongestDrag)
        throw HostError(ExitCode::badOption,
                        "--drag " + text + ": expected X,Y,DY or X,Y,DY,shift with X and Y the press point in the "
                                           "editor and DY the vertical movement in pixels (negative is up)");
    drag.shift = fields.size() == 4;
    return drag;
}

void checkDragInside(const DragOption& drag, int width, int height) {
    // Negative X and Y are already refused when parsed, so only the upper bounds are tested.
    if (drag.x >= width || drag.y >= height)
        throw HostError(ExitCode::badOption, "--drag " + std::to_string(drag.x) + "," + std::to_string(drag.y) + "," +
                                                 std::to_string(drag.dy) + ": the point lies outside the editor of " +
                                                 std::to_string(width) + " x " + std::to_string(height) + " pixels");
}
