// demo: the built-in demo signal written to a file.
#include "AudioFile.h"
#include "Command.h"
#include "CommandOptions.h"
#include "DemoSignal.h"
#include "Files.h"

namespace {

struct DemoOptions {
    std::string output;
    int rate = 44100;
    std::string format;
};

int runDemo(const DemoOptions& options) {
    requireWritableLocation(options.output);
    writeAudioFile(options.output, makeDemoSignal(options.rate), options.format);
    return 0;
}

void addDemoOptions(CLI::App& demo, DemoOptions& options) {
    demo.add_option("-o,--output", options.output, "Output audio file")->required();
    demo.add_option("--rate", options.rate, "Sample rate in Hz")
        ->check(CLI::Range(kLowestRate, kHighestRate))
        ->capture_default_str();
    addFormatOption(demo, options.format);
}

}  // namespace

Command demoCommand(CLI::App& app) {
    return makeCommand(app, "demo", "Write the built-in demo signal", addDemoOptions, runDemo);
}
