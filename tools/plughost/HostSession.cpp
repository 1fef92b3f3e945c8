/*
 * Loads the plug-in library and creates the requested number of effect instances, each answered
 * through the one set of host callbacks. The block size is given to the callbacks first, so an
 * instance that asks during its opening gets it.
 */
#include "HostSession.h"

#include <cstdio>

HostSession::HostSession(const std::string& plugin, const TransportSettings& settings, std::int32_t blockSize,
                         bool trace, int instances)
    : hostTransport(settings), callbacks(hostTransport, trace ? stderr : nullptr), library(plugin) {
    callbacks.setBlockSize(blockSize);
    for (int k = 0; k < instances; ++k) {
        auto& effect = effects.emplace_back(std::make_unique<Effect>(library.createEffect(HostCallbacks::callback()), plugin));
        // The instance is attached before effOpen, so callbacks it makes while opening are matched
        // to its instance number.
        callbacks.attach(effect->address());
        effect->dispatch(effOpen);
        effect->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings.sampleRate));
        effect->dispatch(effSetBlockSize, 0, blockSize);
    }
}
