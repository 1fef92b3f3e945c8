// What a host saves of either plug-in comes back exactly: chunks into a fresh
// instance, values across program switches, and nothing lost to a chunk the
// plug-in refuses.
#include "PluginUnderTest.h"

#include <bit>
#include <string>

namespace {

// A value for each parameter of each program that no other one shares.
float valueFor(std::int32_t program, std::int32_t index) {
    return static_cast<float>(program * 16 + index + 1) / 256.0f;
}

class PluginState : public PluginTest {
protected:
    /// Gives every program its own values and name.
    void fillPrograms(const HostSide& target) {
        for (std::int32_t p = 0; p < plugin().programs; ++p) {
            target.dispatch(effSetProgram, 0, p);
            for (std::int32_t i = 0; i < plugin().params; ++i) target.set(i, valueFor(p, i));
            std::string name = "Program " + std::to_string(p);
            target.dispatch(effSetProgramName, 0, 0, name.data());
        }
    }

    void expectProgramValues(const HostSide& target, std::int32_t program) {
        for (std::int32_t i = 0; i < plugin().params; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(target.get(i)), std::bit_cast<std::uint32_t>(valueFor(program, i)))
                << "program " << program << ", parameter " << i;
    }
};

TEST_P(PluginState, TheBankChunkComesBackByteForByteFromAFreshInstance) {
    fillPrograms(effect);
    const std::vector<unsigned char> bank = effect.chunk(false);
    ASSERT_EQ(bank.size(), plugin().bankChunk);

    const HostSide fresh = create();
    EXPECT_EQ(fresh.load(bank, false), static_cast<std::intptr_t>(bank.size()));
    EXPECT_EQ(fresh.chunk(false), bank);
    for (std::int32_t p = 0; p < plugin().programs; ++p) {
        fresh.dispatch(effSetProgram, 0, p);
        expectProgramValues(fresh, p);
    }
}

TEST_P(PluginState, EveryProgramsChunkComesBackByteForByteFromAFreshInstance) {
    fillPrograms(effect);
    for (std::int32_t p = 0; p < plugin().programs; ++p) {
        SCOPED_TRACE("program " + std::to_string(p));
        effect.dispatch(effSetProgram, 0, p);
        const std::vector<unsigned char> saved = effect.chunk(true);
        ASSERT_EQ(saved.size(), plugin().programChunk);

        const HostSide fresh = create();
        fresh.dispatch(effSetProgram, 0, p);
        EXPECT_EQ(fresh.load(saved, true), static_cast<std::intptr_t>(saved.size()));
        EXPECT_EQ(fresh.chunk(true), saved);
        expectProgramValues(fresh, p);
    }
}

TEST_P(PluginState, ValuesSurviveProgramSwitchesAndBack) {
    fillPrograms(effect);
    const std::int32_t last = plugin().programs - 1;
    // Forwards, backwards, and to programs that do not exist, which change nothing.
    std::vector<std::intptr_t> switches;
    for (std::int32_t p = 0; p <= last; ++p) switches.push_back(p);
    for (std::int32_t p = last; p >= 0; --p) switches.push_back(p);
    switches.insert(switches.end(), {-1, plugin().programs, 0, last});
    std::intptr_t current = effect.dispatch(effGetProgram);
    for (std::intptr_t program : switches) {
        effect.dispatch(effSetProgram, 0, program);
        if (program >= 0 && program <= last) current = program;
        ASSERT_EQ(effect.dispatch(effGetProgram), current);
        expectProgramValues(effect, static_cast<std::int32_t>(current));
    }
}

TEST_P(PluginState, ARefusedChunkLeavesEveryValueAsItWas) {
    fillPrograms(effect);
    effect.dispatch(effSetProgram, 0, plugin().programs - 1);
    const SavedState before = stateOf(effect, plugin().programs);
    // Sizes around the accepted ones, and empty; Warden takes any whole value,
    // so only chunks shorter than one are refused.
    std::vector<std::size_t> refused = {0, 1, 2, 3};
    if (plugin().bankChunk == 448) refused.insert(refused.end(), {4, 16, 31, 33, 447, 449, 896});
    for (const bool preset : {false, true}) {
        for (const std::size_t size : refused) {
            SCOPED_TRACE(std::to_string(size) + (preset ? " bytes as a program" : " bytes as a bank"));
            EXPECT_EQ(effect.load(std::vector<unsigned char>(size, 0x7F), preset), 0);
            EXPECT_EQ(stateOf(effect, plugin().programs), before);
        }
        // The right size without data.
        EXPECT_EQ(effect.dispatch(effSetChunk, preset ? 1 : 0, static_cast<std::intptr_t>(plugin().bankChunk)), 0);
        EXPECT_EQ(stateOf(effect, plugin().programs), before);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginState, ::testing::ValuesIn(pluginsUnderTest),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
