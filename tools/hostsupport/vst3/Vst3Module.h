// A VST 3 binary loaded as hosts load one: the system's loader, the module's
// start call, the factory from GetPluginFactory; the end call and the unload
// when this object goes. Failures say why, in words a host can print.
#pragma once

#include "Vst3Interfaces.h"

#include <string>

class Vst3Module {
public:
    /// Loads the binary at `path`, or the one for this system inside a bundle
    /// when `path` is a bundle's folder.
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();

    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    /// Null when the binary could not be loaded or gave no factory; see error().
    vst3::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return reason; }

    /// A raw exported symbol, for checks on the exports themselves.
    void* symbol(const char* name) const;

    /// The binary a host loads for `path`: inside a bundle, the one in this
    /// system's architecture folder; any other path as it is.
    static std::string binaryPath(const std::string& path);
    /// True for a bundle's folder and a file named "….vst3". A binary with
    /// another name is known only by its exports.
    static bool namesVst3(const std::string& path);

private:
    void* handle = nullptr;
    bool entered = false;
    vst3::IPluginFactory* pluginFactory = nullptr;
    std::string reason;
};
