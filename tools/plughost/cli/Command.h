// One of plughost's commands: its place on the command line, with its
// options, and what it does once they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>

struct Command {
    CLI::App* subcommand;
    /// Runs the command with the parsed options; answers the exit status and
    /// throws HostError for a user's error.
    std::function<int()> run;
};

/// Adds a subcommand whose options are kept for `run`, which gets them once
/// they are parsed; addOptions(subcommand, options) declares them.
template <typename Options, typename AddOptions>
Command makeCommand(CLI::App& app, const std::string& name, const std::string& description, AddOptions addOptions,
                    int (*run)(const Options&)) {
    auto options = std::make_shared<Options>();
    CLI::App* subcommand = app.add_subcommand(name, description);
    addOptions(*subcommand, *options);
    return {subcommand, [options, run] { return run(*options); }};
}

/// Each adds its subcommand to the application.
Command infoCommand(CLI::App& app);
Command renderCommand(CLI::App& app);
Command demoCommand(CLI::App& app);
Command snapshotCommand(CLI::App& app);
Command editorCommand(CLI::App& app);
Command benchCommand(CLI::App& app);
