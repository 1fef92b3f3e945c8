// plughost hosting a VST 3 module whose edit controller is a class of its own
// (fixtures/splitgain): the host creates the controller through the factory,
// connects the two halves, maps the record's indices to the controller's
// parameter ids, which have gaps, reads the read-only peak the processor
// sends out, and hands the controller every state the component is given.
// SplitGain multiplies each sample by its gain, the normalized value itself;
// the gains here are zero or powers of two, so every expected sample is exact.
#include "JsonReader.h"
#include "ParameterLogFile.h"
#include "RunPlughost.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

namespace {

constexpr int rate = 44100;
// The class id's canonical text, worked out from the words the fixture was given.
constexpr char splitGainClassId[] = "5B1C0A7E93D24F61A8E0337C0F12B5D4";
constexpr float defaultGain = 0.5f;

std::string splitGain() { return binFile("SplitGain.vst3").string(); }

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// A gain change the render is asked for, at the frame it must land on.
struct GainChange {
    std::int64_t frame;
    float gain;
};

/// Every sample of `input` times the gain in force at its frame, as bit patterns.
std::vector<std::uint32_t> scaled(const StereoSignal& input, float startGain, const std::vector<GainChange>& changes) {
    std::vector<std::uint32_t> bits;
    for (const auto* channel : {&input.left, &input.right}) {
        float gain = startGain;
        auto next = changes.begin();
        for (std::size_t i = 0; i < channel->size(); ++i) {
            for (; next != changes.end() && next->frame <= static_cast<std::int64_t>(i); ++next) gain = next->gain;
            bits.push_back(std::bit_cast<std::uint32_t>((*channel)[i] * gain));
        }
    }
    return bits;
}

std::vector<std::uint32_t> sampleBits(const StereoSignal& signal) {
    std::vector<std::uint32_t> bits;
    for (const auto* channel : {&signal.left, &signal.right})
        for (float sample : *channel) bits.push_back(std::bit_cast<std::uint32_t>(sample));
    return bits;
}

class HostWithSeparateController : public ::testing::Test {
protected:
    void SetUp() override {
        // A fifth of a second of two tones swelling from silence, so every
        // block has a larger peak than the one before.
        input.resize(8820);
        for (std::size_t i = 0; i < input.frames(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double swell = static_cast<double>(i + 1) / static_cast<double>(input.frames());
            input.left[i] = static_cast<float>(0.9 * swell * std::sin(2.0 * std::numbers::pi * 440.0 * t));
            input.right[i] = static_cast<float>(-0.6 * swell * std::sin(2.0 * std::numbers::pi * 610.0 * t));
        }
        writeFloatWav(inputPath, input);
    }

    /// Renders the input through SplitGain into `output`; the run must succeed.
    StereoSignal render(const std::string& output, const std::vector<std::string>& options) {
        const RunResult run =
            runPlughost(joined({"render", splitGain(), "-i", inputPath, "-o", dir.file(output)}, options));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readFloatWav(dir.file(output));
    }

    TemporaryDirectory dir;
    std::string inputPath = dir.file("input.wav");
    StereoSignal input;
};

TEST_F(HostWithSeparateController, InfoShowsTheControllersParametersInItsOrderAndTheFactorysIdentity) {
    const RunResult run = runPlughost({"info", splitGain(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue info = parseJson(run.out);
    EXPECT_EQ(info["format"].text, "VST 3");
    EXPECT_EQ(info["classId"].text, splitGainClassId);
    EXPECT_EQ(info["effectName"].text, "SplitGain");
    // The class names no vendor, so the factory's shows; the version is the class's "1.2.0".
    EXPECT_EQ(info["vendorString"].text, "Two Halves Audio");
    EXPECT_EQ(info["vendorVersion"].number, 1200);
    EXPECT_EQ(info["inputs"].number, 2);
    EXPECT_EQ(info["outputs"].number, 2);
    EXPECT_TRUE(info["programs"].items.empty());

    struct Shown {
        const char* name;
        const char* display;
        double value;
    };
    // Gain is id 100 and Peak id 7: the record's index follows the list, not
    // the ids. The controller knows the gain only from the component's state,
    // which the host hands it when it creates the two halves.
    const std::vector<Shown> expected = {{"Gain", "0.50", 0.5}, {"Peak", "0.00", 0.0}};
    const auto& parameters = info["parameters"].items;
    ASSERT_EQ(parameters.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(parameters[i]["name"].text, expected[i].name);
        EXPECT_EQ(parameters[i]["label"].text, "");
        EXPECT_EQ(parameters[i]["display"].text, expected[i].display);
        EXPECT_EQ(parameters[i]["value"].number, expected[i].value);
    }

    // The controller makes no view, so the record announces no editor.
    EXPECT_TRUE(info["editor"].isNull());
    for (const JsonValue& flag : info["flags"]["names"].items) EXPECT_NE(flag.text, "effFlagsHasEditor");

    const RunResult text = runPlughost({"info", splitGain()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<std::string> shown = lines(text.out);
    const std::vector<std::string> expectedLines = {std::string("class id         ") + splitGainClassId,
                                                    "editor           none"};
    for (const std::string& line : expectedLines)
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line << " missing from\n" << text.out;
}

TEST_F(HostWithSeparateController, ASetGainReachesTheProcessorUnderItsOwnId) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        float gain;
    };
    const std::vector<Case> cases = {
        {"nothing set: the component's default", {}, defaultGain},
        {"a quarter", {"--param", "0=0.25"}, 0.25f},
        {"unity, in odd blocks", {"--param", "0=1", "--block", "333"}, 1.0f},
        {"silence", {"--param", "0=0"}, 0.0f},
        // Index 1 is the peak, which the processor only reports.
        {"the read-only peak set instead", {"--param", "1=0.125"}, defaultGain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StereoSignal output = render("gain.wav", c.options);
        EXPECT_TRUE(sampleBits(output) == scaled(input, c.gain, {})) << "the output is not the input times " << c.gain;
    }
}

TEST_F(HostWithSeparateController, AnAutomatedGainLandsOnItsSample) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<GainChange> changes;
    };
    const std::vector<Case> cases = {
        // 0.1 s is frame 4410, inside the ninth block of 512.
        {"inside a block", {"--automate", "0@0.1=0.25"}, {{4410, 0.25f}}},
        // 0.05001 s is frame 2205.44, which rounds down.
        {"between two frames, in odd blocks", {"--automate", "0@0.05001=0.0625", "--block", "333"}, {{2205, 0.0625f}}},
        {"on a block's first frame", {"--automate", "0@0.0464399093=1"}, {{2048, 1.0f}}},
        {"two changes, the first on frame one",
         {"--automate", "0@0.15=0.125", "--automate", "0@0.0000226757=1"},
         {{1, 1.0f}, {6615, 0.125f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StereoSignal output = render("automated.wav", c.options);
        const auto expected = scaled(input, defaultGain, c.changes);
        const auto seen = sampleBits(output);
        ASSERT_EQ(seen.size(), expected.size());
        // The first frame that differs tells where the change landed instead.
        const auto differs = std::mismatch(seen.begin(), seen.end(), expected.begin());
        EXPECT_TRUE(differs.first == seen.end())
            << "first wrong sample at frame " << (differs.first - seen.begin()) % static_cast<long>(input.frames());
    }
}

TEST_F(HostWithSeparateController, ThePeakTheProcessorSendsOutIsLoggedBlockByBlock) {
    const std::string log = dir.file("log.csv");
    const StereoSignal output =
        render("logged.wav", {"--automate", "0@0.1=0.25", "--param-log", log, "0,1", "--block", "512"});
    const ParameterLogFile parsed = parseParameterLog(readText(log));
    EXPECT_EQ(parsed.header, "seconds,0,1");
    // Eighteen blocks of 512, the ninth split at frame 4410.
    ASSERT_EQ(parsed.lines.size(), 19u);

    std::int64_t blockStart = 0;
    std::set<double> peaks;
    for (const LogLine& line : parsed.lines) {
        const auto blockEnd = static_cast<std::int64_t>(std::llround(line.seconds * rate));
        SCOPED_TRACE("block ending at frame " + std::to_string(blockEnd));
        ASSERT_EQ(line.values.size(), 2u);
        // The gain as the controller shows it: the change is made as the block starting at 4410 begins.
        EXPECT_EQ(line.values[0], blockEnd <= 4410 ? 0.5 : 0.25);
        float peak = 0.0f;
        for (std::int64_t i = blockStart; i < blockEnd; ++i)
            for (const auto* channel : {&output.left, &output.right})
                peak = std::max(peak, std::fabs((*channel)[static_cast<std::size_t>(i)]));
        // The log's nine digits bring back the float the host answered, not a double.
        EXPECT_EQ(static_cast<float>(line.values[1]), peak);
        peaks.insert(line.values[1]);
        blockStart = blockEnd;
    }
    EXPECT_EQ(blockStart, static_cast<std::int64_t>(input.frames()));
    // The swell raises the peak from block to block, less where the gain drops.
    EXPECT_GE(peaks.size(), 18u);
}

TEST_F(HostWithSeparateController, AStateFileBringsTheGainToAFreshInstanceAndItsController) {
    struct Case {
        const char* file;
        std::vector<std::string> settings;
        float saved;  ///< the processor's gain when the render ended
    };
    const std::vector<Case> cases = {
        {"gain.state", {"--param", "0=0.25"}, 0.25f},
        {"gain.fxp", {"--param", "0=0.125"}, 0.125f},
        {"gain.fxb", {"--param", "0=1"}, 1.0f},
        // The state is the component's, which took the change inside the render.
        {"automated.fxp", {"--automate", "0@0.1=0.0625"}, 0.0625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string state = dir.file(c.file);
        render("saved.wav", joined(c.settings, {"--save-state", state}));
        const std::string log = dir.file("loaded.csv");
        const StereoSignal loaded = render("loaded.wav", {"--load-state", state, "--param-log", log, "0"});
        EXPECT_TRUE(sampleBits(loaded) == scaled(input, c.saved, {})) << "the processor did not get the saved gain";
        // Parameter 0 is read from the controller, which only the host can tell.
        const ParameterLogFile parsed = parseParameterLog(readText(log));
        ASSERT_FALSE(parsed.lines.empty());
        for (const LogLine& line : parsed.lines) EXPECT_EQ(line.values.at(0), static_cast<double>(c.saved));
    }
}

TEST_F(HostWithSeparateController, RefusalsEndWithOneLineAndNothingWritten) {
    ASSERT_EQ(runPlughost({"render", pluginPath("Warden"), "-o", dir.file("w.wav"), "--save-state",
                           dir.file("warden.fxp")})
                  .exitCode,
              0);
    render("saved.wav", {"--save-state", dir.file("whole.state")});
    const std::string whole = readText(dir.file("whole.state"));
    ASSERT_EQ(whole.size(), 12u) << "the fixture's state is four bytes of magic and a double";
    auto writeFile = [this](const std::string& name, const std::string& bytes) {
        std::ofstream file(dir.file(name), std::ios::binary);
        file << bytes;
        return dir.file(name);
    };
    const std::string cut = writeFile("cut.state", whole.substr(0, 7));
    const std::string foreign = writeFile("foreign.state", "not a gain state");

    struct Refusal {
        const char* what;
        std::vector<std::string> options;
        int exitCode;
    };
    const std::vector<Refusal> cases = {
        {"another effect's program file", {"--load-state", dir.file("warden.fxp")}, 6},
        {"a state cut short", {"--load-state", cut}, 6},
        {"another plug-in's bytes", {"--load-state", foreign}, 6},
        {"a parameter past the controller's two", {"--param", "2=0.5"}, 2},
        {"an automated parameter past them", {"--automate", "2@0.1=0.5"}, 2},
        {"a logged parameter past them", {"--param-log", dir.file("log.csv"), "2"}, 2},
    };
    const std::string output = dir.file("out.wav");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = runPlughost(joined({"render", splitGain(), "-i", inputPath, "-o", output}, c.options));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

}  // namespace
