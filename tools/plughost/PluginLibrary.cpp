/*
 * Loads a plug-in shared library with LoadLibraryEx on Windows and dlopen elsewhere, finds its
 * entry point and creates effects by calling that entry point with the host callback. A failure to
 * load, a missing entry point and a null effect each become a HostError with notAPlugin. Load
 * errors carry the system's message flattened to one line. The library stays loaded until the
 * PluginLibrary is destroyed.
 */
#include "PluginLibrary.h"

#include "Files.h"
#include "HostError.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The names under which a library exports its entry point, newest first.
constexpr const char* kEntryNames[] = {"VSTPluginMain", "main"};

// Line breaks become spaces and trailing spaces are dropped, so "not found.\r\n" ends as "not
// found.".
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

#if defined(_WIN32)
// The system's texts leave their inserts as %1, %2 …; the only one a failed
// load names is the library itself.
std::string systemMessage(DWORD code, const std::string& path) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length != 0 ? std::string(buffer, length) : "error " + std::to_string(code);
    LocalFree(buffer);
    // Each search resumes after the inserted path, so a path that itself contains "%1" is not
    // replaced again.
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + path.size()))
        text.replace(at, 2, path);
    return oneLine(text);
}

void* openLibrary(const std::string& path, std::string& error) {
    // Dependencies are looked up beside the plug-in, as hosts do.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // GetLastError is read straight after the failed call, before another call can overwrite it.
    if (module == nullptr) error = systemMessage(GetLastError(), path);
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* openLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // on first use. RTLD_LOCAL keeps the plug-in's symbols from resolving other libraries'
    // references.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) error = oneLine(dlerror());
    return handle;
}

void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }

void closeLibrary(void* handle) { dlclose(handle); }
#endif

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : libraryPath(path) {
    requireReadableFile(path);

    // An absolute path keeps the loader from searching its library path for a bare name.
    const std::string absolute = std::filesystem::absolute(path).string();
    std::string error;
    handle = openLibrary(absolute, error);
    if (handle == nullptr) throw HostError(ExitCode::notAPlugin, path + " is not a loadable library: " + error);

    // The names are tried in kEntryNames order, and the first one found is used.
    for (const char* name : kEntryNames) {
        entry = reinterpret_cast<EntryPoint>(findSymbol(handle, name));
        if (entry != nullptr) break;
    }
    if (entry == nullptr) {
        // The constructor throws here, so the destructor never runs and the handle has to be
        // released by hand.
        closeLibrary(handle);
        throw HostError(ExitCode::notAPlugin, path + " is not a plug-in: it exports neither VSTPluginMain nor main");
    }
}

PluginLibrary::~PluginLibrary() { closeLibrary(handle); }

AEffect* PluginLibrary::createEffect(HostCallback callback) const {
    AEffect* effect = entry(callback);
    if (effect == nullptr) throw HostError(ExitCode::notAPlugin, libraryPath + ": the entry point answered no effect");
    return effect;
}
