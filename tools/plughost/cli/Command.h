// One of plughost's commands: its place on the command line, with its
// options, and what it does once they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

struct Command {
    CLI::App* subcommand;
    /// Runs the command with the parsed options; answers the exit status and
    /// throws HostError for a user's error.
    std::function<int()> run;
};

/// Each adds its subcommand to the application.
Command infoCommand(CLI::App& app);
Command renderCommand(CLI::App& app);
Command demoCommand(CLI::App& app);
Command snapshotCommand(CLI::App& app);
Command editorCommand(CLI::App& app);
Command benchCommand(CLI::App& app);
