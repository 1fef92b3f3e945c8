/*
 * Turns each gesture option, chosen by its option name, into the matching Gesture alternative, and
 * later checks that its point fits the editor's client area. Wheel and double-click texts are
 * split into fields and parsed here, while drag text goes to parseDragOption. Every refusal throws
 * HostError with ExitCode::badOption and repeats the option with its values.
 */
#include "GestureOptions.h"

#include "HostError.h"
#include "OptionFields.h"

namespace {

// More notches than any user turns at once: a longer turn is a typo.
constexpr int kMostNotches = 1000;

// Reads the first two fields as X and Y, both 0 or more; callers must have checked the field count
// first, since no size check happens here.
bool parsePoint(const std::vector<std::string>& fields, int& x, int& y) {
    return parseInt(fields[0], x) && parseInt(fields[1], y) && x >= 0 && y >= 0;
}

WheelOption parseWheelOption(const std::string& text) {
    const std::vector<std::string> fields = splitFields(text);
    WheelOption wheel;
    // E.g. "5,7,-3" is three notches down at (5, 7); "5,7,0" is refused, as is any turn beyond
    // 1000 notches either way.
    if (fields.size() != 3 || !parsePoint(fields, wheel.x, wheel.y) || !parseInt(fields[2], wheel.notches) ||
        wheel.notches == 0 || wheel.notches < -kMostNotches || wheel.notches > kMostNotches)
        throw HostError(ExitCode::badOption, "--wheel " + text +
                                                 ": expected X,Y,NOTCHES with X and Y the point in the editor and "
                                                 "NOTCHES the turn, not 0 (negative is down)");
    return wheel;
}

DoubleClickOption parseDoubleClickOption(const std::string& text) {
    const std::vector<std::string> fields = splitFields(text);
    DoubleClickOption click;
    if (fields.size() != 2 || !parsePoint(fields, click.x, click.y))
        throw HostError(ExitCode::badOption,
                        "--double-click " + text + ": expected X,Y, the point in the editor");
    return click;
}

void checkPointInside(const std::string& what, int x, int y, int width, int height) {
    if (x >= width || y >= height)
        throw HostError(ExitCode::badOption, what + ": the point lies outside the editor of " + std::to_string(width) +
                                                 " x " + std::to_string(height) + " pixels");
}

}  // namespace

Gesture parseGesture(const GestureText& given) {
    if (given.option == "--wheel") return parseWheelOption(given.text);
    if (given.option == "--double-click") return parseDoubleClickOption(given.text);
    // Any name other than --wheel or --double-click is parsed as a drag.
    return parseDragOption(given.text);
}

void checkGestureInside(const Gesture& gesture, int width, int height) {
    if (const auto* drag = std::get_if<DragOption>(&gesture)) {
        checkDragInside(*drag, width, height);
    } else if (const auto* wheel = std::get_if<WheelOption>(&gesture)) {
        // The message names the gesture from its parsed numbers, not the text as it was given.
        checkPointInside("--wheel " + std::to_string(wheel->x) + "," + std::to_string(wheel->y) + "," +
                             std::to_string(wheel->notches),
                         wheel->x, wheel->y, width, height);
    } else if (const auto* click = std::get_if<DoubleClickOption>(&gesture)) {
        checkPointInside("--double-click " + std::to_string(click->x) + "," + std::to_string(click->y), click->x,
                         click->y, width, height);
    }
}
