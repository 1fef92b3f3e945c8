/*
 * Loads a VST 3 binary through the platform loader (LoadLibraryA on Windows, dlopen elsewhere),
 * calls the module's start entry, then takes the factory from GetPluginFactory. Each step that
 * fails stops the constructor and leaves a printable message in reason, with the factory left
 * null. The destructor undoes what succeeded, in reverse order: it releases the factory, calls the
 * end entry only if the start entry returned true, then unloads the binary. binaryPath turns a
 * bundle's folder into the binary inside it before loading.
 */
#include "Vst3Module.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using FactoryEntry = vst3::IPluginFactory* (*)();
#if defined(_WIN32)
using StartCall = bool (*)();
// The entry names differ by platform, and only the non-Windows start entry is handed the loaded
// handle.
constexpr char startName[] = "InitDll";
constexpr char endName[] = "ExitDll";
#else
using StartCall = bool (*)(void*);
constexpr char startName[] = "ModuleEntry";
constexpr char endName[] = "ModuleExit";
#endif
using EndCall = bool (*)();

// The bundle's folder that holds this build's binary, and the binary's suffix.
#if defined(_WIN32) && defined(__i386__)
constexpr char architectureFolder[] = "x86-win";
#elif defined(_WIN32)
// Picked at compile time, so a build only finds the binary for its own architecture inside a
// bundle.
constexpr char architectureFolder[] = "x86_64-win";
#else
constexpr char architectureFolder[] = "x86_64-linux";
#endif
#if defined(_WIN32)
constexpr char binarySuffix[] = ".vst3";
#else
constexpr char binarySuffix[] = ".so";
#endif

}  // namespace

// Any path that is not a directory comes back unchanged, and so does one that cannot be examined,
// since the error_code overload reports false instead of throwing. For a folder "Swirl.vst3" on
// Linux the result is "Swirl.vst3/Contents/x86_64-linux/Swirl.so".
std::string Vst3Module::binaryPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(path, error)) return path;
    fs::path bundle(path);
    // "Swirl.vst3/" names the same bundle as "Swirl.vst3".
    if (bundle.filename().empty()) bundle = bundle.parent_path();
    const std::string name = bundle.stem().string() + binarySuffix;
    return (bundle / "Contents" / architectureFolder / name).string();
}

// The trailing separator is stripped before the extension is read, so "Swirl.vst3/" gives ".vst3".
// Any existing directory counts, whatever its name.
bool Vst3Module::namesVst3(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path named(path);
    if (named.filename().empty()) named = named.parent_path();
    return fs::is_directory(path, error) || named.extension() == ".vst3";
}

Vst3Module::Vst3Module(const std::string& given) {
    const std::string path = binaryPath(given);
#if defined(_WIN32)
    handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        reason = path + ": not loadable, error " + std::to_string(GetLastError());
        return;
    }
#else
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        reason = path + ": not loadable: " + dlerror();
        return;
    }
#endif
    auto start = reinterpret_cast<StartCall>(symbol(startName));
    if (start == nullptr) {
        reason = path + std::string(": exports no ") + startName;
        return;
    }
#if defined(_WIN32)
    // entered records the start entry's answer, and the destructor calls the end entry only when
    // it is true.
    entered = start();
#else
    entered = start(handle);
#endif
    if (!entered) {
        reason = path + std::string(": ") + startName + " refused";
        return;
    }
    auto entry = reinterpret_cast<FactoryEntry>(symbol("GetPluginFactory"));
    if (entry == nullptr) {
        reason = path + ": exports no GetPluginFactory";
        return;
    }
    pluginFactory = entry();
    // The handle stays loaded here; the destructor still calls the end entry and unloads it.
    if (pluginFactory == nullptr) reason = path + ": GetPluginFactory gave no factory";
}

// The factory's code lives in the binary, so it is released before the end entry runs and before
// the unload.
Vst3Module::~Vst3Module() {
    if (pluginFactory != nullptr) pluginFactory->release();
    if (entered) {
        if (auto end = reinterpret_cast<EndCall>(symbol(endName))) end();
    }
#if defined(_WIN32)
    if (handle != nullptr) FreeLibrary(static_cast<HMODULE>(handle));
#else
    if (handle != nullptr) dlclose(handle);
#endif
}

// Answers null while nothing is loaded, so the constructor and destructor can call it after a
// failed load.
void* Vst3Module::symbol(const char* name) const {
    if (handle == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}
