#include "HostSession.h"

#include "Files.h"
#include "HostError.h"
#include "Vst3Effect.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr char hostName[] = "plughost";

// A missing plug-in is reported as such before a loader sees it, and an
// absolute path keeps the loader from searching its library path for a bare
// name. A bundle is a folder; the binary inside it must be readable.
std::string loadablePath(const std::string& plugin) {
    if (Vst3Module::namesVst3(plugin) && std::filesystem::is_directory(plugin))
        requireReadableFile(Vst3Module::binaryPath(plugin));
    else
        requireReadableFile(plugin);
    return std::filesystem::absolute(plugin).string();
}

}  // namespace

const char* formatName(PluginFormat format) { return format == PluginFormat::vst3 ? "VST 3" : "VST 2"; }

HostSession::HostSession(const std::string& plugin, const TransportSettings& settings, std::int32_t blockSize,
                         bool trace, int instances)
    : hostTransport(settings), callbacks(hostTransport, trace ? stderr : nullptr) {
    const std::string path = loadablePath(plugin);
    if (!Vst3Module::namesVst3(path)) {
        library = std::make_unique<PluginLibrary>(path);
        // A binary without a VST 2 entry point may still be a VST 3 module.
        if (!library->loaded() && library->exportedFunction("GetPluginFactory") == nullptr)
            throw HostError(ExitCode::notAPlugin, plugin + " is " + library->error());
        if (!library->loaded()) library.reset();
    }
    if (!library) {
        pluginFormat = PluginFormat::vst3;
        module = std::make_unique<Vst3Module>(path);
        if (module->factory() == nullptr) throw HostError(ExitCode::notAPlugin, module->error());
    }
    callbacks.setBlockSize(blockSize);
    for (int k = 0; k < instances; ++k) {
        auto& effect = effects.emplace_back(std::make_unique<Effect>(createEffect(plugin), plugin));
        callbacks.attach(effect->address());
        effect->open(static_cast<float>(settings.sampleRate), blockSize);
    }
    if (pluginFormat == PluginFormat::vst3) vst3ClassId = Vst3Effect::behind(effects.front()->address())->classIdText();
}

AEffect* HostSession::createEffect(const std::string& plugin) {
    if (library) {
        AEffect* record = library->createEffect(HostCallbacks::callback());
        if (record == nullptr) throw HostError(ExitCode::notAPlugin, plugin + ": the entry point answered no effect");
        return record;
    }
    std::string error;
    AEffect* record = Vst3Effect::open(*module->factory(), HostCallbacks::callback(), hostName, error);
    if (record == nullptr) throw HostError(ExitCode::notAPlugin, plugin + ": " + error);
    return record;
}
