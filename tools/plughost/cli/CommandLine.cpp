#include "CommandLine.h"

#include "Command.h"
#include "HostError.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void reportError(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "plughost: error: %s\n", line.c_str());
}

/// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
        text += names[k];
    }
    return text;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"plughost: inspect plug-ins, render audio through them, show their editors and measure their cost", "plughost"};
    // Windows builds would otherwise read an absolute path such as /tmp/x.log
    // as an option; plughost's options all start with a dash.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    const std::vector<Command> commands = {infoCommand(app),     renderCommand(app), demoCommand(app),
                                           snapshotCommand(app), editorCommand(app), benchCommand(app)};
    std::vector<std::string> names;
    for (const Command& command : commands) names.push_back(command.subcommand->get_name());

    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && std::find(names.begin(), names.end(), first) == names.end()) {
        reportError("unknown command " + first + " (the commands are " + listed(names) + ")");
        return static_cast<int>(ExitCode::badOption);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        reportError(error.what());
        return static_cast<int>(ExitCode::badOption);
    }

    try {
        for (const Command& command : commands)
            if (app.got_subcommand(command.subcommand)) return command.run();
        // require_subcommand(1) has seen to it that one command was given.
        throw HostError(ExitCode::badOption, "no command given");
    } catch (const HostError& error) {
        reportError(error.what());
        return static_cast<int>(error.code());
    } catch (const std::exception& error) {
        reportError(error.what());
        return static_cast<int>(ExitCode::failure);
    }
}
