// Every kind of bad input a host can send, row by row as the README's table
// lists them, for both plug-ins: nothing crashes, nothing outside the
// plug-in's own state changes, and the audio recovers once the input is sane.
#include "PluginUnderTest.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Kept as named constants so that each row of the tests below reads as the kind of value it sends.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
// Frames per rendered block, and also the length of every buffer the tests hand to
// processReplacing.
constexpr std::int32_t block = 512;

// A pattern that shows any write.
constexpr float untouched = -123.25f;

// Builds a sine of half full scale, so every input sample stays within ±0.5. step is the phase
// advance per sample in radians: 0.03 gives a period of about 209 samples.
std::vector<float> sine(std::size_t length, float step) {
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * step);
    return samples;
}

// The tests share the effect, host, create(), stateOf() and plugin() used through this fixture.
// Each test runs once per entry of pluginsUnderTest.
class PluginBadInput : public PluginTest {
protected:
    /// Renders blocks of a sine; true when every output sample is finite and
    /// within four times full scale.
    bool rendersSaneOutput(const HostSide& target, int blocks) {
        // Both channels are refilled for each block because process works in place. right uses
        // another step so the two channels never match.
        for (int b = 0; b < blocks; ++b) {
            std::vector<float> left = sine(block, 0.03f), right = sine(block, 0.05f);
            target.process(left, right);
            // The test is written as !(… < 4) so that NaN fails too. Every comparison with NaN is
            // false, so a plain fabs(x) >= 4 would let NaN pass, while infinity fails either way.
            for (std::int32_t i = 0; i < block; ++i)
                if (!(std::fabs(left[i]) < 4.0f) || !(std::fabs(right[i]) < 4.0f)) return false;
        }
        return true;
    }

    // Covers indices 0 to params-1 of the given instance, which may be the fixture's effect or one
    // made by create().
    void setEveryParameter(const HostSide& target, float value) {
        for (std::int32_t i = 0; i < plugin().params; ++i) target.set(i, value);
    }
};

// The opcodes that read or write through ptr.
bool usesPointer(std::int32_t opcode) {
    // Opcodes not listed fall through to false. For those, the null-pointer test checks no answer,
    // only that nothing crashes and no state changes.
    switch (opcode) {
        case effSetProgramName: case effGetProgramName: case effGetParamLabel: case effGetParamDisplay:
        case effGetParamName: case effEditGetRect: case effEditOpen: case effGetChunk: case effSetChunk:
        case effProcessEvents: case effString2Parameter: case effGetProgramNameIndexed:
        case effGetInputProperties: case effGetOutputProperties: case effOfflineNotify: case effOfflinePrepare:
        case effOfflineRun: case effProcessVarIo: case effSetSpeakerArrangement: case effGetEffectName:
        case effGetVendorString: case effGetProductString: case effCanDo: case effGetParameterProperties:
        case effGetMidiProgramName: case effGetCurrentMidiProgram: case effGetMidiProgramCategory:
        case effGetMidiKeyName: case effGetSpeakerArrangement: case effShellGetNextPlugin:
        case effBeginLoadBank: case effBeginLoadProgram:
            return true;
        default:
            return false;
    }
}

// Sends every opcode from 0 to 100 with a null ptr. effClose is skipped because it would close the
// effect that the rest of the test still uses.
TEST_P(PluginBadInput, NullPointersAreRefusedWithZero) {
    const SavedState before = stateOf(effect, plugin().programs);
    for (std::int32_t opcode = 0; opcode <= 100; ++opcode) {
        if (opcode == effClose) continue;
        SCOPED_TRACE("opcode " + std::to_string(opcode));
        const std::intptr_t answer = effect.dispatch(opcode, 0, 0, nullptr, 0.0f);
        if (usesPointer(opcode)) {
            EXPECT_EQ(answer, 0);
        }
    }
    // The saved state covers every program, so a write through any opcode to any program shows
    // here.
    EXPECT_EQ(stateOf(effect, plugin().programs), before);

    // Missing channel arrays or channels: nothing is written anywhere.
    std::vector<float> in(block, 0.5f), out(block, untouched);
    // out serves as both output channels. It keeps its pattern only if none of the three calls
    // writes a sample: the first has one null input channel, the second a null input array, and
    // the third a null output array.
    float* channels[2] = {in.data(), nullptr};
    float* outputs[2] = {out.data(), out.data()};
    effect.effect->processReplacing(effect.effect, channels, outputs, block);
    effect.effect->processReplacing(effect.effect, nullptr, outputs, block);
    effect.effect->processReplacing(effect.effect, outputs, nullptr, block);
    // ASSERT stops at the first overwritten sample instead of reporting up to 512 failures.
    for (float sample : out) ASSERT_EQ(sample, untouched);
}

// The indices are one below the range, exactly at its end, one past it, and both ends of int32.
// Parameters start at 0.25 so that a stray write of 0.75 shows in the saved state.
TEST_P(PluginBadInput, ParameterIndicesOutsideTheRangeTouchNothing) {
    setEveryParameter(effect, 0.25f);
    const SavedState before = stateOf(effect, plugin().programs);
    const std::int32_t indices[] = {-1, plugin().params, plugin().params + 1, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min()};
    for (std::int32_t index : indices) {
        SCOPED_TRACE("index " + std::to_string(index));
        effect.set(index, 0.75f);
        EXPECT_EQ(effect.get(index), 0.0f);
        char text[16];
        // The buffer is filled with 'x' so that any write shows in the 16-byte comparison, even a
        // lone terminator.
        std::memset(text, 'x', sizeof text);
        effect.dispatch(effGetParamName, index, 0, text);
        EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x'));
        // State is compared after each index, so a failure is traced to the index that caused it.
        EXPECT_EQ(stateOf(effect, plugin().programs), before);
    }
}

TEST_P(PluginBadInput, ProgramsOutsideTheRangeAreIgnored) {
    const std::int32_t last = plugin().programs - 1;
    // The last program is selected first, so a plug-in that falls back to program 0 on a bad
    // number is caught. Every request below must leave it selected.
    effect.dispatch(effSetProgram, 0, last);
    // Beyond 32 bits only where a pointer-sized value holds it; a truncating
    // plug-in would take it for program 0.
    const std::intptr_t beyond32Bits = sizeof(std::intptr_t) == 8 ? static_cast<std::intptr_t>(0x10000000000LL)
                                                                   : std::numeric_limits<std::intptr_t>::min();
    const std::intptr_t programs[] = {-1, plugin().programs, std::numeric_limits<std::int32_t>::max(), beyond32Bits};
    for (std::intptr_t program : programs) {
        SCOPED_TRACE("program " + std::to_string(program));
        effect.dispatch(effSetProgram, 0, program);
        EXPECT_EQ(effect.dispatch(effGetProgram), last);
    }
}

// bankChunk tells the two plug-ins apart.
TEST_P(PluginBadInput, ChunksOfAnotherSizeAreRefusedOrCutToWholeValues) {
    if (plugin().bankChunk == 448) {
        // Swirl knows two sizes only and tells the host when it refuses one.
        EXPECT_EQ(effect.load(std::vector<unsigned char>(449), false), 0);
        EXPECT_EQ(host.callsOf(audioMasterUpdateDisplay).size(), 1u);
        return;
    }
    // Warden takes the whole values among the first 16 bytes.
    std::vector<unsigned char> longer(20, 0);
    for (std::size_t i = 0; i < 5; ++i) {
        const float value = 0.125f * static_cast<float>(i + 1);
        std::memcpy(longer.data() + 4 * i, &value, sizeof value);
    }
    EXPECT_EQ(effect.load(longer, true), 16);
    EXPECT_EQ(effect.get(3), 0.5f);
    // These 6 bytes hold one whole value, zeroed here, and 2 stray bytes. The load takes 4 bytes
    // and sets parameter 0 to 0, while parameter 1 keeps the 0.25 from the load above.
    std::vector<unsigned char> partial(longer.begin(), longer.begin() + 6);
    std::memset(partial.data(), 0, 4);
    EXPECT_EQ(effect.load(partial, false), 4);
    EXPECT_EQ(effect.get(0), 0.0f);
    EXPECT_EQ(effect.get(1), 0.25f);
}

// Each value gets a fresh instance from create(), so damage left by one value cannot hide behind
// the next.
TEST_P(PluginBadInput, NonFiniteAndHugeParametersAreKeptAndTheAudioRecovers) {
    const float values[] = {nan, inf, -inf, 3e38f, -3e38f, std::numeric_limits<float>::denorm_min()};
    for (float value : values) {
        SCOPED_TRACE(value);
        const HostSide target = create();
        for (std::int32_t i = 0; i < plugin().params; ++i) {
            target.set(i, value);
            // The effects store what they are given.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(target.get(i)), std::bit_cast<std::uint32_t>(value));
        }
        // 2048 samples run with the bad values in place. Then every parameter is made sane again
        // and 8 blocks must come out finite and bounded.
        std::vector<float> left = sine(4 * block, 0.01f), right = left;
        target.process(left, right);
        setEveryParameter(target, 0.5f);
        EXPECT_TRUE(rendersSaneOutput(target, 8));
    }
}

TEST_P(PluginBadInput, NonFiniteAndHugeSamplesLeaveNoTrace) {
    const float samples[] = {nan, inf, -inf, 3e38f, -1e25f};
    for (float bad : samples) {
        SCOPED_TRACE(bad);
        const HostSide target = create();
        setEveryParameter(target, 0.7f);
        std::vector<float> left = sine(block, 0.02f), right = left;
        // Only the left channel is changed, with 40 bad samples at indices 100 to 139 in the
        // middle of the block.
        for (std::size_t i = 100; i < 140; ++i) left[i] = bad;
        target.process(left, right);
        // Within one delay ring of the flanger, every stage is clean again.
        std::vector<float> settle = sine(1024, 0.02f), settleRight = settle;
        target.process(settle, settleRight);
        EXPECT_TRUE(rendersSaneOutput(target, 8));
    }
}

TEST_P(PluginBadInput, BadTimeInformationIsTreatedAsNone) {
    struct Row {
        const char* what;
        double samplePos;
        double tempo;
    };
    const Row rows[] = {{"tempo 0", 1000.0, 0.0},
                        {"negative tempo", 1000.0, -120.0},
                        {"NaN tempo", 1000.0, static_cast<double>(nan)},
                        {"infinite tempo", 1000.0, static_cast<double>(inf)},
                        {"tempo too high for a beat", 1000.0, 1e300},
                        {"NaN position", static_cast<double>(nan), 120.0},
                        {"infinite position", -static_cast<double>(inf), 120.0},
                        {"huge position", 9.3e18, 120.0},
                        {"hugely negative position", -1e300, 120.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VstTimeInfo time{};
        time.samplePos = row.samplePos;
        time.sampleRate = 44100.0;
        time.tempo = row.tempo;
        time.flags = kVstTransportPlaying | kVstTempoValid;
        // The fake host hands out the address of this row's local time. The answer is cleared at
        // the end of the row, before time goes out of scope.
        host.answer(audioMasterGetTime, reinterpret_cast<std::intptr_t>(&time));
        // The instance is created after the answer is set, so its first block already reads the
        // bad time.
        const HostSide target = create();
        setEveryParameter(target, 0.5f);
        EXPECT_TRUE(rendersSaneOutput(target, 4));
        host.answer(audioMasterGetTime, 0);
    }
}

TEST_P(PluginBadInput, SampleRatesThatAreNotRatesAreIgnored) {
    setEveryParameter(effect, 0.6f);
    // All rates go to the same instance one after another. The output must stay sane after each of
    // them, whatever rate was set before.
    for (float rate : {0.0f, -44100.0f, nan, inf, -inf}) {
        SCOPED_TRACE(rate);
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_TRUE(rendersSaneOutput(effect, 2));
    }
}

TEST_P(PluginBadInput, EmptyAndNegativeBlocksWriteNothing) {
    // The counts are zero, -1, minus one block, and the int32 minimum. Both outputs must keep
    // their pattern, and the shared input must keep 0.5.
    for (std::int32_t frames : {0, -1, -block, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(frames);
        std::vector<float> in(block, 0.5f), outLeft(block, untouched), outRight(block, untouched);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        effect.effect->processReplacing(effect.effect, inputs, outputs, frames);
        for (std::int32_t i = 0; i < block; ++i) {
            ASSERT_EQ(outLeft[i], untouched);
            ASSERT_EQ(outRight[i], untouched);
            ASSERT_EQ(in[i], 0.5f);
        }
    }
}

// Each instance is named after the plug-in's name field.
INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginBadInput, ::testing::ValuesIn(pluginsUnderTest),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
