// plughost hosting our VST 3 bundles with the commands and options it has for
// VST 2 libraries, held to the VST 2 build of the same effect: the same
// identity, parameters and programs, the same samples bit for bit, preset
// files moving between the two. Under the Windows presets this is how the
// Windows bundles are tested: plughost.exe under Wine loads the bundle's
// binary for its own architecture.
#include "JsonReader.h"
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

namespace {

struct Vst3Plugin {
    const char* target;
    const char* classId;
    std::vector<std::string> settings;  ///< settings far from the defaults
    std::vector<std::string> change;    ///< a change that alters the sound from 0.1337 s (frame 5896) on
    std::size_t programs;               ///< programs the VST 3 build lists
};

std::vector<Vst3Plugin> vst3Plugins() {
    return {
        {"Swirl", "56535456545553756D6265722D737769", {"--param", "0=0.3", "--param", "2=0.5", "--param", "6=0.8"},
         {"--automate", "1@0.1337=0.9"}, 8},
        // Warden has no programs to list: its VST 2 build shows the one
        // program every effect record has.
        {"Warden", "56535456544C49737465726E20776172", {"--param", "0=0.25", "--param", "1=0.05", "--param", "2=0.3"},
         {"--automate", "0@0.1337=0.05"}, 0},
    };
}

#if defined(_WIN32) && defined(__i386__)
constexpr char architectureFolder[] = "x86-win";
constexpr char binarySuffix[] = ".vst3";
#elif defined(_WIN32)
constexpr char architectureFolder[] = "x86_64-win";
constexpr char binarySuffix[] = ".vst3";
#else
constexpr char architectureFolder[] = "x86_64-linux";
constexpr char binarySuffix[] = ".so";
#endif

std::string bundlePath(const std::string& target) { return binFile(target + ".vst3").string(); }

std::string binaryInBundle(const std::string& target) {
    return (binFile(target + ".vst3") / "Contents" / architectureFolder / (target + binarySuffix)).string();
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Both channels' samples as bit patterns, so that equal means bit for bit.
std::vector<std::uint32_t> sampleBits(const std::string& path) {
    const StereoSignal signal = readFloatWav(path);
    std::vector<std::uint32_t> bits;
    for (const auto* channel : {&signal.left, &signal.right})
        for (float sample : *channel) bits.push_back(std::bit_cast<std::uint32_t>(sample));
    return bits;
}

class HostWithVst3 : public ::testing::TestWithParam<Vst3Plugin> {
protected:
    void SetUp() override {
        // A quarter of a second of a tone: long enough for Swirl's steps at
        // the tempi below, short enough for block-of-one renders under Wine.
        StereoSignal signal;
        signal.resize(11025);
        for (std::size_t i = 0; i < signal.frames(); ++i) {
            const double t = static_cast<double>(i) / 44100.0;
            signal.left[i] = static_cast<float>(0.7 * std::sin(2.0 * std::numbers::pi * 220.0 * t));
            signal.right[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 331.0 * t));
        }
        writeFloatWav(input, signal);
    }

    std::string vst2() const { return pluginPath(GetParam().target); }
    std::string vst3() const { return bundlePath(GetParam().target); }

    /// Renders the input through `plugin` into `output`, and the samples.
    std::vector<std::uint32_t> render(const std::string& plugin, const std::string& output,
                                      const std::vector<std::string>& options) {
        const RunResult run = runPlughost(joined({"render", plugin, "-i", input, "-o", dir.file(output)}, options));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return sampleBits(dir.file(output));
    }

    TemporaryDirectory dir;
    std::string input = dir.file("input.wav");
};

TEST_P(HostWithVst3, InfoNamesTheFormatAndClassIdAndOtherwiseTellsWhatTheVst2BuildTells) {
    const RunResult vst2Run = runPlughost({"info", vst2(), "--json"});
    ASSERT_EQ(vst2Run.exitCode, 0) << vst2Run.err;
    const JsonValue reference = parseJson(vst2Run.out);
    EXPECT_EQ(reference["format"].text, "VST 2");
    EXPECT_TRUE(reference["classId"].isNull());

    for (const std::string& plugin : {vst3(), vst3() + "/", binaryInBundle(GetParam().target)}) {
        SCOPED_TRACE(plugin);
        const RunResult run = runPlughost({"info", plugin, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const JsonValue info = parseJson(run.out);
        EXPECT_EQ(info["format"].text, "VST 3");
        EXPECT_EQ(info["classId"].text, GetParam().classId);
        for (const char* key : {"effectName", "vendorString"}) EXPECT_EQ(info[key].text, reference[key].text) << key;
        for (const char* key : {"vendorVersion", "inputs", "outputs", "initialDelay", "effectVersion"})
            EXPECT_EQ(info[key].number, reference[key].number) << key;
        EXPECT_EQ(info["uniqueId"]["text"].text, reference["uniqueId"]["text"].text);
        ASSERT_EQ(info["programs"].items.size(), GetParam().programs);
        for (std::size_t i = 0; i < GetParam().programs; ++i)
            EXPECT_EQ(info["programs"].items[i]["name"].text, reference["programs"].items[i]["name"].text);
        ASSERT_EQ(info["parameters"].items.size(), reference["parameters"].items.size());
        for (std::size_t i = 0; i < info["parameters"].items.size(); ++i)
            for (const char* key : {"name", "label", "display"}) {
                // Warden's meter is nameless in the VST 2 build; the VST 3
                // build titles it for hosts' generic views.
                const std::string& expected = reference["parameters"].items[i][key].text;
                if (expected.empty() && std::string(key) == "name") continue;
                EXPECT_EQ(info["parameters"].items[i][key].text, expected) << "parameter " << i << " " << key;
            }
        EXPECT_EQ(info["editor"]["width"].number, reference["editor"]["width"].number);
        EXPECT_EQ(info["editor"]["height"].number, reference["editor"]["height"].number);
    }

    const RunResult text = runPlughost({"info", vst3()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<std::string> shown = lines(text.out);
    auto showsLine = [&shown](const std::string& line) {
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    };
    EXPECT_TRUE(showsLine("format           VST 3")) << text.out;
    EXPECT_TRUE(showsLine(std::string("class id         ") + GetParam().classId)) << text.out;
}

struct RenderCase {
    const char* what;
    std::vector<std::string> options;
    const char* vst3Block;  ///< the VST 3 render's block size; the VST 2 one renders in 512s
};

TEST_P(HostWithVst3, RendersAsTheVst2BuildBitForBit) {
    // 0.1337 s is frame 5896, inside a block of every size used here.
    const std::vector<RenderCase> cases = {
        {"the settings at 120 BPM", GetParam().settings, "512"},
        {"another tempo and block size", joined({"--tempo", "137"}, GetParam().settings), "333"},
        {"a stopped transport past the start", joined({"--stopped", "--start", "96000"}, GetParam().settings), "64"},
        {"no time record", joined({"--no-time-info"}, GetParam().settings), "1000"},
        {"changes inside blocks", joined(GetParam().change, joined({"--automate", "2@0.05=0.1"}, GetParam().settings)),
         "100"},
        {"the last program", {"--program", std::to_string(std::max<std::size_t>(GetParam().programs, 1) - 1)}, "512"},
    };
    for (const RenderCase& c : cases) {
        if (c.options.front() == "--program" && GetParam().programs == 0) continue;
        SCOPED_TRACE(c.what);
        const auto expected = render(vst2(), "vst2.wav", joined(c.options, {"--block", "512"}));
        const auto seen = render(vst3(), "vst3.wav", joined(c.options, {"--block", c.vst3Block}));
        ASSERT_EQ(seen.size(), expected.size());
        EXPECT_TRUE(seen == expected) << "the VST 3 render differs from the VST 2 one";
    }
}

TEST_P(HostWithVst3, AnAutomatedChangeLandsOnItsSampleInEitherFormat) {
    // Frame 5896 lies inside a 512-frame block; with blocks of one frame
    // every change lands on its own sample whatever the host does.
    const std::vector<std::string>& change = GetParam().change;
    for (const std::string& plugin : {vst2(), vst3()}) {
        SCOPED_TRACE(plugin);
        const auto exact = render(plugin, "one.wav", joined(change, {"--block", "1"}));
        const auto split = render(plugin, "split.wav", joined(change, {"--block", "512"}));
        const auto unchanged = render(plugin, "plain.wav", {"--block", "512"});
        EXPECT_TRUE(split == exact) << "the change did not land on its sample";
        EXPECT_FALSE(split == unchanged) << "the change made no difference, so the case shows nothing";
    }
}

TEST_P(HostWithVst3, PresetFilesMoveBetweenTheFormats) {
    for (const char* file : {"state.fxp", "state.fxb"}) {
        SCOPED_TRACE(file);
        const auto expected = render(vst2(), "set.wav", joined(GetParam().settings, {"--save-state", dir.file(file)}));
        // The VST 2 build's file into the VST 3 build, then the VST 3
        // build's own file back into a fresh VST 3 instance.
        const auto loaded =
            render(vst3(), "loaded.wav", {"--load-state", dir.file(file), "--save-state", dir.file(std::string("3") + file)});
        EXPECT_TRUE(loaded == expected) << "the VST 2 file did not bring the settings";
        const auto reloaded = render(vst3(), "reloaded.wav", {"--load-state", dir.file(std::string("3") + file)});
        EXPECT_TRUE(reloaded == expected) << "the VST 3 file did not bring the settings back";
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, HostWithVst3, ::testing::ValuesIn(vst3Plugins()),
                         [](const auto& info) { return std::string(info.param.target); });

TEST(HostWithVst3Refusals, EndWithOneLineAndNothingWritten) {
    TemporaryDirectory dir;
    ASSERT_EQ(runPlughost({"render", pluginPath("Warden"), "-o", dir.file("w.wav"), "--save-state",
                           dir.file("warden.fxp")})
                  .exitCode,
              0);
    std::filesystem::create_directories(dir.file("Empty.vst3/Contents"));
    {
        std::ofstream junk(dir.file("Junk.vst3"), std::ios::binary);
        junk << "not a module";
    }
    struct Refusal {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    };
    const std::string output = dir.file("out.wav");
    const std::vector<Refusal> cases = {
        {"another effect's program file",
         {"render", bundlePath("Swirl"), "-o", output, "--load-state", dir.file("warden.fxp")}, 6},
        {"a bundle without a binary for this system", {"render", dir.file("Empty.vst3"), "-o", output}, 3},
        {"a file named as a module that is none", {"render", dir.file("Junk.vst3"), "-o", output}, 4},
        {"a program the plug-in does not have", {"render", bundlePath("Swirl"), "-o", output, "--program", "8"}, 2},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = runPlughost(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

}  // namespace
