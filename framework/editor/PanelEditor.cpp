#include "PanelEditor.h"

#include "EffectBase.h"
#include "ModuleInstance.h"

#include <cmath>
#include <mutex>
#include <utility>

#if !defined(_WIN32)
#include <vtplatform/EmbeddedWindow.h>
#endif

namespace {

#if defined(_WIN32)
// The system runs the window on the thread that opened it, and no other.
struct WindowHold {
    explicit WindowHold(HWND) {}
};
void awaitWindowThreadsOfClosedWindows() {}
#else
// A window inside an X11 host's window is run by whichever thread services
// it, which may be the window layer's own while the host calls the editor.
using WindowHold = vtplatform::EmbeddedWindowHold;
// That thread may have closed the editor from one of the window's messages,
// and still be on its way out of the panel's code.
void awaitWindowThreadsOfClosedWindows() { vtplatform::awaitSelfClosedEmbeddedWindows(); }
#endif

const char className[] = "VTGui";

// Editors alive in this library; the class goes when the last one does.
// Hosts may create and destroy effects on different threads, so the count
// and the registration it guards change together under one lock.
std::int32_t classUsers = 0;
std::mutex classUsersLock;

/// Smallest difference between a control's value and a pushed one that
/// counts as a change.
constexpr float updateTolerance = 0.0001f;

/// One wheel notch as the system reports it.
constexpr int wheelNotch = 120;

/// A coordinate packed into 16 bits of lParam; the pointer can be left of or
/// above the window while it holds the capture, so large values are negative.
std::int32_t decodeCoordinate(unsigned bits) {
    return bits > 32768u ? static_cast<std::int32_t>(bits) - 65536 : static_cast<std::int32_t>(bits);
}

/// The modifier keys a mouse message carries in the low word of wParam.
ModifierKeys keysOf(WPARAM wParam) {
    const WORD keys = LOWORD(wParam);
    return {(keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0};
}

}  // namespace

PanelEditor::PanelEditor(EffectBase* effect, std::int32_t width, std::int32_t height)
    : EditorBase(effect),
      rect{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)},
      clientRect{0, 0, width, height},
      width(width),
      height(height),
      instance(static_cast<HINSTANCE>(moduleInstance)) {
    WNDCLASSA windowClass{};
    // Without it the system reports a double click as two plain presses.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No brush: the panel paints every pixel itself, so the system never erases it.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className;

    const std::lock_guard<std::mutex> guard(classUsersLock);
    WNDCLASSA existing{};
    if (!GetClassInfoA(instance, className, &existing)) RegisterClassA(&windowClass);
    ++classUsers;
}

PanelEditor::~PanelEditor() {
    // The window goes first: until it has, another thread may be running its
    // messages. Its close ends a drag under way.
    awaitWindowThreadsOfClosedWindows();
    if (parentWindow != nullptr) {
        PanelEditor::close();
        capturedControl = nullptr;
    }
    // Pictures next, in the order they were loaded: the controls only
    // borrow them, and nothing is drawn from here on.
    for (HBITMAP picture : pictures) DeleteObject(picture);
    pictures.clear();
    // A drag that outlived an earlier close ends before its control goes.
    if (capturedControl != nullptr) capturedControl->onCaptureLost();
    for (Control* control : controls) delete control;
    controls.clear();
    hoverControl = nullptr;
    capturedControl = nullptr;

    const std::lock_guard<std::mutex> guard(classUsersLock);
    --classUsers;
    if (classUsers < 1) UnregisterClassA(className, instance);
}

bool PanelEditor::getRect(ERect** out) {
    *out = &rect;
    return true;
}

bool PanelEditor::open(void* parent) {
    if (parent == nullptr) return false;
    awaitWindowThreadsOfClosedWindows();
    // A second open must not strand the first window; the new parent is
    // where the host now expects the panel.
    if (parentWindow != nullptr) PanelEditor::close();

    HWND created = CreateWindowExA(0, className, nullptr, WS_CHILD, 0, 0, width, height, static_cast<HWND>(parent),
                                   nullptr, instance, nullptr);
    if (created == nullptr) return false;
    // No other thread runs the window's messages before the editor knows it.
    const WindowHold hold(created);
    SetWindowLongPtrA(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // Other threads take isOpen as the sign that window and windowThread
    // are valid, so parentWindow is stored last.
    // Usually the calling thread; a window inside an X11 host's window is run
    // by whichever thread services it, under a thread identity of its own.
    windowThread = GetWindowThreadProcessId(created, nullptr);
    redrawPending = false;
    window = created;
    parentWindow = parent;
    ShowWindow(created, SW_SHOW);
    return true;
}

void PanelEditor::close() {
    awaitWindowThreadsOfClosedWindows();
    // The handle kept after closing may by now name another window.
    if (parentWindow == nullptr) return;
    HWND closing = window;
    // Another thread may be running the window's messages, and with them the
    // panel's pointer state: the close waits its turn and then runs as the
    // window's thread until the window is gone.
    const WindowHold hold(closing);
    // That thread's messages may have closed the editor meanwhile.
    if (parentWindow == nullptr || window != closing) return;
    // Closed from here on: a host that closes the editor again from the
    // calls below finds nothing left to close.
    parentWindow = nullptr;
    // The edit of a drag under way ends with the window. The capture itself
    // is kept: a reopened window's movements go on dragging the control,
    // which begins a new edit for them.
    if (capturedControl != nullptr) capturedControl->onCaptureLost();
    // Messages sent while the window is destroyed go to the default procedure.
    SetWindowLongPtrA(closing, GWLP_USERDATA, 0);
    DestroyWindow(closing);
}

void PanelEditor::idle() {
#if !defined(_WIN32)
    if (!isOpen()) return;
    if (HWND shown = window; shown != nullptr) vtplatform::serviceEmbeddedWindow(shown);
#endif
}

void PanelEditor::addControl(Control* control) { controls.push_back(control); }

void PanelEditor::addControl(Control* control, std::int32_t index, Notification notification) {
    control->paramIndex = index;
    control->owner = this;
    control->automated = notification == Notification::automated;
    addControl(control);
}

HBITMAP PanelEditor::loadPicture(int resourceId) {
    HBITMAP picture = LoadBitmapA(instance, MAKEINTRESOURCEA(resourceId));
    if (picture != nullptr) pictures.push_back(picture);
    return picture;
}

void PanelEditor::setBackground(HBITMAP picture) {
    background = picture;
    hasBackground = picture != nullptr;
}

void PanelEditor::updateControls(std::int32_t index, float value) {
    for (Control* control : controls) {
        if (control == nullptr || control->paramIndex != index) continue;
        // A control's own change comes back here through the effect. It
        // holds that value already; setting it again would fight a drag
        // wherever the effect keeps the value coarser than the control.
        if (control->isNotifying()) continue;
        if (std::fabs(control->getValue() - value) > updateTolerance) control->setValue(value, false);
    }
}

void PanelEditor::reloadControls() {
    EffectBase* source = getEffect();
    if (source == nullptr) return;
    for (Control* control : controls) {
        if (control != nullptr) control->setValue(source->getParameter(control->paramIndex), false);
    }
}

void PanelEditor::redrawDirty() {
    if (!isOpen()) return;
    HWND target = window;
    if (target == nullptr) return;
    if (GetCurrentThreadId() == windowThread) {
        drawDirtyControls(target);
        return;
    }
    // The audio thread must never draw or wait for the window: hand the
    // drawing to the window's thread, once however many pushes arrive.
    if (redrawPending.exchange(true)) return;
    if (!PostMessageA(target, redrawMessage, 0, 0)) redrawPending = false;
}

void PanelEditor::drawDirtyControls(HWND target) {
    HDC dc = GetDC(target);
    if (dc == nullptr) return;
    for (Control* control : controls) drawControl(control, dc, erasePenColour, eraseBrushColour);
    ReleaseDC(target, dc);
}

LRESULT CALLBACK PanelEditor::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* editor = reinterpret_cast<PanelEditor*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (editor == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return editor->handleMessage(msg, wParam, lParam);
}

LRESULT PanelEditor::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const std::int32_t x = decodeCoordinate(LOWORD(lParam));
    const std::int32_t y = decodeCoordinate(HIWORD(lParam));
    switch (msg) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_MOUSEACTIVATE:
            SetFocus(window);
            return 0;
        case WM_MOUSEMOVE:
            trackPointer(x, y, keysOf(wParam));
            redrawDirty();
            return 0;
        case WM_LBUTTONDOWN:
            press(x, y, keysOf(wParam), false);
            redrawDirty();
            return 0;
        case WM_LBUTTONDBLCLK:
            press(x, y, keysOf(wParam), true);
            redrawDirty();
            return 0;
        case WM_LBUTTONUP:
            release(x, y);
            redrawDirty();
            return 0;
        case WM_MOUSEWHEEL:
            wheel(wParam, x, y);
            redrawDirty();
            return 0;
        case WM_CAPTURECHANGED:
            captureChanged(reinterpret_cast<HWND>(lParam));
            redrawDirty();
            return 0;
        case redrawMessage:
            // Cleared before drawing, so a value pushed meanwhile posts anew.
            redrawPending = false;
            if (isOpen()) drawDirtyControls(window);
            return 0;
        default:
            return DefWindowProcA(window, msg, wParam, lParam);
    }
}

void PanelEditor::trackPointer(std::int32_t x, std::int32_t y, ModifierKeys keys) {
    Control* under = hitTest(x, y);
    if (capturedControl != nullptr) capturedControl->onDragMove(x, y, keys);
    if (hoverControl != nullptr && hoverControl != under) {
        // Nothing is entered in this message: a control reached straight
        // from another one is entered on the next movement.
        hoverControl->onMouseLeave(x, y);
        hoverControl = nullptr;
    } else if (hoverControl == nullptr && under != nullptr &&
               (capturedControl == nullptr || capturedControl == under)) {
        under->onMouseEnter(x, y);
        hoverControl = under;
    }
}

void PanelEditor::press(std::int32_t x, std::int32_t y, ModifierKeys keys, bool secondClick) {
    Control* under = hitTest(x, y);
    if (under == nullptr) return;
    // A drag whose release never reached the window ends before another begins.
    if (capturedControl != nullptr && capturedControl != under) capturedControl->onCaptureLost();
    if (secondClick)
        under->onDoubleClick(x, y, keys);
    else
        under->onPress(x, y, keys);
    capturedControl = under;
    SetCapture(window);
}

void PanelEditor::release(std::int32_t x, std::int32_t y) {
    Control* under = hitTest(x, y);
    if (under != nullptr && (capturedControl == nullptr || capturedControl == under)) under->onMouseUp(0, x, y);
    if (capturedControl != nullptr) {
        capturedControl->onDragEnd(x, y);
        // Cleared first: releasing the capture sends WM_CAPTURECHANGED,
        // which must find the drag already over.
        capturedControl = nullptr;
        ReleaseCapture();
    }
}

void PanelEditor::captureChanged(HWND newCapture) {
    if (capturedControl == nullptr || newCapture == window) return;
    // Another window took the mouse: no release will come.
    Control* lost = std::exchange(capturedControl, nullptr);
    lost->onCaptureLost();
}

void PanelEditor::wheel(WPARAM wParam, std::int32_t screenX, std::int32_t screenY) {
    POINT point{screenX, screenY};
    ScreenToClient(window, &point);
    Control* under = hitTest(point.x, point.y);
    if (under == nullptr) return;
    // The delta is signed: positive turns up. Fine wheels and touchpads send
    // parts of a notch, which add up per control until they make whole ones;
    // a turn the other way starts the count afresh.
    const std::int32_t delta = static_cast<std::int16_t>(HIWORD(wParam));
    if ((delta > 0 && under->wheelTravel < 0) || (delta < 0 && under->wheelTravel > 0)) under->wheelTravel = 0;
    under->wheelTravel += delta;
    const std::int32_t notches = under->wheelTravel / wheelNotch;
    under->wheelTravel -= notches * wheelNotch;
    if (notches != 0) under->onWheelTurn(notches, keysOf(wParam));
}

Control* PanelEditor::hitTest(std::int32_t x, std::int32_t y) {
    // Strict on all four sides: the left and top edges belong to nothing.
    for (Control* control : controls) {
        if (control == nullptr) continue;
        if (control->x < x && x < control->x + control->width && control->y < y && y < control->y + control->height)
            return control;
    }
    return nullptr;
}

void PanelEditor::drawControl(Control* control, HDC dc, COLORREF penColour, COLORREF brushColour) {
    // Taking the flag before drawing keeps a value pushed during the draw:
    // it marks the control dirty again for the next redraw.
    if (control == nullptr || !control->dirty.exchange(false)) return;
    if (control->erase) {
        const std::int32_t left = control->x;
        const std::int32_t top = control->y;
        const std::int32_t right = control->x + control->width;
        const std::int32_t bottom = control->y + control->height;
        if (control->oval) {
            HPEN pen = CreatePen(PS_SOLID, 1, penColour);
            HBRUSH brush = CreateSolidBrush(brushColour);
            HGDIOBJ previousPen = SelectObject(dc, pen);
            HGDIOBJ previousBrush = SelectObject(dc, brush);
            Ellipse(dc, left, top, right, bottom);
            SelectObject(dc, previousPen);
            SelectObject(dc, previousBrush);
            DeleteObject(pen);
            DeleteObject(brush);
        } else {
            const RECT area{left, top, right, bottom};
            HBRUSH brush = CreateSolidBrush(brushColour);
            FillRect(dc, &area, brush);
            DeleteObject(brush);
        }
    }
    control->draw(dc, penColour, brushColour);
}

void PanelEditor::paint() {
    if (!isOpen()) return;
    PAINTSTRUCT paintInfo{};
    HDC dc = BeginPaint(window, &paintInfo);
    if (hasBackground) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, background);
        BITMAP size{};
        GetObjectA(background, sizeof size, &size);
        BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    } else {
        HBRUSH brush = CreateSolidBrush(backgroundColour);
        FillRect(dc, &clientRect, brush);
        DeleteObject(brush);
    }
    for (Control* control : controls) {
        if (control == nullptr) continue;
        control->dirty = true;
        drawControl(control, dc, erasePenColour, eraseBrushColour);
    }
    EndPaint(window, &paintInfo);
}
