// The two plug-ins as the X11 editor tests open them, and the few words a
// host says to an editor inside one of its X11 windows.
#pragma once

#include "HostInterface.h"
#include "HostSide.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <ostream>

struct PluginCase {
    const char* name;
    const char* file;           // the plug-in as shipped
    const char* sharedTwin;     // the same plug-in on the tests' window layer
    int knobX, knobY;           // the first knob's centre
    float firstDefault;         // its parameter's value at creation
};

inline std::ostream& operator<<(std::ostream& out, const PluginCase& plugin) { return out << plugin.name; }

inline const PluginCase plugins[] = {
    {"Swirl", SWIRL_LIBRARY, SWIRL_TWIN, 149, 48, 0.03f},
    {"Warden", WARDEN_LIBRARY, WARDEN_TWIN, 41, 41, 0.6f},
};

inline ERect editorRect(const HostSide& effect) {
    ERect* rect = nullptr;
    effect.dispatch(effEditGetRect, 0, 0, &rect);
    return rect != nullptr ? *rect : ERect{};
}

inline void* parentArgument(xcb_window_t window) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}
