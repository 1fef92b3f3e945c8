/*
 * Turns the --drag option's text "X,Y,DY" into a DragOption and checks it in two stages.
 * parseDragOption checks the syntax and ranges without needing the editor. checkDragInside checks
 * the press point against the editor's size once that size is known. Both throw HostError with the
 * badOption exit code.
 */
#include "DragOption.h"

#include "HostError.h"

#include <charconv>
#include <vector>

namespace {

// Far more than any editor is high: a longer drag is a typo.
constexpr int kLongestDrag = 10000;

// Accepts only a decimal integer that fills the whole text and fits an int: "12" and "-30" pass,
// while "", "12a", " 12" and "+5" fail.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

DragOption parseDragOption(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(text.substr(start, comma - start));
    fields.push_back(text.substr(start));
    DragOption drag;
    // Needs exactly three fields: "5,7,-30" gives x 5, y 7, dy -30. "5,7" and "5,7,-30,1" fail, as
    // do a negative X or Y and any DY beyond plus or minus 10000.
    if (fields.size() != 3 || !parseInt(fields[0], drag.x) || !parseInt(fields[1], drag.y) ||
        !parseInt(fields[2], drag.dy) || drag.x < 0 || drag.y < 0 || drag.dy < -kLongestDrag ||
        drag.dy > kLongestDrag)
        throw HostError(ExitCode::badOption,
                        "--drag " + text + ": expected X,Y,DY with X and Y the press point in the editor and DY the "
                                           "vertical movement in pixels (negative is up)");
    return drag;
}

// The press point must lie inside the editor, with x below width and y below height. The end of
// the drag may leave the editor.
void checkDragInside(const DragOption& drag, int width, int height) {
    if (drag.x >= width || drag.y >= height)
        throw HostError(ExitCode::badOption, "--drag " + std::to_string(drag.x) + "," + std::to_string(drag.y) + "," +
                                                 std::to_string(drag.dy) + ": the point lies outside the editor of " +
                                                 std::to_string(width) + " x " + std::to_string(height) + " pixels");
}
