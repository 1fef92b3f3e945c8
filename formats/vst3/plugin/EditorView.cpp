#include "EditorView.h"

#include <cstring>

namespace vst3 {
namespace {

#if defined(_WIN32)
constexpr const char* platformType = kPlatformTypeHWND;
#else
constexpr const char* platformType = kPlatformTypeX11EmbedWindowID;
#endif

// About the rate a VST 2 host idles an editor at.
constexpr linux_ui::TimerInterval idleMilliseconds = 30;

bool isOurPlatform(FIDString type) { return type != nullptr && std::strcmp(type, platformType) == 0; }

}  // namespace

EditorView::EditorView(FUnknown& viewOwner, std::shared_ptr<HostedEffect> hostedEffect)
    : owner(viewOwner), effect(std::move(hostedEffect)) {
    owner.addRef();
}

EditorView::~EditorView() {
    removed();
    owner.release();
}

tresult EditorView::queryInterface(const TUID iid, void** object) {
    if (object == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid))
        found = static_cast<IPlugView*>(this);
    else if (linux_ui::ITimerHandler::iid.matches(iid))
        found = static_cast<linux_ui::ITimerHandler*>(this);
    *object = found;
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 EditorView::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 EditorView::release() {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult EditorView::isPlatformTypeSupported(FIDString type) { return isOurPlatform(type) ? kResultTrue : kResultFalse; }

tresult EditorView::attached(void* parent, FIDString type) {
    if (open) return kResultFalse;
    if (parent == nullptr || !isOurPlatform(type)) return kInvalidArgument;
    if (effect->dispatch(effEditOpen, 0, 0, parent) == 0) return kResultFalse;
    open = true;
#if !defined(_WIN32)
    // With the host's timer the editor's own thread stands down, as it does
    // for a VST 2 host that idles it.
    void* object = nullptr;
    if (frame != nullptr && frame->queryInterface(linux_ui::IRunLoop::iid.data(), &object) == kResultOk) {
        runLoop = static_cast<linux_ui::IRunLoop*>(object);
        if (runLoop->registerTimer(this, idleMilliseconds) != kResultOk) {
            runLoop->release();
            runLoop = nullptr;
        }
    }
#endif
    return kResultOk;
}

void EditorView::stopTimer() {
    if (runLoop == nullptr) return;
    runLoop->unregisterTimer(this);
    runLoop->release();
    runLoop = nullptr;
}

tresult EditorView::removed() {
    stopTimer();
    if (!open) return kResultFalse;
    // Also mid-gesture: the editor ends its own gesture as it closes.
    effect->dispatch(effEditClose);
    open = false;
    return kResultOk;
}

void EditorView::onTimer() {
    if (open) effect->dispatch(effEditIdle);
}

tresult EditorView::onWheel(float /*distance*/) { return kResultFalse; }
tresult EditorView::onKeyDown(char16, int16, int16) { return kResultFalse; }
tresult EditorView::onKeyUp(char16, int16, int16) { return kResultFalse; }
tresult EditorView::onFocus(TBool /*state*/) { return kResultOk; }

bool EditorView::editorSize(ViewRect& size) const {
    ERect* rect = nullptr;
    if (effect->dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) return false;
    size = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    return true;
}

tresult EditorView::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    return editorSize(*size) ? kResultOk : kResultFalse;
}

tresult EditorView::onSize(ViewRect* newSize) {
    // The panel has one size; any other is not taken.
    ViewRect fixed{};
    if (newSize == nullptr || !editorSize(fixed)) return kInvalidArgument;
    const bool same = newSize->right - newSize->left == fixed.right && newSize->bottom - newSize->top == fixed.bottom;
    return same ? kResultOk : kResultFalse;
}

tresult EditorView::setFrame(IPlugFrame* newFrame) {
    // Not counted: the host keeps its frame as long as the view.
    frame = newFrame;
    return kResultOk;
}

tresult EditorView::canResize() { return kResultFalse; }

tresult EditorView::checkSizeConstraint(ViewRect* rect) {
    ViewRect fixed{};
    if (rect == nullptr || !editorSize(fixed)) return kInvalidArgument;
    rect->right = rect->left + fixed.right;
    rect->bottom = rect->top + fixed.bottom;
    return kResultOk;
}

}  // namespace vst3
