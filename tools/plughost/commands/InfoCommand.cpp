// info: a plug-in's identity, programs, parameters and editor size.
#include "Command.h"
#include "CommandOptions.h"
#include "HostSession.h"
#include "InfoPrinter.h"
#include "PluginInfo.h"

#include <cstdio>
#include <memory>

namespace {

struct InfoOptions {
    std::string plugin;
    bool json = false;
    bool trace = false;
};

int runInfo(const InfoOptions& options) {
    HostSession session(options.plugin, TransportSettings{}, 512, options.trace);
    const PluginInfo info = collectInfo(session.effect(), options.plugin);
    const std::string text = options.json ? infoJson(info) : infoText(info);
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace

Command infoCommand(CLI::App& app) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* info = app.add_subcommand("info", "Print a plug-in's identity, programs, parameters and editor size");
    addPluginArgument(*info, options->plugin);
    info->add_flag("--json", options->json, "Print JSON");
    addTraceFlag(*info, options->trace);
    return {info, [options] { return runInfo(*options); }};
}
