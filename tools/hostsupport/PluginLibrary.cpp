#include "PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>

#include <filesystem>
#else
#include <dlfcn.h>
#endif

namespace {

// The names under which a library exports its entry point, newest first.
constexpr const char* kEntryNames[] = {"VSTPluginMain", "main"};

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
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + path.size()))
        text.replace(at, 2, path);
    return oneLine(text);
}

void* openLibrary(const std::string& path, std::string& error) {
    // The altered search order is defined for absolute paths only; a bare
    // name keeps the ordinary search, which starts beside the program.
    const DWORD flags = std::filesystem::path(path).is_absolute() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, flags);
    if (module == nullptr) error = systemMessage(GetLastError(), path);
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* openLibrary(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) error = oneLine(dlerror());
    return handle;
}

void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }

void closeLibrary(void* handle) { dlclose(handle); }
#endif

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : libraryPath(path) {
    std::string loaderError;
    handle = openLibrary(path, loaderError);
    if (handle == nullptr) {
        reason = "not a loadable library: " + loaderError;
        return;
    }
    for (const char* name : kEntryNames) {
        entry = exportedFunction(name);
        if (entry != nullptr) return;
    }
    reason = "not a plug-in: it exports neither VSTPluginMain nor main";
}

PluginLibrary::~PluginLibrary() {
    if (handle != nullptr) closeLibrary(handle);
}

PluginLibrary::EntryPoint PluginLibrary::exportedFunction(const char* name) const {
    if (handle == nullptr) return nullptr;
    return reinterpret_cast<EntryPoint>(findSymbol(handle, name));
}

void* PluginLibrary::moduleHandle() const {
    if (entry == nullptr) return nullptr;
#if defined(_WIN32)
    return handle;
#else
    // dlopen's handle is not the load address; the address of any function
    // the library defines leads to it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(entry), &info) == 0) return nullptr;
    return info.dli_fbase;
#endif
}
