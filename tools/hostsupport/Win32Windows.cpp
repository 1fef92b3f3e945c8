#include "Win32Windows.h"

namespace win32 {

int dispatchWaitingMessages() {
    int handled = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++handled;
    }
    return handled;
}

bool readClientPixels(HWND window, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client)) return false;
    width = client.right;
    height = client.bottom;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDc = GetDC(window);
    HDC copy = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const bool read = target != nullptr && bits != nullptr;
    if (read) {
        HGDIOBJ previous = SelectObject(copy, target);
        BitBlt(copy, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* source = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0x00FFFFFFu;
        SelectObject(copy, previous);
        DeleteObject(target);
    }
    DeleteDC(copy);
    ReleaseDC(window, windowDc);
    return read;
}

}  // namespace win32
