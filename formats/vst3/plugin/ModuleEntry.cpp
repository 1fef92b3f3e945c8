// The binary's exported entry points: the factory, and the calls a host makes
// once after loading and once before unloading. Compiled into each plug-in's
// binary itself, so every binary keeps its own module handle.
#include "Factory.h"
#include "ModuleInstance.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32)
#define VT_VST3_EXPORT
#else
#define VT_VST3_EXPORT __attribute__((visibility("default")))
#endif

// The entry points take no arguments, so the system's COM convention and the
// C one leave the stack alike; the plain C names keep the exports undecorated
// on 32-bit Windows.
extern "C" VT_VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() { return vst3::pluginFactory(); }

#if defined(_WIN32)
extern "C" bool InitDll() { return true; }
extern "C" bool ExitDll() { return true; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    moduleInstance = instance;
    return TRUE;
}
#else
// The host passes its handle of the library; ours is found by address, as
// the VST 2 build finds it, so both builds look their pictures up alike.
extern "C" VT_VST3_EXPORT bool ModuleEntry(void* /*libraryHandle*/) { return true; }
extern "C" VT_VST3_EXPORT bool ModuleExit() { return true; }

// Runs before any other initialiser of the library, which may need it.
__attribute__((constructor(101))) static void storeModuleInstance() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&storeModuleInstance), &info) != 0) moduleInstance = info.dli_fbase;
}
#endif
