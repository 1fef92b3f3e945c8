/*
 * Builds plughost's command line with CLI11: six subcommands, each filling its own options struct
 * while the arguments are parsed, with ranges and name lists checked by validators. runCommandLine
 * rejects an unknown first word before parsing, turns parse errors into the bad-option status,
 * then hands the parsed options to the one matching run function. A HostError ends the run with
 * its own exit code and any other exception with the failure code. Every error is printed as a
 * single line on standard error.
 */
#include "CommandLine.h"

#include "AudioFile.h"
#include "BenchSignal.h"
#include "Commands.h"
#include "HostError.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Bounds for --rate on render and demo.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;
// 1 << 20 is 1048576 frames, the largest block render and bench accept.
constexpr int kLargestBlock = 1 << 20;
// Bounds for render's --tempo, in beats per minute.
constexpr double kSlowestTempo = 1.0;
constexpr double kFastestTempo = 999.0;
// A day: longer is a typo.
constexpr double kLongestHold = 86400.0;
// Each instance gets a window stacked below the previous one.
constexpr int kMostInstances = 16;
// A bench run's signal is made in memory beforehand: ten minutes take 200 MB.
constexpr double kShortestBenchRun = 0.01;
constexpr double kLongestBenchRun = 600.0;
// Upper bound for bench's --runs; the lower bound is 1.
constexpr int kMostBenchRuns = 1000;

// Line breaks in the message become spaces, so "a\nb" prints as "plughost: error: a b" on one
// line.
void reportError(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "plughost: error: %s\n", line.c_str());
}

// The first name from outputFormatNames is the default and appears in the help; the list has to
// hold at least one name for front() to be valid.
void addFormatOption(CLI::App& command, std::string& format) {
    const std::vector<std::string> names = outputFormatNames();
    format = names.front();
    command.add_option("--format", format, "Output file format")->check(CLI::IsMember(names))->capture_default_str();
}

void addInfoCommand(CLI::App& app, InfoOptions& options) {
    CLI::App* info = app.add_subcommand("info", "Print a plug-in's identity, programs, parameters and editor size");
    info->add_option("PLUGIN", options.plugin, "Plug-in library")->required();
    info->add_flag("--json", options.json, "Print JSON");
    info->add_flag("--trace", options.trace, "Print every call the plug-in makes to the host on standard error");
}

// --rate has no default here: loadInput uses 44100 for the demo signal and otherwise requires it
// to match the input file.
void addRenderCommand(CLI::App& app, RenderOptions& options) {
    CLI::App* render = app.add_subcommand("render", "Process audio through a plug-in");
    render->add_option("PLUGIN", options.plugin, "Plug-in library")->required();
    render->add_option("-i,--input", options.input, "Input audio file (default: the built-in demo signal)");
    render->add_option("-o,--output", options.output, "Output audio file")->required();
    render->add_option("--rate", options.rate, "Sample rate of the demo signal in Hz (default 44100)")
        ->check(CLI::Range(kLowestRate, kHighestRate));
    render->add_option("--block", options.block, "Block size in frames")
        ->check(CLI::Range(1, kLargestBlock))
        ->capture_default_str();
    // --param and --automate may be repeated; each value is kept as text and parsed later by
    // runRender.
    render->add_option("--param", options.parameters, "Set parameter INDEX to VALUE (0 to 1) before rendering")
        ->type_name("INDEX=VALUE");
    render->add_option("--automate", options.automation, "Set parameter INDEX to VALUE at the block containing SECONDS")
        ->type_name("INDEX@SECONDS=VALUE");
    // NonNegativeNumber rejects a negative program number at parse time.
    render->add_option("--program", options.program, "Select program N first")->check(CLI::NonNegativeNumber);
    render->add_option("--tempo", options.tempo, "Tempo in beats per minute")
        ->check(CLI::Range(kSlowestTempo, kFastestTempo))
        ->capture_default_str();
    render->add_flag("--stopped", options.stopped, "Report the transport as not playing");
    render->add_option("--start", options.start, "Song position of the first frame, in samples")
        ->check(CLI::NonNegativeNumber);
    render->add_flag("--no-time-info", options.noTimeInfo, "Answer time requests with no record");
    render->add_option("--load-state", options.loadState, "Load the plug-in's state from FILE before rendering");
    render->add_option("--save-state", options.saveState, "Save the plug-in's state to FILE after rendering");
    CLI::Option* bank = render->add_flag("--bank", options.bank, "State files hold the whole bank (the default)");
    CLI::Option* preset = render->add_flag("--preset", options.preset, "State files hold the current program only");
    // Both flags cannot be given together; with neither, runRender treats state files as a bank.
    bank->excludes(preset);
    addFormatOption(*render, options.format);
    // expected(2) makes --param-log take exactly two values, so runRender can read element 0 as
    // the file and element 1 as the index list.
    render->add_option("--param-log", options.parameterLog,
                       "Write the parameters' values after every block to FILE as CSV")
        ->expected(2)
        ->type_name("FILE INDEX[,INDEX...]");
    render->add_flag("--open-editor", options.openEditor,
                     "Keep the plug-in's editor open during the render (meters may move only then)");
    render->add_flag("--trace", options.trace, "Print every call the plug-in makes to the host on standard error");
}

void addDemoCommand(CLI::App& app, DemoOptions& options) {
    CLI::App* demo = app.add_subcommand("demo", "Write the built-in demo signal");
    demo->add_option("-o,--output", options.output, "Output audio file")->required();
    demo->add_option("--rate", options.rate, "Sample rate in Hz")
        ->check(CLI::Range(kLowestRate, kHighestRate))
        ->capture_default_str();
    addFormatOption(*demo, options.format);
}

void addSnapshotCommand(CLI::App& app, SnapshotOptions& options) {
    CLI::App* snapshot = app.add_subcommand("snapshot", "Open a plug-in's editor and write a picture of it");
    snapshot->add_option("PLUGIN", options.plugin, "Plug-in library")->required();
    // The ".bmp" rule in the help text is only described here; this option stores the name as
    // given.
    snapshot->add_option("-o,--output", options.output, "Picture file (PNG; BMP when the name ends in .bmp)")
        ->required();
    snapshot->add_option("--param", options.parameters, "Set parameter INDEX to VALUE (0 to 1) before opening")
        ->type_name("INDEX=VALUE");
    snapshot->add_option("--program", options.program, "Select program N first")->check(CLI::NonNegativeNumber);
    // Each gesture is kept as it is parsed, so that they run in the order given.
    const auto gesture = [&options](const char* name) {
        return [&options, name](const std::string& text) { options.gestures.push_back({name, text}); };
    };
    // trigger_on_parse runs the callback as each gesture is met, so "--wheel ... --drag ..." stays
    // in that order in gestures instead of being grouped by option.
    snapshot
        ->add_option_function<std::string>("--drag", gesture("--drag"),
                                            "Press at client point X,Y, move DY pixels vertically (negative is up), "
                                            "release; with shift, hold Shift throughout")
        ->trigger_on_parse()
        ->type_name("X,Y,DY[,shift]");
    snapshot
        ->add_option_function<std::string>("--wheel", gesture("--wheel"),
                                           "Turn the wheel NOTCHES notches at client point X,Y (negative is down)")
        ->trigger_on_parse()
        ->type_name("X,Y,NOTCHES");
    snapshot
        ->add_option_function<std::string>("--double-click", gesture("--double-click"),
                                           "Double-click at client point X,Y")
        ->trigger_on_parse()
        ->type_name("X,Y");
    // Here --render-during takes seconds, from 0 up to a day; the editor command's option of the
    // same name is a plain flag.
    snapshot->add_option("--render-during", options.renderDuring, "Play the demo signal through it for SECONDS first")
        ->check(CLI::Range(0.0, kLongestHold));
    snapshot->add_flag("--trace", options.trace, "Print every call the plug-in makes to the host on standard error");
}

void addEditorCommand(CLI::App& app, EditorOptions& options) {
    CLI::App* editor = app.add_subcommand("editor", "Show a plug-in's editor in windows for a while");
    editor->add_option("PLUGIN", options.plugin, "Plug-in library")->required();
    // --hold is required, since the windows stay up only for the number of seconds it gives.
    editor->add_option("--hold", options.hold, "Keep the windows open this many seconds")
        ->required()
        ->check(CLI::Range(0.0, kLongestHold));
    // 1 to 16 instances, one window each.
    editor->add_option("--instances", options.instances, "Number of instances, each in its own window")
        ->check(CLI::Range(1, kMostInstances))
        ->capture_default_str();
    editor->add_flag("--reopen", options.reopen, "Open, close and open each editor again before the hold");
    editor->add_option("--param", options.parameters, "Set parameter INDEX to VALUE (0 to 1) before opening")
        ->type_name("INDEX=VALUE");
    editor->add_option("--program", options.program, "Select program N first")->check(CLI::NonNegativeNumber);
    editor->add_flag("--render-during", options.renderDuring, "Play the demo signal through every instance, looped");
    editor->add_option("--log", options.log, "Write window positions, automation, edits begun and ended, ready and closed to FILE");
    editor->add_flag("--trace", options.trace, "Print every call the plug-in makes to the host on standard error");
}

void addBenchCommand(CLI::App& app, BenchOptions& options) {
    CLI::App* bench = app.add_subcommand("bench", "Measure the cost of a plug-in's processing, alone or against another");
    bench->add_option("PLUGIN", options.plugin, "Plug-in library")->required();
    // Left empty unless given; runBench then measures PLUGIN alone.
    bench->add_option("--vs", options.versus, "Measure this plug-in library too, in turns with PLUGIN");
    // Only names from benchSignalNames are accepted; the default comes from BenchOptions.
    bench->add_option("--signal", options.signal, "Signal played through the plug-ins")
        ->check(CLI::IsMember(benchSignalNames()))
        ->capture_default_str();
    bench->add_option("--block", options.block, "Block size in frames")
        ->check(CLI::Range(1, kLargestBlock))
        ->capture_default_str();
    bench->add_option("--param", options.parameters, "Set PLUGIN's parameter INDEX to VALUE (0 to 1) first")
        ->type_name("INDEX=VALUE");
    bench->add_option("--runs", options.runs, "Number of timed runs")
        ->check(CLI::Range(1, kMostBenchRuns))
        ->capture_default_str();
    bench->add_option("--seconds", options.seconds, "Seconds of timed audio per run")
        ->check(CLI::Range(kShortestBenchRun, kLongestBenchRun))
        ->capture_default_str();
    bench->add_flag("--json", options.json, "Print JSON");
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"plughost: inspect plug-ins, render audio through them, show their editors and measure their cost", "plughost"};
    // Windows builds would otherwise read an absolute path such as /tmp/x.log
    // as an option; plughost's options all start with a dash.
    app.allow_windows_style_options(false);
    // Exactly one subcommand must be given; with none, the parse fails with a bad-option status.
    app.require_subcommand(1);
    InfoOptions info;
    RenderOptions render;
    DemoOptions demo;
    SnapshotOptions snapshot;
    EditorOptions editor;
    BenchOptions bench;
    addInfoCommand(app, info);
    addRenderCommand(app, render);
    addDemoCommand(app, demo);
    addSnapshotCommand(app, snapshot);
    addEditorCommand(app, editor);
    addBenchCommand(app, bench);

    // A first argument that starts with a dash goes on to the parser, so "--help" still works. Any
    // other word that is not a command is reported here with the list of commands: "rendr" gives
    // "unknown command rendr (...)".
    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && first != "info" && first != "render" && first != "demo" &&
        first != "snapshot" && first != "editor" && first != "bench") {
        reportError("unknown command " + first + " (the commands are info, render, demo, snapshot, editor and bench)");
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
        if (app.got_subcommand("info")) return runInfo(info);
        if (app.got_subcommand("render")) return runRender(render);
        if (app.got_subcommand("snapshot")) return runSnapshot(snapshot);
        if (app.got_subcommand("editor")) return runEditor(editor);
        if (app.got_subcommand("bench")) return runBench(bench);
        // require_subcommand(1) makes sure one subcommand was given, and the five others have been
        // ruled out, so demo is the only one left.
        return runDemo(demo);
    } catch (const HostError& error) {
        reportError(error.what());
        // A user's error leaves with the exit code its HostError carries.
        return static_cast<int>(error.code());
    } catch (const std::exception& error) {
        reportError(error.what());
        return static_cast<int>(ExitCode::failure);
    }
}
