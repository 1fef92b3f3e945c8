// What snapshot prints of the user's edits that its gestures caused, in the
// order the plug-in tells the host: `begin INDEX`, `automate INDEX VALUE` and
// `end INDEX`, one line each, written through at once.
#pragma once

#include <cstdint>

void printAutomation(int instance, std::int32_t index, float value);
void printEdit(int instance, bool begin, std::int32_t index);
