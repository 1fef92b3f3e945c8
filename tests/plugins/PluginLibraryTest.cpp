// What a host sees when it loads either built plug-in library: one entry point
// under both names, the identity and the panel size it reports before any
// audio runs, and a host that refuses to speak the interface getting nothing.
#include "PluginUnderTest.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Holds the values that one plug-in library must report to a host, one entry per plug-in under
// test.
struct LibraryIdentity {
    PluginUnderTest plugin;
    std::int32_t uniqueId;
    std::int32_t flags;
    const char* effectName;
    const char* programName;  // of every program
    std::vector<std::string> parameterNames;
    int panelWidth;
    int panelHeight;
};

std::ostream& operator<<(std::ostream& out, const LibraryIdentity& identity) { return out << identity.plugin; }

// Index 0 of pluginsUnderTest is paired with Swirl's values and index 1 with Warden's.
const LibraryIdentity identities[] = {
    {pluginsUnderTest[0], 0x56545553, 0x31, "Umber-Swirl", "DEFAULT",
     {"F_Trans", "F_FB", "F_Level", "F_Depth", "F_Time", "D_Level", "D_Depth", "D_Time"}, 785, 82},
    {pluginsUnderTest[1], 0x56544C49, 17 /* replacing, and a panel */, "Stern Warden", "Default",
     {"Thresh", "Attack", "Release", ""}, 416, 82},
};

// The buffer starts zeroed, so the answer is whatever the plug-in wrote up to its terminator, and
// text that was never written reads as empty. 96 bytes leaves room for any of the names expected
// here.
std::string textOf(const HostSide& effect, std::int32_t opcode, std::int32_t index = 0) {
    char buffer[96] = {};
    effect.dispatch(opcode, index, 0, buffer);
    return buffer;
}

class PluginLibraryTest : public ::testing::TestWithParam<LibraryIdentity> {
protected:
    // A fatal failure in SetUp keeps the test body from running against a library that did not
    // load.
    void SetUp() override { ASSERT_TRUE(library.loaded()) << plugin().file << " is " << library.error(); }

    const PluginUnderTest& plugin() const { return GetParam().plugin; }

    // Each test instance loads the library named by its own parameter.
    PluginLibrary library{GetParam().plugin.file};
};

TEST_P(PluginLibraryTest, ExportsOneEntryUnderBothNames) {
    // Both exported names must resolve to the same address. createEffect must not be exported at
    // all.
    const PluginLibrary::EntryPoint entry = library.exportedFunction("VSTPluginMain");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(library.exportedFunction("main"), entry);
    EXPECT_EQ(library.exportedFunction("createEffect"), nullptr);
}

TEST_P(PluginLibraryTest, AHostAnsweringZeroToTheVersionGetsNoEffect) {
    FakeHost refusing;
    refusing.answer(audioMasterVersion, 0);
    // A version answer of 0 must make the entry point return null instead of an effect.
    EXPECT_EQ(library.exportedFunction("VSTPluginMain")(FakeHost::callback()), nullptr);
}

TEST_P(PluginLibraryTest, AHostSeesThePlugInsIdentityAndPanel) {
    const LibraryIdentity& identity = GetParam();
    FakeHost host;
    const HostSide effect{library.exportedFunction("VSTPluginMain")(FakeHost::callback())};
    ASSERT_NE(effect.effect, nullptr);
    const AEffect& record = *effect.effect;
    EXPECT_EQ(record.magic, 0x56737450);
    EXPECT_EQ(record.uniqueID, identity.uniqueId);
    EXPECT_EQ(record.flags, identity.flags);
    EXPECT_EQ(record.numInputs, 2);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(textOf(effect, effGetEffectName), identity.effectName);
    EXPECT_EQ(textOf(effect, effGetProductString), identity.effectName);
    EXPECT_EQ(textOf(effect, effGetVendorString), "Velmora Tonal Works");
    EXPECT_EQ(effect.dispatch(effGetVendorVersion), 1000);

    ASSERT_EQ(record.numPrograms, plugin().programs);
    EXPECT_EQ(textOf(effect, effGetProgramName), identity.programName);
    // Every program reports the same name, both through effGetProgramNameIndexed and as the
    // current program's name.
    for (std::int32_t program = 0; program < plugin().programs; ++program)
        EXPECT_EQ(textOf(effect, effGetProgramNameIndexed, program), identity.programName) << "program " << program;
    ASSERT_EQ(record.numParams, plugin().params);
    ASSERT_EQ(identity.parameterNames.size(), static_cast<std::size_t>(plugin().params));
    for (std::int32_t index = 0; index < plugin().params; ++index) {
        EXPECT_EQ(textOf(effect, effGetParamName, index), identity.parameterNames[static_cast<std::size_t>(index)]);
        // Every parameter shares one label and one display text.
        EXPECT_EQ(textOf(effect, effGetParamLabel, index), "Moo");
        EXPECT_EQ(textOf(effect, effGetParamDisplay, index), "A few");
    }

    void* data = nullptr;
    // Index 0 asks for the bank chunk and index 1 for the current program's chunk. The answers are
    // their sizes in bytes.
    EXPECT_EQ(effect.dispatch(effGetChunk, 0, 0, &data), static_cast<std::intptr_t>(plugin().bankChunk));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(effect.dispatch(effGetChunk, 1, 0, &data), static_cast<std::intptr_t>(plugin().programChunk));
    ERect* rect = nullptr;
    ASSERT_EQ(effect.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, identity.panelHeight);
    EXPECT_EQ(rect->right, identity.panelWidth);

    // Closing answers 1. The effect's whole life, loading included, must report no automation to
    // the host.
    EXPECT_EQ(effect.dispatch(effClose), 1);
    EXPECT_TRUE(host.callsOf(audioMasterAutomate).empty());
}

TEST_P(PluginLibraryTest, AnswersTheCapabilityQuestionsExactly) {
    struct Question {
        const char* text;
        std::intptr_t answer;
    };
    // Only the exact texts are known; a near miss is "no", like any other.
    const Question questions[] = {
        {"receiveVstEvents", 1},     {"receiveVstTimeInfo", 1},  {"receiveVstMidiEvent", -1},
        {"ReceiveVstTimeInfo", -1},  {"receiveVstTimeInfo ", -1}, {"receiveVst", -1},
        {"bypass", -1},              {"", -1},
    };
    FakeHost host;
    const HostSide effect{library.exportedFunction("VSTPluginMain")(FakeHost::callback())};
    ASSERT_NE(effect.effect, nullptr);
    for (const Question& question : questions) {
        // The text is copied into a std::string so that a writable char* is passed, as ptr is not
        // const.
        std::string text = question.text;
        EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, text.data()), question.answer) << '"' << question.text << '"';
    }
    // A null pointer answers 0, which is set apart from the -1 given to unknown texts.
    EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, nullptr), 0) << "no text at all";
    EXPECT_EQ(effect.dispatch(effClose), 1);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginLibraryTest, ::testing::ValuesIn(identities),
                         [](const auto& info) { return std::string(info.param.plugin.name); });

/// A library loaded and one effect from it, for what one plug-in alone promises.
struct LoadedEffect {
    // Members initialise in declaration order: host, then library, then effect. The effect is
    // therefore created only after both of the others exist.
    explicit LoadedEffect(const char* file) : library(file), effect{library.createEffect(FakeHost::callback())} {}

    FakeHost host;
    PluginLibrary library;
    HostSide effect;
};

TEST(SwirlLibrary, EveryParameterStartsAtThreePercent) {
    const LoadedEffect swirl(SWIRL_LIBRARY);
    ASSERT_NE(swirl.effect.effect, nullptr) << SWIRL_LIBRARY << " " << swirl.library.error();
    for (std::int32_t index = 0; index < swirl.effect.effect->numParams; ++index)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(swirl.effect.get(index)), 0x3CF5C28Fu) << "parameter " << index;
    EXPECT_EQ(swirl.effect.dispatch(effClose), 1);
}

TEST(WardenLibrary, FadesInFromAGainOfZero) {
    const LoadedEffect warden(WARDEN_LIBRARY);
    ASSERT_NE(warden.effect.effect, nullptr) << WARDEN_LIBRARY << " " << warden.library.error();
    // Four equal samples of 0.1 are processed in place, with the same arrays as input and output.
    // A fourth output above the first shows that the gain rises from its start.
    float left[4] = {0.1f, 0.1f, 0.1f, 0.1f}, right[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    float* buffers[2] = {left, right};
    warden.effect.effect->processReplacing(warden.effect.effect, buffers, buffers, 4);
    EXPECT_GT(left[3], left[0]);
    EXPECT_EQ(warden.effect.dispatch(effClose), 1);
    EXPECT_TRUE(warden.host.callsOf(audioMasterAutomate).empty());
}

}  // namespace
