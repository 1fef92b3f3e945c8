// The byte layout of every VST 3 record that crosses the interface, against
// the documented fields and packing. 32-bit and 64-bit builds differ only
// where a record holds pointers.
#include "Vst3Interfaces.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using namespace vst3;

struct LayoutCase {
    const char* what;
    std::size_t actual;
    std::size_t on32Bit;
    std::size_t on64Bit;
};

constexpr bool is64Bit = sizeof(void*) == 8;

std::vector<LayoutCase> layoutCases() {
    return {
        {"sizeof PFactoryInfo", sizeof(PFactoryInfo), 452, 452},
        {"PFactoryInfo.url", offsetof(PFactoryInfo, url), 64, 64},
        {"PFactoryInfo.email", offsetof(PFactoryInfo, email), 320, 320},
        {"PFactoryInfo.flags", offsetof(PFactoryInfo, flags), 448, 448},

        {"sizeof PClassInfo", sizeof(PClassInfo), 116, 116},
        {"PClassInfo.cardinality", offsetof(PClassInfo, cardinality), 16, 16},
        {"PClassInfo.category", offsetof(PClassInfo, category), 20, 20},
        {"PClassInfo.name", offsetof(PClassInfo, name), 52, 52},

        {"sizeof PClassInfo2", sizeof(PClassInfo2), 440, 440},
        {"PClassInfo2.classFlags", offsetof(PClassInfo2, classFlags), 116, 116},
        {"PClassInfo2.subCategories", offsetof(PClassInfo2, subCategories), 120, 120},
        {"PClassInfo2.vendor", offsetof(PClassInfo2, vendor), 248, 248},
        {"PClassInfo2.version", offsetof(PClassInfo2, version), 312, 312},
        {"PClassInfo2.sdkVersion", offsetof(PClassInfo2, sdkVersion), 376, 376},

        {"sizeof PClassInfoW", sizeof(PClassInfoW), 696, 696},
        {"PClassInfoW.name", offsetof(PClassInfoW, name), 52, 52},
        {"PClassInfoW.classFlags", offsetof(PClassInfoW, classFlags), 180, 180},
        {"PClassInfoW.subCategories", offsetof(PClassInfoW, subCategories), 184, 184},
        {"PClassInfoW.vendor", offsetof(PClassInfoW, vendor), 312, 312},
        {"PClassInfoW.version", offsetof(PClassInfoW, version), 440, 440},
        {"PClassInfoW.sdkVersion", offsetof(PClassInfoW, sdkVersion), 568, 568},

        {"sizeof BusInfo", sizeof(BusInfo), 276, 276},
        {"BusInfo.channelCount", offsetof(BusInfo, channelCount), 8, 8},
        {"BusInfo.name", offsetof(BusInfo, name), 12, 12},
        {"BusInfo.busType", offsetof(BusInfo, busType), 268, 268},
        {"BusInfo.flags", offsetof(BusInfo, flags), 272, 272},
        {"sizeof RoutingInfo", sizeof(RoutingInfo), 12, 12},

        {"sizeof ProcessSetup", sizeof(ProcessSetup), 24, 24},
        {"alignof ProcessSetup", alignof(ProcessSetup), 8, 8},
        {"ProcessSetup.maxSamplesPerBlock", offsetof(ProcessSetup, maxSamplesPerBlock), 8, 8},
        {"ProcessSetup.sampleRate", offsetof(ProcessSetup, sampleRate), 16, 16},

        {"sizeof AudioBusBuffers", sizeof(AudioBusBuffers), 24, 24},
        {"AudioBusBuffers.silenceFlags", offsetof(AudioBusBuffers, silenceFlags), 8, 8},
        {"AudioBusBuffers.channelBuffers32", offsetof(AudioBusBuffers, channelBuffers32), 16, 16},

        {"sizeof ProcessData", sizeof(ProcessData), 48, 80},
        {"ProcessData.numOutputs", offsetof(ProcessData, numOutputs), 16, 16},
        {"ProcessData.inputs", offsetof(ProcessData, inputs), 20, 24},
        {"ProcessData.outputs", offsetof(ProcessData, outputs), 24, 32},
        {"ProcessData.inputParameterChanges", offsetof(ProcessData, inputParameterChanges), 28, 40},
        {"ProcessData.outputParameterChanges", offsetof(ProcessData, outputParameterChanges), 32, 48},
        {"ProcessData.inputEvents", offsetof(ProcessData, inputEvents), 36, 56},
        {"ProcessData.outputEvents", offsetof(ProcessData, outputEvents), 40, 64},
        {"ProcessData.processContext", offsetof(ProcessData, processContext), 44, 72},

        {"sizeof ProcessContext", sizeof(ProcessContext), 112, 112},
        {"alignof ProcessContext", alignof(ProcessContext), 8, 8},
        {"ProcessContext.sampleRate", offsetof(ProcessContext, sampleRate), 8, 8},
        {"ProcessContext.projectTimeSamples", offsetof(ProcessContext, projectTimeSamples), 16, 16},
        {"ProcessContext.systemTime", offsetof(ProcessContext, systemTime), 24, 24},
        {"ProcessContext.continousTimeSamples", offsetof(ProcessContext, continousTimeSamples), 32, 32},
        {"ProcessContext.projectTimeMusic", offsetof(ProcessContext, projectTimeMusic), 40, 40},
        {"ProcessContext.barPositionMusic", offsetof(ProcessContext, barPositionMusic), 48, 48},
        {"ProcessContext.cycleStartMusic", offsetof(ProcessContext, cycleStartMusic), 56, 56},
        {"ProcessContext.cycleEndMusic", offsetof(ProcessContext, cycleEndMusic), 64, 64},
        {"ProcessContext.tempo", offsetof(ProcessContext, tempo), 72, 72},
        {"ProcessContext.timeSigNumerator", offsetof(ProcessContext, timeSigNumerator), 80, 80},
        {"ProcessContext.timeSigDenominator", offsetof(ProcessContext, timeSigDenominator), 84, 84},
        {"ProcessContext.chord", offsetof(ProcessContext, chord), 88, 88},
        {"ProcessContext.smpteOffsetSubframes", offsetof(ProcessContext, smpteOffsetSubframes), 92, 92},
        {"ProcessContext.frameRate", offsetof(ProcessContext, frameRate), 96, 96},
        {"ProcessContext.samplesToNextClock", offsetof(ProcessContext, samplesToNextClock), 104, 104},
        {"Chord.chordMask", offsetof(Chord, chordMask), 2, 2},

        {"sizeof ParameterInfo", sizeof(ParameterInfo), 792, 792},
        {"alignof ParameterInfo", alignof(ParameterInfo), 8, 8},
        {"ParameterInfo.title", offsetof(ParameterInfo, title), 4, 4},
        {"ParameterInfo.shortTitle", offsetof(ParameterInfo, shortTitle), 260, 260},
        {"ParameterInfo.units", offsetof(ParameterInfo, units), 516, 516},
        {"ParameterInfo.stepCount", offsetof(ParameterInfo, stepCount), 772, 772},
        {"ParameterInfo.defaultNormalizedValue", offsetof(ParameterInfo, defaultNormalizedValue), 776, 776},
        {"ParameterInfo.unitId", offsetof(ParameterInfo, unitId), 784, 784},
        {"ParameterInfo.flags", offsetof(ParameterInfo, flags), 788, 788},

        {"sizeof UnitInfo", sizeof(UnitInfo), 268, 268},
        {"UnitInfo.name", offsetof(UnitInfo, name), 8, 8},
        {"UnitInfo.programListId", offsetof(UnitInfo, programListId), 264, 264},
        {"sizeof ProgramListInfo", sizeof(ProgramListInfo), 264, 264},
        {"ProgramListInfo.programCount", offsetof(ProgramListInfo, programCount), 260, 260},

        {"sizeof ViewRect", sizeof(ViewRect), 16, 16},
        {"ViewRect.bottom", offsetof(ViewRect, bottom), 12, 12},
    };
}

TEST(Vst3RecordLayout, EveryRecordHasTheDocumentedSizeAndOffsets) {
    for (const LayoutCase& c : layoutCases())
        EXPECT_EQ(c.actual, is64Bit ? c.on64Bit : c.on32Bit) << c.what;
}

TEST(Vst3RecordLayout, StringsAreTwoByteCodeUnitsAndFlagsByteSized) {
    EXPECT_EQ(sizeof(TChar), 2u);
    EXPECT_EQ(sizeof(String128), 256u);
    EXPECT_EQ(sizeof(TBool), 1u);
    EXPECT_EQ(sizeof(TUID), 16u);
    EXPECT_EQ(sizeof(tresult), 4u);
}

TEST(Vst3RecordLayout, ResultCodesAreTheSystemsOwn) {
#if defined(_WIN32)
    const std::vector<std::pair<tresult, unsigned>> codes = {
        {kNoInterface, 0x80004002u},   {kResultOk, 0u},           {kResultFalse, 1u},
        {kInvalidArgument, 0x80070057u}, {kNotImplemented, 0x80004001u}, {kInternalError, 0x80004005u},
        {kNotInitialized, 0x8000FFFFu}, {kOutOfMemory, 0x8007000Eu},
    };
#else
    const std::vector<std::pair<tresult, unsigned>> codes = {
        {kNoInterface, 0xFFFFFFFFu}, {kResultOk, 0u},       {kResultFalse, 1u}, {kInvalidArgument, 2u},
        {kNotImplemented, 3u},       {kInternalError, 4u}, {kNotInitialized, 5u}, {kOutOfMemory, 6u},
    };
#endif
    for (const auto& [code, bits] : codes) EXPECT_EQ(static_cast<unsigned>(code), bits);
    EXPECT_EQ(kResultTrue, kResultOk);
}

}  // namespace
