// info: a plug-in's identity, programs, parameters and editor size.
#include "Command.h"
#include "CommandOptions.h"
#include "HostSession.h"
#include "InfoPrinter.h"
#include "PluginInfo.h"

#include <cstdio>

namespace {

struct InfoOptions {
    std::string plugin;
    bool json = false;
    bool trace = false;
};

int runInfo(const InfoOptions& options) {
    HostSession session(options.plugin, TransportSettings{}, 512, options.trace);
    PluginInfo info = collectInfo(session.effect(), options.plugin);
    info.format = formatName(session.format());
    info.classId = session.classId();
    const std::string text = options.json ? infoJson(info) : infoText(info);
    std::fputs(text.c_str(), stdout);
    return 0;
}

void addInfoOptions(CLI::App& info, InfoOptions& options) {
    addPluginArgument(info, options.plugin);
    info.add_flag("--json", options.json, "Print JSON");
    addTraceFlag(info, options.trace);
}

}  // namespace

Command infoCommand(CLI::App& app) {
    return makeCommand(app, "info", "Print a plug-in's identity, programs, parameters and editor size",
                       addInfoOptions, runInfo);
}
