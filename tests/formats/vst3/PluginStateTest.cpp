// State between host and plug-in: ours round-trips byte for byte and carries
// the VST 2 build's chunk, so an old project's state loads as the VST 2
// chunk and as program and bank files of either kind; anything else is
// refused and changes nothing.
#include "HostObjects.h"
#include "PluginCases.h"
#include "PresetFile.h"
#include "Vst2Reference.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace vst3;

namespace {

constexpr double rate = 44100.0;
constexpr int32 maxBlock = 1024;
// Magic, version, unique id, chunk size and chosen program: five
// little-endian words. The first layout had the first four only.
constexpr std::size_t headerSize = 20;
constexpr std::size_t firstLayoutHeaderSize = 16;

class PluginState : public testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        ASSERT_NE(module.factory(), nullptr) << module.error();
        ASSERT_TRUE(library.loaded()) << library.error();
    }

    /// A started instance with the case's settings.
    std::unique_ptr<Vst3Instance> configured() {
        auto instance = std::make_unique<Vst3Instance>(*module.factory());
        EXPECT_TRUE(instance->created() && instance->start(rate, maxBlock));
        for (const auto& [index, value] : GetParam().settings)
            instance->controller->setParamNormalized(static_cast<ParamID>(index), value);
        return instance;
    }

    /// The VST 2 build's chunk at the case's settings.
    std::vector<std::uint8_t> vst2Chunk() {
        Vst2Reference reference(library, rate, maxBlock);
        for (const auto& [index, value] : GetParam().settings) reference.set(index, value);
        return reference.chunk();
    }

    std::vector<double> settingsValues() {
        auto instance = configured();
        return instance->values();
    }

    Vst3Module module{GetParam().vst3Binary};
    PluginLibrary library{GetParam().vst2Library};
};

std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= std::uint32_t{bytes[at + i]} << (8 * i);
    return word;
}

TEST_P(PluginState, OurStateIsAHeaderAndTheVst2Chunk) {
    const std::vector<std::uint8_t> state = configured()->state();
    const std::vector<std::uint8_t> chunk = vst2Chunk();
    ASSERT_FALSE(chunk.empty());
    ASSERT_EQ(state.size(), headerSize + chunk.size());
    EXPECT_EQ(std::string(state.begin(), state.begin() + 4), "VT3S");
    EXPECT_EQ(wordAt(state, 4), 2u);
    EXPECT_EQ(wordAt(state, 8), static_cast<std::uint32_t>(GetParam().uniqueId));
    EXPECT_EQ(wordAt(state, 12), chunk.size());
    EXPECT_EQ(wordAt(state, 16), 0u) << "the first program is chosen";
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), state.begin() + headerSize));
}

// The VST 2 chunk leaves the chosen program to the host; our state keeps it,
// so a host that restores nothing but the state gets back what was playing.
TEST_P(PluginState, TheChosenProgramAndItsEditedValuesComeBack) {
    const PluginCase& plugin = GetParam();
    if (plugin.programCount < 2) GTEST_SKIP() << plugin.name << " has no programs to choose";
    const auto programParameter = static_cast<ParamID>(plugin.parameterCount);
    const int32 chosen = plugin.programCount - 3;
    auto instance = configured();
    instance->controller->setParamNormalized(programParameter, static_cast<double>(chosen) / (plugin.programCount - 1));
    instance->controller->setParamNormalized(0, 0.4);
    const std::vector<double> expected = instance->values();
    const std::vector<std::uint8_t> saved = instance->state();
    EXPECT_EQ(wordAt(saved, 16), static_cast<std::uint32_t>(chosen));

    Vst3Instance fresh(*module.factory());
    ASSERT_TRUE(fresh.created() && fresh.start(rate, maxBlock));
    ASSERT_EQ(fresh.setState(saved), kResultOk);
    EXPECT_EQ(fresh.values(), expected);
    EXPECT_DOUBLE_EQ(fresh.controller->getParamNormalized(programParameter),
                     static_cast<double>(chosen) / (plugin.programCount - 1));
    EXPECT_EQ(fresh.state(), saved);
}

// A state of the first layout, without a chosen program, still loads its
// chunk and leaves the choice as it was.
TEST_P(PluginState, AStateOfTheFirstLayoutLoads) {
    const std::vector<std::uint8_t> chunk = vst2Chunk();
    std::vector<std::uint8_t> first = {'V', 'T', '3', 'S'};
    for (std::uint32_t word : {1u, static_cast<std::uint32_t>(GetParam().uniqueId),
                               static_cast<std::uint32_t>(chunk.size())})
        for (int i = 0; i < 4; ++i) first.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    first.insert(first.end(), chunk.begin(), chunk.end());
    ASSERT_EQ(first.size(), firstLayoutHeaderSize + chunk.size());

    Vst3Instance fresh(*module.factory());
    ASSERT_TRUE(fresh.created() && fresh.start(rate, maxBlock));
    ASSERT_EQ(fresh.setState(first), kResultOk);
    const std::vector<double> expected = settingsValues();
    const std::vector<double> loaded = fresh.values();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (static_cast<int32>(i) != GetParam().meterId) {
            EXPECT_FLOAT_EQ(loaded[i], expected[i]) << i;
        }
}

TEST_P(PluginState, OurStateRoundTripsByteForByte) {
    const std::vector<std::uint8_t> saved = configured()->state();
    Vst3Instance fresh(*module.factory());
    ASSERT_TRUE(fresh.created() && fresh.start(rate, maxBlock));
    ASSERT_EQ(fresh.setState(saved), kResultOk);
    EXPECT_EQ(fresh.state(), saved);
    EXPECT_EQ(fresh.values(), settingsValues());
}

presetfile::Program programOf(const PluginCase& plugin, std::vector<float> values, std::string name) {
    presetfile::Program program;
    program.effectId = plugin.uniqueId;
    program.effectVersion = 1000;
    program.parameterCount = plugin.parameterCount;
    program.name = std::move(name);
    program.content = std::move(values);
    return program;
}

TEST_P(PluginState, WhatAHostKeptForTheVst2PluginLoads) {
    const PluginCase& plugin = GetParam();
    const std::vector<std::uint8_t> chunk = vst2Chunk();
    std::vector<float> values(static_cast<std::size_t>(plugin.parameterCount));
    {
        Vst2Reference reference(library, rate, maxBlock);
        for (const auto& [index, value] : plugin.settings) reference.set(index, value);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = reference.get(static_cast<std::int32_t>(i));
    }
    presetfile::Bank chunkBank;
    chunkBank.effectId = plugin.uniqueId;
    chunkBank.effectVersion = 1000;
    chunkBank.programCount = plugin.programCount;
    chunkBank.content = presetfile::Chunk{chunk};
    presetfile::Bank valueBank = chunkBank;
    std::vector<presetfile::Program> programs;
    for (int32 p = 0; p < plugin.programCount; ++p) programs.push_back(programOf(plugin, values, "kept"));
    valueBank.content = programs;

    const std::pair<const char*, std::vector<std::uint8_t>> forms[] = {
        {"bare chunk", chunk},
        {"bank file with the chunk", presetfile::writeBankFile(chunkBank)},
        {"bank file with values", presetfile::writeBankFile(valueBank)},
        {"program file with values", presetfile::writeProgramFile(programOf(plugin, values, "kept"))},
    };
    const std::vector<double> expected = settingsValues();
    for (const auto& [name, bytes] : forms) {
        SCOPED_TRACE(name);
        Vst3Instance fresh(*module.factory());
        ASSERT_TRUE(fresh.created() && fresh.start(rate, maxBlock));
        ASSERT_EQ(fresh.setState(bytes), kResultOk);
        std::vector<double> loaded = fresh.values();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (static_cast<int32>(i) != plugin.meterId) {
                EXPECT_FLOAT_EQ(loaded[i], expected[i]) << i;
            }
    }
}

TEST_P(PluginState, AProgramFileWithTheProgramChunkLoads) {
    const PluginCase& plugin = GetParam();
    Vst2Reference reference(library, rate, maxBlock);
    for (const auto& [index, value] : plugin.settings) reference.set(index, value);
    void* data = nullptr;
    const std::intptr_t size = reference.dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    presetfile::Program program = programOf(plugin, {}, "chunk");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    program.content = presetfile::Chunk{{bytes, bytes + size}};

    Vst3Instance fresh(*module.factory());
    ASSERT_TRUE(fresh.created() && fresh.start(rate, maxBlock));
    ASSERT_EQ(fresh.setState(presetfile::writeProgramFile(program)), kResultOk);
    const std::vector<double> expected = settingsValues();
    const std::vector<double> loaded = fresh.values();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (static_cast<int32>(i) != plugin.meterId) {
                EXPECT_FLOAT_EQ(loaded[i], expected[i]) << i;
            }
}

TEST_P(PluginState, AnythingElseIsRefusedAndChangesNothing) {
    const PluginCase& plugin = GetParam();
    const std::vector<std::uint8_t> ours = configured()->state();
    const std::vector<std::uint8_t> chunk = vst2Chunk();
    presetfile::Bank foreignBank;
    foreignBank.effectId = plugin.uniqueId ^ 0x01010101;
    foreignBank.effectVersion = 1000;
    foreignBank.programCount = plugin.programCount;
    foreignBank.content = presetfile::Chunk{chunk};
    presetfile::Bank shortBank = foreignBank;
    shortBank.effectId = plugin.uniqueId;
    shortBank.content = presetfile::Chunk{{chunk.begin(), chunk.end() - 1}};
    presetfile::Program wrongCount = programOf(plugin, std::vector<float>(plugin.parameterCount + 1, 0.5f), "x");

    auto changed = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const std::vector<std::uint8_t> ourBank = presetfile::writeBankFile(shortBank);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"our header alone", cut(ours, headerSize)},
        {"our state cut short", cut(ours, ours.size() - 1)},
        {"our state with a byte more", [&] { auto b = ours; b.push_back(0); return b; }()},
        {"another plug-in's id", changed(ours, 8, static_cast<std::uint8_t>(ours[8] ^ 0xFF))},
        {"a newer version", changed(ours, 4, 3)},
        {"a program past the bank", changed(ours, 16, static_cast<std::uint8_t>(std::max(plugin.programCount, 1)))},
        {"a negative program", changed(ours, 19, 0x80)},
        {"the first layout with the chosen program too", changed(ours, 4, 1)},
        {"version 0", changed(ours, 4, 0)},
        {"a bare chunk cut short", cut(chunk, chunk.size() - 1)},
        {"another plug-in's bank", presetfile::writeBankFile(foreignBank)},
        {"a bank with a short chunk", ourBank},
        {"a bank file cut short", cut(presetfile::writeBankFile(foreignBank), 40)},
        {"a program with one value too many", presetfile::writeProgramFile(wrongCount)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    instance.controller->setParamNormalized(0, 0.123);
    const std::vector<std::uint8_t> before = instance.state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instance.setState(c.bytes), kResultFalse);
        EXPECT_EQ(instance.state(), before);
    }
    // A stream that fails part way through is refused alike.
    MemoryStream failing(ours);
    failing.failReadAfter = ours.size() / 2;
    EXPECT_NE(instance.component->setState(&failing), kResultOk);
    EXPECT_EQ(instance.state(), before);
    EXPECT_EQ(instance.component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(instance.state(), before);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginState, testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
