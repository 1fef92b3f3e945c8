#include "X11Client.h"

#include <dlfcn.h>

#include <mutex>

namespace vtplatform::detail {

namespace {

// Once opened, the library stays for the rest of the process, like any
// library the host itself uses; it holds nothing of ours once the last
// connection is closed.
const X11Client* openClient() {
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static X11Client client;
    bool complete = true;
#define VT_XCB_CALL(name)                                                          \
    client.name = reinterpret_cast<decltype(client.name)>(dlsym(library, #name)); \
    complete = complete && client.name != nullptr;
#include "X11Calls.inc"
#undef VT_XCB_CALL
    if (!complete) {
        dlclose(library);
        return nullptr;
    }
    return &client;
}

}  // namespace

const X11Client* x11Client() {
    static std::once_flag opened;
    static const X11Client* client = nullptr;
    std::call_once(opened, [] { client = openClient(); });
    return client;
}

}  // namespace vtplatform::detail
