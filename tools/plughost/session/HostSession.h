// One plug-in library loaded and its effects opened the way a host opens them:
// the library, the host's answers, and one or more instances of the effect,
// torn down in the reverse order.
#pragma once

#include "Effect.h"
#include "HostCallbacks.h"
#include "PluginLibrary.h"
#include "Transport.h"

#include <memory>
#include <string>
#include <vector>

class HostSession {
public:
    /// Loads the library, creates `instances` effects and sends each effOpen,
    /// the sample rate and the block size; throws HostError.
    HostSession(const std::string& plugin, const TransportSettings& settings, std::int32_t blockSize, bool trace,
                int instances = 1);

    /// The first instance.
    Effect& effect() { return *effects.front(); }
    Effect& effect(int instance) { return *effects.at(static_cast<std::size_t>(instance)); }
    int instanceCount() const { return static_cast<int>(effects.size()); }
    Transport& transport() { return hostTransport; }
    HostCallbacks& host() { return callbacks; }

private:
    Transport hostTransport;
    HostCallbacks callbacks;
    PluginLibrary library;
    std::vector<std::unique_ptr<Effect>> effects;
};
