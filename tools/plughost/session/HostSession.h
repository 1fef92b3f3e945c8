// One plug-in loaded and its effects opened the way a host opens them: the
// library or VST 3 module, the host's answers, and one or more instances of
// the effect, torn down in the reverse order. A VST 3 class is driven through
// an effect record of its own, so every command hosts both formats alike.
#pragma once

#include "Effect.h"
#include "HostCallbacks.h"
#include "PluginLibrary.h"
#include "Transport.h"
#include "Vst3Module.h"

#include <memory>
#include <string>
#include <vector>

enum class PluginFormat { vst2, vst3 };

class HostSession {
public:
    /// Loads the plug-in (a VST 2 library, a VST 3 bundle or its binary),
    /// creates `instances` effects and sends each effOpen, the sample rate
    /// and the block size; throws HostError.
    HostSession(const std::string& plugin, const TransportSettings& settings, std::int32_t blockSize, bool trace,
                int instances = 1);

    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    /// The first instance.
    Effect& effect() { return *effects.front(); }
    Effect& effect(int instance) { return *effects.at(static_cast<std::size_t>(instance)); }
    int instanceCount() const { return static_cast<int>(effects.size()); }
    Transport& transport() { return hostTransport; }
    HostCallbacks& host() { return callbacks; }

    PluginFormat format() const { return pluginFormat; }
    /// The VST 3 class id as 32 hexadecimal digits; empty for a VST 2 plug-in.
    const std::string& classId() const { return vst3ClassId; }

private:
    AEffect* createEffect(const std::string& plugin);

    Transport hostTransport;
    HostCallbacks callbacks;
    PluginFormat pluginFormat = PluginFormat::vst2;
    std::unique_ptr<PluginLibrary> library;
    std::unique_ptr<Vst3Module> module;
    std::string vst3ClassId;
    // Last, so the effects close before the library or module holding their code goes.
    std::vector<std::unique_ptr<Effect>> effects;
};

/// "VST 2" or "VST 3", as reports name the format.
const char* formatName(PluginFormat format);
