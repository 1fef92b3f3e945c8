#include "HostSession.h"

#include "Files.h"
#include "HostError.h"

#include <cstdio>
#include <filesystem>

namespace {

// A missing file is reported as such before the loader sees it, and an
// absolute path keeps the loader from searching its library path for a bare name.
std::string loadablePath(const std::string& plugin) {
    requireReadableFile(plugin);
    return std::filesystem::absolute(plugin).string();
}

}  // namespace

HostSession::HostSession(const std::string& plugin, const TransportSettings& settings, std::int32_t blockSize,
                         bool trace, int instances)
    : hostTransport(settings), callbacks(hostTransport, trace ? stderr : nullptr), library(loadablePath(plugin)) {
    if (!library.loaded()) throw HostError(ExitCode::notAPlugin, plugin + " is " + library.error());
    callbacks.setBlockSize(blockSize);
    for (int k = 0; k < instances; ++k) {
        AEffect* record = library.createEffect(HostCallbacks::callback());
        if (record == nullptr) throw HostError(ExitCode::notAPlugin, plugin + ": the entry point answered no effect");
        auto& effect = effects.emplace_back(std::make_unique<Effect>(record, plugin));
        callbacks.attach(effect->address());
        effect->open(static_cast<float>(settings.sampleRate), blockSize);
    }
}
