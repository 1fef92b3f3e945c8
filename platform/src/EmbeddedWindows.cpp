// The window layer's side of windows inside an X11 host's window.
#include "EmbeddedWindows.h"

#include "State.h"
#include "X11Embedding.h"

#include <vtplatform/EmbeddedWindow.h>

#include <atomic>

namespace vtplatform::detail {

DWORD newVirtualThreadId() {
    // Real thread ids stay far below this range.
    static std::atomic<DWORD> next{0x80000000u};
    return next++;
}

void placeOnScreen(HWND root, int screenX, int screenY) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (Window* w = s.findWindow(root); w != nullptr && w->parent == nullptr) {
        w->x = screenX;
        w->y = screenY;
    }
}

unsigned long windowDrawCount() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.windowDraws;
}

std::shared_ptr<X11Embedding> embeddingOf(State& s, HWND window) {
    Window* w = s.findWindow(window);
    while (w != nullptr && w->parent != nullptr) w = s.findWindow(w->parent);
    return w != nullptr ? w->embedding : nullptr;
}

bool isForeignParent(HWND parent) {
    const auto id = reinterpret_cast<std::uintptr_t>(parent);
    // X11 resource ids have their top three bits clear.
    return parent != nullptr && id <= 0x1FFFFFFFu && !IsWindow(parent);
}

}  // namespace vtplatform::detail

using namespace vtplatform::detail;

void vtplatform::serviceEmbeddedWindow(HWND window) {
    std::shared_ptr<X11Embedding> embedding;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        embedding = embeddingOf(s, window);
    }
    if (embedding != nullptr) embedding->service(true);
}

unsigned long vtplatform::embeddedWindowId(HWND window) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const std::shared_ptr<X11Embedding> embedding = embeddingOf(s, window);
    return embedding != nullptr ? embedding->childWindow() : 0;
}

void vtplatform::awaitSelfClosedEmbeddedWindows() { X11Embedding::awaitPumpsThatClosedTheirWindow(); }

vtplatform::EmbeddedWindowHold::EmbeddedWindowHold(HWND window) {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        embedding = embeddingOf(s, window);
    }
    if (embedding != nullptr) previousThread = embedding->hold();
}

vtplatform::EmbeddedWindowHold::~EmbeddedWindowHold() {
    if (embedding != nullptr) embedding->handBack(previousThread);
}
