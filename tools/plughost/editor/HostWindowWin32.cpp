// The host window over the real window calls: a captioned top-level window
// whose close box only asks the host to close, so the editor inside is
// closed before its parent goes.
#include "HostWindow.h"

#include "HostError.h"
#include "Win32Windows.h"

namespace {

const char kClassName[] = "PlughostWindow";
// Caption, system menu and minimize box, but no sizing border or maximize box; WS_CLIPCHILDREN
// keeps the window's gray background from painting over the editor's child window.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

}  // namespace

// The desktop is always there.
void requireDisplay() {}

LRESULT CALLBACK HostWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The close box ends in WM_CLOSE; answering 0 without DefWindowProcA keeps the window alive
    // and only sets the flag that closeRequested reads. A null owner means the pointer is not yet
    // stored or already cleared.
    if (message == WM_CLOSE) {
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr) self->closeAsked = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HostWindow::HostWindow(const std::string& title, int clientWidth, int clientHeight, int screenX, int screenY) {
    // Registered once per process on the first construction; a failed registration is remembered,
    // so every later window throws as well.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &HostWindow::windowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) throw HostError(ExitCode::failure, "cannot register the host's window class");

    RECT frame{screenX, screenY, screenX + clientWidth, screenY + clientHeight};
    // The rect starts as the wanted client area at (screenX, screenY) and grows by kStyle's
    // caption and borders, so the client area, not the frame, gets the asked position and size.
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    window = CreateWindowExA(0, kClassName, title.c_str(), kStyle, frame.left, frame.top, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr)
        throw HostError(ExitCode::failure, "cannot create a window of " + std::to_string(clientWidth) + " x " +
                                               std::to_string(clientHeight) + " pixels");
    // Stored only after creation succeeds; messages sent during CreateWindowExA find no owner in
    // windowProc.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

HostWindow::~HostWindow() { destroy(); }

void* HostWindow::editorParent() const { return window; }

ScreenArea HostWindow::clientOnScreen() const {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // GetClientRect puts left and top at 0, so right and bottom are the width and height.
    return ScreenArea{origin.x, origin.y, client.right, client.bottom};
}

void HostWindow::resizeClient(int clientWidth, int clientHeight) {
    // Only the frame's size is used: SWP_NOMOVE keeps the window where it is.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HostWindow::closeRequested() const { return closeAsked; }

void HostWindow::paintNow() { RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

void HostWindow::destroy() {
    if (window == nullptr) return;
    // Cleared before DestroyWindow so messages sent while the window dies no longer reach this
    // object; the null handle then makes later calls, such as the destructor's, do nothing.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    window = nullptr;
}

PixelImage HostWindow::pixels() const {
    PixelImage image;
    if (!win32::readClientPixels(window, image.width, image.height, image.pixels))
        throw HostError(ExitCode::failure, "cannot read the window's pixels");
    return image;
}
