// A plug-in library loaded into this process the way a host loads one: the
// system's own loader, the entry point looked up by name, the library closed
// again when this object goes. Loading never throws; a library that cannot be
// used says why, so each caller reports it in its own way.
#pragma once

#include "HostInterface.h"

#include <string>

class PluginLibrary {
public:
    using EntryPoint = AEffect*(VT_CALLBACK*)(HostCallback);

    /// Loads the library at `path` and finds its entry point. A bare file
    /// name is found by the system's search, which on Windows looks beside
    /// the program first; on Windows an absolute path has the library's own
    /// dependencies looked up beside it.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    /// True when the library is loaded and has an entry point.
    bool loaded() const { return entry != nullptr; }

    /// Why the library cannot be used, in words that follow "<library> is ";
    /// empty when it is loaded.
    const std::string& error() const { return reason; }

    /// VSTPluginMain, or main where a library exports only that; null when not loaded.
    EntryPoint entryPoint() const { return entry; }

    /// The function the library exports under `name`, or null.
    EntryPoint exportedFunction(const char* name) const;

    /// A new effect record from the entry point; null when the entry point
    /// answers none or the library is not loaded.
    AEffect* createEffect(HostCallback callback) const { return entry != nullptr ? entry(callback) : nullptr; }

    /// The handle under which the system knows the loaded library, which its
    /// start-up stores as its module instance and its pictures are found
    /// under: the module handle on Windows, the load address elsewhere. Null
    /// when not loaded.
    void* moduleHandle() const;

    const std::string& path() const { return libraryPath; }

private:
    std::string libraryPath;
    void* handle = nullptr;
    EntryPoint entry = nullptr;
    std::string reason;
};
