// The window calls a host and the window tests make alike on Windows: running
// the thread's waiting messages and reading what a window shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace win32 {

/// Runs the messages waiting for the calling thread's windows, paints
/// included; answers how many ran.
int dispatchWaitingMessages();

/// A window's client pixels as 0x00RRGGBB, row by row from the top, children
/// included; false when the window is gone or its pixels cannot be read.
bool readClientPixels(HWND window, int& width, int& height, std::vector<std::uint32_t>& pixels);

}  // namespace win32
