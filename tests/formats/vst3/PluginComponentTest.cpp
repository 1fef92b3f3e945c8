// Each plug-in's VST 3 binary as a host meets it: loaded through its
// factory, its one class and identity, the lifecycle orders hosts use (also
// the odd ones), its buses and parameters, and the bad input a host or a
// broken project can hand it.
#include "HostObjects.h"
#include "PluginCases.h"
#include "ReplacementClassId.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace vst3;

namespace {

constexpr double rate = 44100.0;
constexpr int32 maxBlock = 1024;

std::string narrow(const char16* text) {
    std::string out;
    for (; *text != 0; ++text) out += static_cast<char>(*text);
    return out;
}

std::string classIdOf(const char* cid) {
    Uid uid;
    std::memcpy(uid.bytes.data(), cid, 16);
    return uidHexDigits(uid);
}

class PluginComponent : public testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override { ASSERT_NE(module.factory(), nullptr) << module.error(); }

    Vst3Module module{GetParam().vst3Binary};
};

// ---- the factory -----------------------------------------------------------

TEST_P(PluginComponent, FactoryNamesTheVendorAndOneAudioEffectClass) {
    IPluginFactory& factory = *module.factory();
    PFactoryInfo info{};
    ASSERT_EQ(factory.getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Velmora Tonal Works");
    EXPECT_EQ(std::string(info.url).rfind("https://", 0), 0u) << info.url;
    EXPECT_EQ(std::string(info.email).rfind("mailto:", 0), 0u) << info.email;
    EXPECT_EQ(info.flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);
    ASSERT_EQ(factory.countClasses(), 1);

    PClassInfo plain{};
    ASSERT_EQ(factory.getClassInfo(0, &plain), kResultOk);
    EXPECT_EQ(classIdOf(plain.cid), GetParam().classId);
    EXPECT_STREQ(plain.category, kVstAudioEffectClass);
    EXPECT_EQ(factory.getClassInfo(1, &plain), kInvalidArgument);
}

TEST_P(PluginComponent, LaterFactoryVersionsAgreeWithTheFirst) {
    void* object = nullptr;
    ASSERT_EQ(module.factory()->queryInterface(IPluginFactory3::iid.data(), &object), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(object);
    PClassInfo plain{};
    PClassInfo2 second{};
    PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfo(0, &plain), kResultOk);
    ASSERT_EQ(factory3->getClassInfo2(0, &second), kResultOk);
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(std::memcmp(plain.cid, second.cid, 16), 0);
    EXPECT_EQ(std::memcmp(plain.cid, wide.cid, 16), 0);
    EXPECT_STREQ(second.subCategories, GetParam().subcategories);
    EXPECT_STREQ(wide.subCategories, GetParam().subcategories);
    EXPECT_EQ(narrow(wide.name), plain.name);
    EXPECT_EQ(std::string(second.name), plain.name);
    EXPECT_EQ(narrow(wide.vendor), "Velmora Tonal Works");
    EXPECT_STREQ(second.version, "1.0.0");
    factory3->release();
}

TEST_P(PluginComponent, OnlyItsOwnClassIsMade) {
    Uid other = replacementClassId(GetParam().uniqueId, "someone else", ClassRole::component);
    void* object = &other;
    EXPECT_EQ(module.factory()->createInstance(other.data(), IComponent::iid.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    // The controller variant of the id names no class: the component is its own controller.
    PClassInfo info{};
    ASSERT_EQ(module.factory()->getClassInfo(0, &info), kResultOk);
    object = &other;
    EXPECT_EQ(module.factory()->createInstance(info.cid, IPluginFactory::iid.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST_P(PluginComponent, TheComponentIsItsOwnController) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created());
    TUID controllerId{};
    EXPECT_NE(instance.component->getControllerClassId(controllerId), kResultOk);
    void* object = nullptr;
    ASSERT_EQ(instance.controller->queryInterface(IComponent::iid.data(), &object), kResultOk);
    EXPECT_EQ(object, instance.component);
    static_cast<IComponent*>(object)->release();
}

// ---- lifecycle -------------------------------------------------------------

// The orders hosts make the calls in, the usual and the odd, each followed
// by a block that must render.
enum class Step { initialize, setup, activate, deactivate, startProcessing, stopProcessing, process, terminate };

struct Lifecycle {
    const char* name;
    std::vector<Step> steps;
};

const Lifecycle lifecycles[] = {
    {"usual", {Step::initialize, Step::setup, Step::activate, Step::startProcessing, Step::process,
               Step::stopProcessing, Step::deactivate, Step::terminate}},
    {"process before activation", {Step::initialize, Step::process, Step::setup, Step::activate, Step::process}},
    {"activation twice", {Step::initialize, Step::setup, Step::activate, Step::activate, Step::startProcessing,
                          Step::process, Step::deactivate, Step::deactivate}},
    {"terminate without deactivation", {Step::initialize, Step::setup, Step::activate, Step::startProcessing,
                                        Step::process, Step::terminate}},
    {"initialized again", {Step::initialize, Step::activate, Step::terminate, Step::initialize, Step::setup,
                           Step::activate, Step::startProcessing, Step::process}},
    {"processing stopped and restarted", {Step::initialize, Step::setup, Step::activate, Step::startProcessing,
                                          Step::process, Step::stopProcessing, Step::startProcessing,
                                          Step::process}},
};

TEST_P(PluginComponent, LifecycleOrdersHostsUseAllWork) {
    for (const Lifecycle& lifecycle : lifecycles) {
        SCOPED_TRACE(lifecycle.name);
        Vst3Instance instance(*module.factory());
        ASSERT_TRUE(instance.created());
        std::vector<float> in(256, 0.25f), outLeft(256, NAN), outRight(256, NAN);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        for (Step step : lifecycle.steps) {
            switch (step) {
                case Step::initialize:
                    ASSERT_EQ(instance.component->initialize(nullptr), kResultOk);
                    instance.initialized = true;
                    break;
                case Step::setup: {
                    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
                    EXPECT_EQ(instance.processor->setupProcessing(setup), kResultOk);
                    break;
                }
                case Step::activate: EXPECT_EQ(instance.component->setActive(1), kResultOk); break;
                case Step::deactivate: EXPECT_EQ(instance.component->setActive(0), kResultOk); break;
                case Step::startProcessing: EXPECT_EQ(instance.processor->setProcessing(1), kResultOk); break;
                case Step::stopProcessing: EXPECT_EQ(instance.processor->setProcessing(0), kResultOk); break;
                case Step::process:
                    std::fill(outLeft.begin(), outLeft.end(), NAN);
                    ASSERT_EQ(instance.process(inputs, outputs, 256), kResultOk);
                    for (float sample : outLeft) ASSERT_TRUE(std::isfinite(sample));
                    break;
                case Step::terminate:
                    EXPECT_EQ(instance.component->terminate(), kResultOk);
                    instance.initialized = false;
                    break;
            }
        }
    }
}

TEST_P(PluginComponent, NothingRunsBeforeInitialize) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created());
    float sample = 0.0f;
    float* channels[2] = {&sample, &sample};
    EXPECT_EQ(instance.process(channels, channels, 1), kNotInitialized);
    EXPECT_EQ(instance.component->setActive(1), kNotInitialized);
    MemoryStream stream;
    EXPECT_EQ(instance.component->getState(&stream), kNotInitialized);
}

TEST_P(PluginComponent, SetupIsRefusedWhileActiveAndForDoubles) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    ProcessSetup setup{kRealtime, kSample32, maxBlock, 48000.0};
    EXPECT_EQ(instance.processor->setupProcessing(setup), kResultFalse);
    instance.processor->setProcessing(0);
    instance.component->setActive(0);
    setup.symbolicSampleSize = kSample64;
    EXPECT_EQ(instance.processor->setupProcessing(setup), kResultFalse);
    EXPECT_EQ(instance.processor->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(instance.processor->canProcessSampleSize(kSample32), kResultTrue);
    setup = {kRealtime, kSample32, 0, 48000.0};
    EXPECT_EQ(instance.processor->setupProcessing(setup), kInvalidArgument);
    // Processing needs an active component.
    EXPECT_EQ(instance.processor->setProcessing(1), kResultFalse);
}

// ---- buses -----------------------------------------------------------------

TEST_P(PluginComponent, OneStereoMainBusEachWay) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created());
    for (BusDirection direction : {kInput, kOutput}) {
        EXPECT_EQ(instance.component->getBusCount(kAudio, direction), 1);
        EXPECT_EQ(instance.component->getBusCount(kEvent, direction), 0);
        BusInfo bus{};
        ASSERT_EQ(instance.component->getBusInfo(kAudio, direction, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.direction, direction);
        EXPECT_EQ(instance.component->getBusInfo(kAudio, direction, 1, bus), kInvalidArgument);
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(instance.processor->getBusArrangement(direction, 0, arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereoArrangement);
    }
    EXPECT_EQ(instance.processor->getLatencySamples(), 0u);
}

TEST_P(PluginComponent, OnlyStereoInAndOutIsAccepted) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created());
    constexpr SpeakerArrangement mono = 1 << 19;
    constexpr SpeakerArrangement surround = kStereoArrangement | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);
    struct Case {
        const char* name;
        std::vector<SpeakerArrangement> inputs, outputs;
        bool accepted;
    };
    const Case cases[] = {
        {"stereo", {kStereoArrangement}, {kStereoArrangement}, true},
        {"mono in", {mono}, {kStereoArrangement}, false},
        {"mono out", {kStereoArrangement}, {mono}, false},
        {"surround", {surround}, {surround}, false},
        {"two inputs", {kStereoArrangement, kStereoArrangement}, {kStereoArrangement}, false},
        {"no input", {}, {kStereoArrangement}, false},
        {"nothing", {}, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<SpeakerArrangement> inputs = c.inputs, outputs = c.outputs;
        EXPECT_EQ(instance.processor->setBusArrangements(inputs.data(), static_cast<int32>(inputs.size()),
                                                         outputs.data(), static_cast<int32>(outputs.size())),
                  c.accepted ? kResultTrue : kResultFalse)
            << c.name;
    }
}

// ---- parameters ------------------------------------------------------------

TEST_P(PluginComponent, ParametersAreTheEffectsIndices) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    const bool programList = GetParam().programCount > 1;
    ASSERT_EQ(instance.controller->getParameterCount(), GetParam().parameterCount + (programList ? 1 : 0));
    for (int32 i = 0; i < GetParam().parameterCount; ++i) {
        SCOPED_TRACE(i);
        ParameterInfo info{};
        ASSERT_EQ(instance.controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_FALSE(narrow(info.title).empty());
        EXPECT_EQ(narrow(info.units), "Moo");
        // Every knob starts at its table's default.
        EXPECT_FLOAT_EQ(static_cast<float>(instance.controller->getParamNormalized(info.id)),
                        static_cast<float>(info.defaultNormalizedValue));
        if (i == GetParam().meterId) {
            EXPECT_EQ(info.flags & ParameterInfo::kIsReadOnly, ParameterInfo::kIsReadOnly);
            EXPECT_EQ(info.flags & ParameterInfo::kCanAutomate, 0);
        } else {
            EXPECT_EQ(info.flags & ParameterInfo::kCanAutomate, ParameterInfo::kCanAutomate);
            EXPECT_EQ(info.flags & ParameterInfo::kIsReadOnly, 0);
        }
    }
    ParameterInfo info{};
    EXPECT_EQ(instance.controller->getParameterInfo(instance.controller->getParameterCount(), info),
              kInvalidArgument);
    EXPECT_EQ(instance.controller->getParameterInfo(-1, info), kInvalidArgument);
}

TEST_P(PluginComponent, ValuesShowAsTheEffectShowsThem) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    String128 text{};
    ASSERT_EQ(instance.controller->getParamStringByValue(0, 0.25, text), kResultOk);
    EXPECT_EQ(narrow(text), "A few");
    // Showing a value does not set it.
    const double before = instance.controller->getParamNormalized(0);
    ASSERT_EQ(instance.controller->getParamStringByValue(0, 0.9, text), kResultOk);
    EXPECT_EQ(instance.controller->getParamNormalized(0), before);
    EXPECT_EQ(instance.controller->getParamStringByValue(GetParam().parameterCount + 1, 0.5, text),
              kInvalidArgument);
    // A display that names no number cannot be read back.
    ParamValue value = -1.0;
    EXPECT_EQ(instance.controller->getParamValueByString(0, text, value), kResultFalse);
    EXPECT_EQ(value, -1.0);
}

TEST_P(PluginComponent, ControllerValuesAreKeptInRange) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    struct Case {
        double given;
        tresult answer;
        double kept;
    };
    const Case cases[] = {
        {0.4, kResultOk, 0.4},   {1.5, kResultOk, 1.0},
        {-0.5, kResultOk, 0.0},  {std::numeric_limits<double>::quiet_NaN(), kInvalidArgument, 0.0},
        {0.75, kResultOk, 0.75},
    };
    for (const Case& c : cases) {
        const double before = instance.controller->getParamNormalized(1);
        EXPECT_EQ(instance.controller->setParamNormalized(1, c.given), c.answer) << c.given;
        const double expected = c.answer == kResultOk ? c.kept : before;
        EXPECT_FLOAT_EQ(static_cast<float>(instance.controller->getParamNormalized(1)),
                        static_cast<float>(expected))
            << c.given;
    }
    EXPECT_EQ(instance.controller->setParamNormalized(GetParam().parameterCount + 7, 0.5), kInvalidArgument);
}

// The effect's programs as the one unit's program list, chosen through a
// program-change parameter after the effect's own; none for a single program.
TEST_P(PluginComponent, ProgramsAreAListWithAProgramChangeParameter) {
    const PluginCase& plugin = GetParam();
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    void* object = nullptr;
    ASSERT_EQ(instance.component->queryInterface(IUnitInfo::iid.data(), &object), kResultOk);
    auto* units = static_cast<IUnitInfo*>(object);
    ASSERT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    if (plugin.programCount == 1) {
        EXPECT_EQ(unit.programListId, kNoProgramListId);
        EXPECT_EQ(units->getProgramListCount(), 0);
        units->release();
        return;
    }
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_EQ(list.programCount, plugin.programCount);

    const auto programId = static_cast<ParamID>(plugin.parameterCount);
    ParameterInfo info{};
    ASSERT_EQ(instance.controller->getParameterInfo(plugin.parameterCount, info), kResultOk);
    EXPECT_EQ(info.id, programId);
    EXPECT_EQ(info.flags & ParameterInfo::kIsProgramChange, ParameterInfo::kIsProgramChange);
    EXPECT_EQ(info.stepCount, plugin.programCount - 1);
    EXPECT_EQ(info.unitId, unit.id);

    // The names are the effect's; choosing a program keeps its own values.
    instance.controller->setParamNormalized(0, 0.9);
    const double lastProgram = instance.controller->plainParamToNormalized(programId, plugin.programCount - 1);
    EXPECT_EQ(lastProgram, 1.0);
    ASSERT_EQ(instance.controller->setParamNormalized(programId, lastProgram), kResultOk);
    EXPECT_EQ(instance.controller->getParamNormalized(programId), lastProgram);
    EXPECT_NE(instance.controller->getParamNormalized(0), 0.9);
    String128 name{}, shown{};
    for (int32 p = 0; p < plugin.programCount; ++p) {
        ASSERT_EQ(units->getProgramName(list.id, p, name), kResultOk);
        EXPECT_FALSE(narrow(name).empty());
        const ParamValue value = instance.controller->plainParamToNormalized(programId, p);
        EXPECT_EQ(instance.controller->normalizedParamToPlain(programId, value), p);
        ASSERT_EQ(instance.controller->getParamStringByValue(programId, value, shown), kResultOk);
        EXPECT_EQ(narrow(shown), narrow(name));
    }
    EXPECT_EQ(units->getProgramName(list.id, plugin.programCount, name), kInvalidArgument);
    EXPECT_EQ(units->getProgramName(list.id + 1, 0, name), kInvalidArgument);
    units->release();
}

// ---- process() with bad or no audio ---------------------------------------

TEST_P(PluginComponent, ChangesInTheBlockAreCheckedAndKeptInRange) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    const std::vector<double> before = instance.values();
    ChangeList changes;
    changes.add(0, {{0, 1.5}});
    changes.add(1, {{3, -2.0}});
    changes.add(2, {{5, std::numeric_limits<double>::quiet_NaN()}});
    changes.add(static_cast<ParamID>(GetParam().parameterCount + 1), {{0, 0.5}});
    changes.add(0xFFFFFFFFu, {{0, 0.5}});
    // Offsets past the block and before it land at its ends.
    changes.add(3, {{-40, 0.2}, {100000, 0.3}});
    std::vector<float> left(64, 0.1f), right(64, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    ASSERT_EQ(instance.process(channels, channels, 64, &changes), kResultOk);
    const std::vector<double> after = instance.values();
    EXPECT_EQ(after[0], 1.0);
    EXPECT_EQ(after[1], 0.0);
    EXPECT_EQ(after[2], before[2]);
    if (GetParam().meterId != 3) {
        EXPECT_FLOAT_EQ(static_cast<float>(after[3]), 0.3f);
    }
}

TEST_P(PluginComponent, ABlockWithoutAudioOnlyAppliesItsChanges) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    float sentinel[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    float* channels[2] = {sentinel, sentinel + 2};
    float* missing[2] = {nullptr, nullptr};
    struct Case {
        const char* name;
        int32 frames;
        bool nullChannels;
        bool nullBuses;
    };
    const Case cases[] = {
        {"no frames", 0, false, false},
        {"negative frames", -5, false, false},
        {"null channel buffers", 2, true, false},
        {"null buses", 2, false, true},
    };
    float value = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value += 0.2f;
        ChangeList changes;
        changes.add(0, {{0, value}});
        tresult result;
        if (c.nullBuses) {
            ProcessData data{};
            data.symbolicSampleSize = kSample32;
            data.numSamples = c.frames;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputParameterChanges = &changes;
            result = instance.processor->process(data);
        } else {
            result = instance.process(c.nullChannels ? missing : channels, c.nullChannels ? missing : channels,
                                      c.frames, &changes);
        }
        EXPECT_EQ(result, kResultOk);
        EXPECT_FLOAT_EQ(static_cast<float>(instance.controller->getParamNormalized(0)), value);
        for (float sample : sentinel) EXPECT_EQ(sample, 7.0f);
    }
}

TEST_P(PluginComponent, TheHandlerIsHeldUntilReplacedOrTerminated) {
    Vst3Instance instance(*module.factory());
    ASSERT_TRUE(instance.created() && instance.start(rate, maxBlock));
    RecordingHandler handler;
    ASSERT_EQ(instance.controller->setComponentHandler(&handler), kResultOk);
    EXPECT_EQ(handler.references, 1);
    instance.controller->setComponentHandler(nullptr);
    EXPECT_EQ(handler.references, 0);
    instance.controller->setComponentHandler(&handler);
    instance.stop();
    // Terminating lets the handler go.
    EXPECT_EQ(handler.references, 0);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginComponent, testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
