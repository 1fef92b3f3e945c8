#include "CommandOptions.h"

#include "AudioFile.h"

void addPluginArgument(CLI::App& command, std::string& plugin) {
    command.add_option("PLUGIN", plugin, "Plug-in library")->required();
}

void addParameterOption(CLI::App& command, std::vector<std::string>& parameters, const std::string& description) {
    command.add_option("--param", parameters, description)->type_name("INDEX=VALUE");
}

void addProgramOption(CLI::App& command, std::optional<std::int32_t>& program) {
    command.add_option("--program", program, "Select program N first")->check(CLI::NonNegativeNumber);
}

void addBlockOption(CLI::App& command, std::int32_t& block) {
    command.add_option("--block", block, "Block size in frames")
        ->check(CLI::Range(1, kLargestBlock))
        ->capture_default_str();
}

void addFormatOption(CLI::App& command, std::string& format) {
    const std::vector<std::string> names = outputFormatNames();
    format = names.front();
    command.add_option("--format", format, "Output file format")->check(CLI::IsMember(names))->capture_default_str();
}

void addTraceFlag(CLI::App& command, bool& trace) {
    command.add_flag("--trace", trace, "Print every call the plug-in makes to the host on standard error");
}
