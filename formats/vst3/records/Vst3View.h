// The editor's view, the host's frame around it, and on Linux the host's run
// loop through which a view gets its timer and its display connection served.
#pragma once

#include "Vst3Base.h"

#include "Vst3PackBegin.h"

namespace vst3 {

struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

/// What `attached` gets as the parent: a window handle on Windows, an X11
/// window id (XEmbed) on Linux.
inline constexpr char kPlatformTypeHWND[] = "HWND";
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult VT_VST3_CALL isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult VT_VST3_CALL attached(void* parent, FIDString type) = 0;
    virtual tresult VT_VST3_CALL removed() = 0;
    virtual tresult VT_VST3_CALL onWheel(float distance) = 0;
    virtual tresult VT_VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VT_VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VT_VST3_CALL getSize(ViewRect* size) = 0;
    virtual tresult VT_VST3_CALL onSize(ViewRect* newSize) = 0;
    virtual tresult VT_VST3_CALL onFocus(TBool state) = 0;
    virtual tresult VT_VST3_CALL setFrame(IPlugFrame* frame) = 0;
    virtual tresult VT_VST3_CALL canResize() = 0;
    virtual tresult VT_VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;

    static constexpr Uid iid = uidFromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
    virtual tresult VT_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;

    static constexpr Uid iid = uidFromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
    ~IPlugFrame() = default;
};

// The run loop's records compile on every system so their layout is tested
// everywhere, though only Linux hosts offer them.
namespace linux_ui {

using TimerInterval = uint64;
using FileDescriptor = int;

class IEventHandler : public FUnknown {
public:
    virtual void VT_VST3_CALL onFDIsSet(FileDescriptor fd) = 0;

    static constexpr Uid iid = uidFromWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void VT_VST3_CALL onTimer() = 0;

    static constexpr Uid iid = uidFromWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

/// Offered by the host through the frame (queryInterface on IPlugFrame).
class IRunLoop : public FUnknown {
public:
    virtual tresult VT_VST3_CALL registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult VT_VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult VT_VST3_CALL registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult VT_VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;

    static constexpr Uid iid = uidFromWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};

}  // namespace linux_ui

}  // namespace vst3

#include "Vst3PackEnd.h"
