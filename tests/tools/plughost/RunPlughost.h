// Running plughost as a user would: a separate process with its own exit
// status and output, found beside the test program with the plug-ins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs plughost with the arguments and waits for it.
RunResult runPlughost(const std::vector<std::string>& arguments);

/// A file of the build's bin directory, which holds the test programs, the
/// host and the plug-ins.
std::filesystem::path binFile(const std::string& name);

/// A plug-in library of the build by its target name (Name.so or Name.dll).
std::string pluginPath(const std::string& name);

/// Sets an environment variable (or, given no value, removes it) for the
/// processes started while it lives; then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

/// A fresh directory, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    std::string file(const std::string& name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

/// The whole content of a file; empty when it cannot be read.
std::string readText(const std::string& path);

/// The text's lines without their ends, \n or the \r\n of Windows programs;
/// a last line without an end counts too.
std::vector<std::string> lines(const std::string& text);
