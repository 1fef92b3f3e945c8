// plughost's .fxp and .fxb state files with our two plug-ins: Swirl keeps its
// state in chunks, Warden in parameter values. A preset file holds the same
// state as a raw state file, inside a header naming the effect; it loads back
// into a fresh instance; and a file that is not the effect's own ends the
// render with one line and status 6 before anything is written.
#include "JsonReader.h"
#include "PresetFile.h"
#include "RunPlughost.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace {

using presetfile::Bytes;

struct StatePlugin {
    const char* target;
    bool keepsChunks;
    std::vector<std::string> settings;  ///< settings far from the defaults
};

std::vector<StatePlugin> statePlugins() {
    return {
        {"Swirl", true, {"--param", "0=0.3", "--param", "2=0.5", "--param", "6=0.8"}},
        {"Warden", false, {"--param", "0=0.25", "--param", "1=0.05", "--param", "2=0.3"}},
    };
}

Bytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A raw state file of a plug-in without chunks: little-endian 32-bit floats.
std::vector<float> rawValues(const Bytes& bytes) {
    std::vector<float> values;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bytes[at]) |
                                              (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
                                              (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                                              (static_cast<std::uint32_t>(bytes[at + 3]) << 24)));
    return values;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PresetFilesWithOurPlugins : public ::testing::TestWithParam<StatePlugin> {
protected:
    void SetUp() override {
        // A quarter of a second is plenty for state; it keeps the runs under Wine short.
        StereoSignal signal;
        signal.resize(11025);
        for (std::size_t i = 0; i < signal.frames(); ++i)
            signal.left[i] = signal.right[i] =
                0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 330.0 * static_cast<double>(i) / 44100.0));
        writeFloatWav(input, signal);
        const RunResult info = runPlughost({"info", plugin(), "--json"});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        const JsonValue json = parseJson(info.out);
        uniqueId = static_cast<std::int32_t>(json["uniqueId"]["number"].number);
        effectVersion = static_cast<std::int32_t>(json["effectVersion"].number);
        programCount = static_cast<std::int32_t>(json["programs"].items.size());
    }

    std::string plugin() const { return pluginPath(GetParam().target); }

    RunResult render(const std::string& output, const std::vector<std::string>& options) {
        return runPlughost(joined({"render", plugin(), "-i", input, "-o", dir.file(output)}, options));
    }

    /// Saves the state under the settings as `name`, and as a raw file of the given kind.
    Bytes saveBoth(const std::string& name, const char* rawKind) {
        const RunResult preset = render("preset.wav", joined({"--save-state", dir.file(name)}, GetParam().settings));
        EXPECT_EQ(preset.exitCode, 0) << preset.err;
        const RunResult raw = render("raw.wav", joined({"--save-state", dir.file("raw.state"), rawKind}, GetParam().settings));
        EXPECT_EQ(raw.exitCode, 0) << raw.err;
        return readBytes(dir.file("raw.state"));
    }

    TemporaryDirectory dir;
    std::string input = dir.file("input.wav");
    std::int32_t uniqueId = 0;
    std::int32_t effectVersion = 0;
    std::int32_t programCount = 0;
};

TEST_P(PresetFilesWithOurPlugins, ProgramFileWrapsTheRawPresetState) {
    const Bytes raw = saveBoth("state.fxp", "--preset");
    const auto read = presetfile::readProgramFile(readBytes(dir.file("state.fxp")), uniqueId);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->effectVersion, effectVersion);
    if (GetParam().keepsChunks)
        EXPECT_EQ(std::get<presetfile::Chunk>(read.value->content).bytes, raw);
    else
        EXPECT_EQ(std::get<std::vector<float>>(read.value->content), rawValues(raw));
}

TEST_P(PresetFilesWithOurPlugins, BankFileWrapsTheRawBankState) {
    const Bytes raw = saveBoth("state.fxb", "--bank");
    const auto read = presetfile::readBankFile(readBytes(dir.file("state.fxb")), uniqueId);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->effectVersion, effectVersion);
    EXPECT_EQ(read.value->programCount, programCount);
    if (GetParam().keepsChunks) {
        EXPECT_EQ(std::get<presetfile::Chunk>(read.value->content).bytes, raw);
    } else {
        const auto& programs = std::get<std::vector<presetfile::Program>>(read.value->content);
        ASSERT_EQ(programs.size(), static_cast<std::size_t>(programCount));
        EXPECT_EQ(std::get<std::vector<float>>(programs[0].content), rawValues(raw));
    }
}

/// Both channels' samples as bit patterns, so that equal means bit for bit.
std::vector<std::uint32_t> sampleBits(const StereoSignal& signal) {
    std::vector<std::uint32_t> bits;
    for (const auto* channel : {&signal.left, &signal.right})
        for (float sample : *channel) bits.push_back(std::bit_cast<std::uint32_t>(sample));
    return bits;
}

TEST_P(PresetFilesWithOurPlugins, EachFormLoadsIntoAFreshInstance) {
    for (const auto& [file, rawKind] : {std::pair{"state.fxp", "--preset"}, std::pair{"state.fxb", "--bank"}}) {
        SCOPED_TRACE(file);
        const Bytes original = saveBoth(file, rawKind);
        const RunResult run = render("restored.wav", {"--load-state", dir.file(file), "--save-state",
                                                      dir.file("restored.state"), rawKind});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(readBytes(dir.file("restored.state")), original);
        // The samples, not the files' bytes: the writer stamps each file
        // with the second it was written.
        EXPECT_EQ(sampleBits(readFloatWav(dir.file("restored.wav"))),
                  sampleBits(readFloatWav(dir.file("preset.wav"))));
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, PresetFilesWithOurPlugins, ::testing::ValuesIn(statePlugins()),
                         [](const auto& info) { return std::string(info.param.target); });

struct RefusedFile {
    const char* what;
    std::string name;
    Bytes bytes;
    std::vector<std::string> options;
    int exitCode;
    const char* errorMentions;
};

TEST(PresetFilesRefused, EndTheRenderWithOneLineBeforeAnythingIsWritten) {
    TemporaryDirectory dir;
    const std::string swirl = pluginPath("Swirl"), warden = pluginPath("Warden");
    ASSERT_EQ(runPlughost({"render", warden, "-o", dir.file("w.wav"), "--save-state", dir.file("warden.fxp")}).exitCode, 0);
    ASSERT_EQ(runPlughost({"render", swirl, "-o", dir.file("s.wav"), "--save-state", dir.file("swirl.fxb")}).exitCode, 0);
    const Bytes wardenProgram = readBytes(dir.file("warden.fxp"));
    const Bytes swirlBank = readBytes(dir.file("swirl.fxb"));
    const Bytes cutBank(swirlBank.begin(), swirlBank.end() - 1);

    const std::vector<RefusedFile> cases = {
        {"another plug-in's program", "other.fxp", wardenProgram, {}, 6,
         "belongs to the effect 'VTLI', not to 'VTUS'"},
        {"a bank cut short", "cut.fxb", cutBank, {}, 6, "truncated"},
        {"a program named as a bank", "program.fxb", wardenProgram, {}, 6, "not a bank file"},
        {"not a preset file at all", "noise.fxp", Bytes(64, 0x55), {}, 6, "not a preset file"},
        {"an empty file", "empty.fxb", {}, {}, 6, "truncated"},
        {"--preset with a bank file", "bank.fxb", swirlBank, {"--preset"}, 2, "--preset contradicts"},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir.file(c.name), c.bytes);
        const std::string output = dir.file("out.wav"), saved = dir.file("saved.state");
        const RunResult run = runPlughost(joined(
            {"render", swirl, "-o", output, "--load-state", dir.file(c.name), "--save-state", saved}, c.options));
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::vector<std::string> errorLines = lines(run.err);
        ASSERT_EQ(errorLines.size(), 1u) << run.err;
        EXPECT_NE(errorLines[0].find(c.errorMentions), std::string::npos) << errorLines[0];
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

}  // namespace
