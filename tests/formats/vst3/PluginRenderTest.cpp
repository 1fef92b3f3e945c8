// The VST 3 binary renders what the VST 2 build renders, bit for bit, at
// the same settings, tempo and block boundaries; a change at offset N of a
// block renders as the VST 2 build with a block boundary at N. Each test
// loads both builds afresh and runs the same blocks through both, so their
// shared step generators advance alike.
#include "HostObjects.h"
#include "PluginCases.h"
#include "TestSignals.h"
#include "Transport.h"
#include "Vst2Reference.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vst3;

namespace {

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo&) const = default;
};

Stereo testInput(std::size_t length) { return {noise(length, 11u, 0.5f), noise(length, 23u, 0.5f)}; }

class PluginRender : public testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        ASSERT_NE(module.factory(), nullptr) << module.error();
        ASSERT_TRUE(library.loaded()) << library.error();
    }

    /// The VST 2 build in the given blocks, the settings set before the first.
    Stereo renderVst2(const Stereo& input, double rate, const std::vector<std::size_t>& blocks,
                      const std::optional<Transport>& transport) {
        Vst2Reference reference(library, rate, 4096);
        EXPECT_TRUE(reference.created());
        for (const auto& [index, value] : GetParam().settings) reference.set(index, value);
        Stereo output{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
        std::size_t at = 0;
        for (std::size_t frames : blocks) {
            if (transport) reference.time = vst2Time(static_cast<double>(at), rate, *transport);
            float* inputs[2] = {const_cast<float*>(input.left.data()) + at, const_cast<float*>(input.right.data()) + at};
            float* outputs[2] = {output.left.data() + at, output.right.data() + at};
            reference.process(inputs, outputs, static_cast<std::int32_t>(frames));
            at += frames;
        }
        return output;
    }

    /// The VST 3 binary in the given blocks, the settings as changes at the
    /// first block's start.
    Stereo renderVst3(const Stereo& input, double rate, const std::vector<std::size_t>& blocks,
                      const std::optional<Transport>& transport) {
        Vst3Instance instance(*module.factory());
        EXPECT_TRUE(instance.created() && instance.start(rate, 4096));
        Stereo output{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
        std::size_t at = 0;
        for (std::size_t frames : blocks) {
            ChangeList changes;
            if (at == 0)
                for (const auto& [index, value] : GetParam().settings)
                    changes.add(static_cast<ParamID>(index), {{0, value}});
            ProcessContext context{};
            if (transport) context = vst3Context(static_cast<double>(at), rate, *transport);
            float* inputs[2] = {const_cast<float*>(input.left.data()) + at, const_cast<float*>(input.right.data()) + at};
            float* outputs[2] = {output.left.data() + at, output.right.data() + at};
            EXPECT_EQ(instance.process(inputs, outputs, static_cast<int32>(frames), &changes,
                                       transport ? &context : nullptr),
                      kResultOk);
            at += frames;
        }
        return output;
    }

    Vst3Module module{GetParam().vst3Binary};
    PluginLibrary library{GetParam().vst2Library};
};

TEST_P(PluginRender, RendersAsTheVst2BuildBitForBit) {
    struct Case {
        const char* name;
        double rate;
        std::vector<std::size_t> blocks;
        std::optional<Transport> transport;
    };
    const Case cases[] = {
        {"no transport", 44100.0, {512, 512, 1000, 37, 2048, 1}, std::nullopt},
        {"playing at 130", 44100.0, {512, 1000, 37, 2048, 4096}, Transport{130.0, true}},
        {"stopped at 90", 48000.0, {256, 4000, 3, 777}, Transport{90.0, false}},
        {"playing at 174, 96 kHz", 96000.0, {4096, 4096, 129, 4000}, Transport{174.0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t length = std::accumulate(c.blocks.begin(), c.blocks.end(), std::size_t{0});
        const Stereo input = testInput(length);
        const Stereo expected = renderVst2(input, c.rate, c.blocks, c.transport);
        const Stereo rendered = renderVst3(input, c.rate, c.blocks, c.transport);
        // Not trivially equal: the effect changed the signal.
        EXPECT_NE(expected, input);
        EXPECT_TRUE(rendered == expected);
    }
}

TEST_P(PluginRender, AChangeAtAnOffsetRendersAsABlockBoundaryThere) {
    const PluginCase& plugin = GetParam();
    const Transport transport{120.0, true};
    constexpr double rate = 44100.0;
    constexpr std::size_t blockLength = 2048;
    for (std::uint32_t offset : {1u, 700u, 2047u}) {
        SCOPED_TRACE(offset);
        const Stereo input = testInput(2 * blockLength);
        const auto [index, value] = plugin.settings.front();
        const float changed = value > 0.5f ? 0.05f : 0.95f;

        // VST 2: the boundary at the change.
        Stereo expected{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
        {
            Vst2Reference reference(library, rate, 4096);
            for (const auto& [i, v] : plugin.settings) reference.set(i, v);
            const std::size_t bounds[] = {0, offset, blockLength, 2 * blockLength};
            for (std::size_t b = 0; b + 1 < std::size(bounds); ++b) {
                if (bounds[b] == offset) reference.set(index, changed);
                reference.time = vst2Time(static_cast<double>(bounds[b]), rate, transport);
                float* in[2] = {const_cast<float*>(input.left.data()) + bounds[b],
                                const_cast<float*>(input.right.data()) + bounds[b]};
                float* out[2] = {expected.left.data() + bounds[b], expected.right.data() + bounds[b]};
                reference.process(in, out, static_cast<std::int32_t>(bounds[b + 1] - bounds[b]));
            }
        }
        // VST 3: the change at its offset within the host's block.
        Stereo rendered{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
        {
            Vst3Instance instance(*module.factory());
            ASSERT_TRUE(instance.created() && instance.start(rate, 4096));
            for (std::size_t start : {std::size_t{0}, blockLength}) {
                ChangeList changes;
                if (start == 0) {
                    for (const auto& [i, v] : plugin.settings) changes.add(static_cast<ParamID>(i), {{0, v}});
                    changes.add(static_cast<ParamID>(index), {{static_cast<int32>(offset), changed}});
                }
                ProcessContext context = vst3Context(static_cast<double>(start), rate, transport);
                float* in[2] = {const_cast<float*>(input.left.data()) + start,
                                const_cast<float*>(input.right.data()) + start};
                float* out[2] = {rendered.left.data() + start, rendered.right.data() + start};
                ASSERT_EQ(instance.process(in, out, blockLength, &changes, &context), kResultOk);
            }
        }
        EXPECT_TRUE(rendered == expected);
    }
}

// The first program holds the settings, the last the defaults: the change
// between them at offset N of a block, with a value change at the same
// offset that must land after it, renders as the VST 2 build given the
// program and the value at a block boundary at N.
TEST_P(PluginRender, AProgramChangeAtAnOffsetRendersAsABlockBoundaryThere) {
    const PluginCase& plugin = GetParam();
    if (plugin.programCount == 1) GTEST_SKIP() << plugin.name << " has a single program and no program list";
    constexpr double rate = 44100.0;
    constexpr std::uint32_t blockLength = 2048;
    const Transport transport{120.0, true};
    const auto lastProgram = plugin.programCount - 1;
    for (std::uint32_t offset : {0u, 333u, 2047u}) {
        SCOPED_TRACE(offset);
        const Stereo input = testInput(blockLength);
        Stereo expected{std::vector<float>(blockLength), std::vector<float>(blockLength)};
        {
            Vst2Reference reference(library, rate, 4096);
            for (const auto& [i, v] : plugin.settings) reference.set(i, v);
            const std::uint32_t bounds[] = {0, offset, blockLength};
            for (std::size_t b = 0; b + 1 < std::size(bounds); ++b) {
                if (b == 1) {
                    reference.dispatch(effSetProgram, 0, lastProgram);
                    reference.set(plugin.settings.back().first, 0.5f);
                }
                reference.time = vst2Time(bounds[b], rate, transport);
                float* in[2] = {const_cast<float*>(input.left.data()) + bounds[b],
                                const_cast<float*>(input.right.data()) + bounds[b]};
                float* out[2] = {expected.left.data() + bounds[b], expected.right.data() + bounds[b]};
                reference.process(in, out, static_cast<std::int32_t>(bounds[b + 1] - bounds[b]));
            }
        }
        Stereo rendered{std::vector<float>(blockLength), std::vector<float>(blockLength)};
        {
            Vst3Instance instance(*module.factory());
            ASSERT_TRUE(instance.created() && instance.start(rate, 4096));
            // The settings go in first, the program's own values stay: a
            // program change at 0 would otherwise override them at once.
            for (const auto& [i, v] : plugin.settings) instance.controller->setParamNormalized(i, v);
            ChangeList changes;
            const auto programId = static_cast<ParamID>(plugin.parameterCount);
            changes.add(static_cast<ParamID>(plugin.settings.back().first), {{static_cast<int32>(offset), 0.5}});
            changes.add(programId, {{static_cast<int32>(offset),
                                     instance.controller->plainParamToNormalized(programId, lastProgram)}});
            ProcessContext context = vst3Context(0.0, rate, transport);
            float* in[2] = {const_cast<float*>(input.left.data()), const_cast<float*>(input.right.data())};
            float* out[2] = {rendered.left.data(), rendered.right.data()};
            ASSERT_EQ(instance.process(in, out, blockLength, &changes, &context), kResultOk);
        }
        EXPECT_TRUE(rendered == expected);
    }
}

TEST_P(PluginRender, MetersReachTheHostEveryBlock) {
    const PluginCase& plugin = GetParam();
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(44100.0, 4096));
    const Stereo loud = testInput(512);
    const Stereo silent{std::vector<float>(512), std::vector<float>(512)};
    // Silence long enough for the gain to recover (ten release times), then loud input.
    std::vector<const Stereo*> blocks(10, &silent);
    blocks.insert(blocks.end(), 3, &loud);
    std::vector<double> reported;
    for (const Stereo* input : blocks) {
        ChangeList in, out;
        if (reported.empty())
            for (const auto& [i, v] : plugin.settings) in.add(static_cast<ParamID>(i), {{0, v}});
        Stereo output = *input;
        float* inputs[2] = {const_cast<float*>(input->left.data()), const_cast<float*>(input->right.data())};
        float* outputs[2] = {output.left.data(), output.right.data()};
        ASSERT_EQ(instance.process(inputs, outputs, 512, &in, nullptr, &out), kResultOk);
        if (plugin.meterId < 0) {
            EXPECT_EQ(out.getParameterCount(), 0);
            return;
        }
        ASSERT_EQ(out.getParameterCount(), 1);
        EXPECT_EQ(out.queues[0].id, static_cast<ParamID>(plugin.meterId));
        ASSERT_EQ(out.queues[0].points.size(), 1u);
        reported.push_back(out.queues[0].points[0].value);
        EXPECT_EQ(reported.back(), instance.controller->getParamNormalized(static_cast<ParamID>(plugin.meterId)));
    }
    // Loud input under a low threshold pulls the gain down from where silence left it.
    EXPECT_LT(reported[12], reported[9]);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginRender, testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
