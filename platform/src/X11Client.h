// The X client library, opened when the first editor window goes into an X11
// window rather than linked: a plug-in must load and play on a machine
// without it. Only the calls the embedding makes are looked up.
#pragma once

#include <xcb/xcb.h>

namespace vtplatform::detail {

struct X11Client {
#define VT_XCB_CALL(name) decltype(&::name) name = nullptr;
#include "X11Calls.inc"
#undef VT_XCB_CALL
};

/// The library's calls, or null when it cannot be opened or lacks one of them.
const X11Client* x11Client();

}  // namespace vtplatform::detail
