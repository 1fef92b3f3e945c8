// The effect's editor as a VST 3 view: opened in the host's window (a window
// handle on Windows, an X11 window id on Linux) at the editor's fixed size.
// On Linux a host that offers a run loop idles the editor through its timer;
// otherwise the editor is serviced as in the VST 2 build, by its own thread.
#pragma once

#include "HostedEffect.h"
#include "Vst3Interfaces.h"

#include <atomic>
#include <memory>

namespace vst3 {

class EditorView final : public IPlugView, public linux_ui::ITimerHandler {
public:
    /// A view of `effect`'s editor; `owner`, whose edit listener the effect
    /// calls, is counted while the view lives.
    EditorView(FUnknown& owner, std::shared_ptr<HostedEffect> effect);

    tresult VT_VST3_CALL queryInterface(const TUID iid, void** object) override;
    uint32 VT_VST3_CALL addRef() override;
    uint32 VT_VST3_CALL release() override;

    tresult VT_VST3_CALL isPlatformTypeSupported(FIDString type) override;
    tresult VT_VST3_CALL attached(void* parent, FIDString type) override;
    tresult VT_VST3_CALL removed() override;
    tresult VT_VST3_CALL onWheel(float distance) override;
    tresult VT_VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult VT_VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult VT_VST3_CALL getSize(ViewRect* size) override;
    tresult VT_VST3_CALL onSize(ViewRect* newSize) override;
    tresult VT_VST3_CALL onFocus(TBool state) override;
    tresult VT_VST3_CALL setFrame(IPlugFrame* frame) override;
    tresult VT_VST3_CALL canResize() override;
    tresult VT_VST3_CALL checkSizeConstraint(ViewRect* rect) override;

    void VT_VST3_CALL onTimer() override;

private:
    ~EditorView();

    bool editorSize(ViewRect& size) const;
    void stopTimer();

    std::atomic<uint32> references{1};
    FUnknown& owner;
    std::shared_ptr<HostedEffect> effect;
    IPlugFrame* frame = nullptr;
    linux_ui::IRunLoop* runLoop = nullptr;
    bool open = false;
};

}  // namespace vst3
