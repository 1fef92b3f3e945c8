/*
 * Tests the Warden effect through the record and dispatcher a host would use, starting from the
 * defaults 0.6, 0.15, 0.5 and 0. The tests cover its identity and texts, the single program,
 * canDo, how each parameter reaches the compressor core, saving and loading chunks, sample-rate
 * changes, rejected process calls, in-place buffers and parameter changes made during audio. A
 * second fixture swaps the effect's panel for a plain EditorBase. That lets the gain meter,
 * parameter 3, be driven by opening and closing an editor. The fixture's render writes its output
 * back into the vectors it is given.
 */
#include "WardenEffectFixture.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>

namespace {

using warden::parameters;
using WardenEffectTest = WardenEffectFixture;

TEST_F(WardenEffectTest, RecordCarriesTheIdentity) {
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->uniqueID, 0x56544C49);  // 'V' 'T' 'L' 'I'
    EXPECT_EQ(record->numPrograms, 1);
    EXPECT_EQ(record->numParams, 4);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    // Equality with the exact pair means any extra flag bit fails this, not only a missing one.
    EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsHasEditor);  // a panel, no program chunks
    EXPECT_EQ(record->version, 1);

    struct Case {
        std::int32_t opcode;
        const char* text;
    };
    const Case texts[] = {
        {effGetEffectName, "Stern Warden"},
        {effGetProductString, "Stern Warden"},
        {effGetVendorString, "Velmora Tonal Works"},
    };
    for (const Case& c : texts) {
        std::intptr_t answer = 0;
        // Each text opcode must also answer 1 through the out-parameter, besides writing the text.
        EXPECT_EQ(textOf(c.opcode, 0, &answer), c.text) << c.opcode;
        EXPECT_EQ(answer, 1) << c.opcode;
    }
    EXPECT_EQ(dispatch(effGetVendorVersion), 1000);
    EXPECT_EQ(dispatch(effGetPlugCategory), 0);
    EXPECT_EQ(dispatch(effGetProgram), 0);
}

TEST_F(WardenEffectTest, ParameterTextsAreTheSameForEveryValue) {
    struct Case {
        std::int32_t index;
        const char* name;  // null: the buffer keeps its content
    };
    // Indices 3, 4 and -1 have no name, yet label, display and automation answer the same for all
    // six, including the out-of-range ones.
    const Case cases[] = {{0, "Thresh"}, {1, "Attack"}, {2, "Release"}, {3, nullptr}, {4, nullptr}, {-1, nullptr}};
    // An index with no name leaves textOf's buffer as it was filled, which reads back as these 127
    // 'x' characters.
    const std::string untouched(127, 'x');
    // Setting every parameter to three different values shows the texts never depend on the value.
    for (const float value : {0.0f, 0.37f, 1.0f}) {
        for (std::int32_t index = 0; index < 4; ++index) setParameter(index, value);
        for (const Case& c : cases) {
            EXPECT_EQ(textOf(effGetParamName, c.index), c.name != nullptr ? c.name : untouched) << c.index;
            EXPECT_EQ(textOf(effGetParamLabel, c.index), "Moo") << c.index;
            EXPECT_EQ(textOf(effGetParamDisplay, c.index), "A few") << c.index;
            EXPECT_EQ(dispatch(effCanBeAutomated, c.index), 1) << c.index;
        }
    }
}

TEST_F(WardenEffectTest, TheOneProgramKeepsANameOfAtMost24Characters) {
    EXPECT_EQ(textOf(effGetProgramName), "Default");
    // Neither the category in the value argument nor index 5 changes the answer, since there is
    // one program.
    for (const std::intptr_t category : {0, 3}) {
        char buffer[64];
        // The buffer is filled with 'x' first, so a missing terminator would show up as extra
        // characters.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(dispatch(effGetProgramNameIndexed, 5, category, buffer), 1);
        EXPECT_STREQ(buffer, "Default");
    }

    char longName[] = "A name well beyond twenty-four characters";
    dispatch(effSetProgramName, 0, 0, longName);
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    dispatch(effGetProgramName, 0, 0, buffer);
    // Only the first 24 characters are kept; buffer[24] holds the terminator.
    EXPECT_EQ(std::string(buffer), std::string(longName, 24));
    EXPECT_EQ(buffer[25], 'x');  // nothing written past the terminator

    dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(dispatch(effGetProgram), 0);
    dispatch(effSetProgram, 0, 1);  // beyond the single program: ignored
    EXPECT_EQ(dispatch(effGetProgram), 0);
}

TEST_F(WardenEffectTest, CanDoMatchesWholeTextsExactly) {
    struct Case {
        const char* text;
        std::intptr_t answer;
    };
    // Matching is case-sensitive and whole-string: a prefix, an extra suffix, a trailing space and
    // the empty text all answer -1.
    const Case cases[] = {
        {"receiveVstEvents", 1},     {"receiveVstTimeInfo", 1},  {"receiveVstMidiEvent", -1},
        {"ReceiveVstEvents", -1},    {"receivevsttimeinfo", -1}, {"receiveVstEvent", -1},
        {"receiveVstEventsX", -1},   {"receiveVstTimeInfo ", -1}, {"", -1},
        {"plugAsChannelInsert", -1},
    };
    for (const Case& c : cases) {
        // The dispatcher takes a mutable pointer, so each text is copied into a std::string first.
        std::string text = c.text;
        EXPECT_EQ(dispatch(effCanDo, 0, 0, text.data()), c.answer) << '"' << c.text << '"';
    }
}

TEST_F(WardenEffectTest, CreationSetsTheCoreFromTheDefaults) {
    EXPECT_EQ(getParameter(0), 0.6f);
    EXPECT_EQ(getParameter(1), 0.15f);
    EXPECT_EQ(getParameter(2), 0.5f);
    EXPECT_EQ(getParameter(3), 0.0f);
    // The core already reflects the default parameters right after creation, before any audio.
    const CompressorCore& core = effect->compressor();
    EXPECT_EQ(core.threshold(), 0.398107201f);    // -8 dB
    EXPECT_EQ(core.makeup(), 2.51188636f);        // +8 dB
    EXPECT_EQ(core.attackCoef(), 0.998583794f);   // 16 ms at 44100 Hz
    EXPECT_EQ(core.releaseCoef(), 0.99995476f);   // 501 ms
    // The gain starts at 0 before the first block.
    EXPECT_EQ(core.gain(), 0.0f);
}

TEST_F(WardenEffectTest, EachParameterReachesItsOwnPartOfTheCore) {
    struct Settings {
        float threshold, makeup, attack, release;
    };
    auto settings = [this] {
        const CompressorCore& core = effect->compressor();
        return Settings{core.threshold(), core.makeup(), core.attackCoef(), core.releaseCoef()};
    };
    // Baseline that each case below changes in exactly one place.
    const Settings defaults = settings();
    struct Case {
        std::int32_t index;
        Settings expected;
    };
    // 0.25: -15 dB, 26 ms attack, 251 ms release at 44100 Hz.
    const Case cases[] = {
        {0, {0.177827939f, 5.62341309f, defaults.attack, defaults.release}},
        {1, {defaults.threshold, defaults.makeup, 0.999128222f, defaults.release}},
        {2, {defaults.threshold, defaults.makeup, defaults.attack, 0.999909639f}},
        {3, defaults},  // the meter is never heard
    };
    // The expected values fit attack = 1 + 100·v ms, release = 1 + 1000·v ms and threshold = 20·(v
    // − 1) dB; for example 0.25 gives 26 ms, 251 ms and −15 dB.
    for (const Case& c : cases) {
        setParameter(c.index, 0.25f);
        EXPECT_EQ(getParameter(c.index), 0.25f);
        const Settings now = settings();
        // Threshold and makeup move together, and in every expected pair makeup is the reciprocal:
        // 0.398107 × 2.511886 ≈ 1 and 0.177828 × 5.623413 ≈ 1.
        EXPECT_EQ(now.threshold, c.expected.threshold) << c.index;
        EXPECT_EQ(now.makeup, c.expected.makeup) << c.index;
        EXPECT_EQ(now.attack, c.expected.attack) << c.index;
        EXPECT_EQ(now.release, c.expected.release) << c.index;
        // Restoring the default keeps one case's change from leaking into the next case's expected
        // values.
        setParameter(c.index, parameters[c.index].defaultValue);
    }
}

TEST_F(WardenEffectTest, IndicesOutsideTheFourTouchNothing) {
    // The extremes INT_MIN and INT_MAX are included; every one of these reads back as 0.
    for (const std::int32_t index : {-1, 4, 5, 1000, INT_MIN, INT_MAX}) {
        setParameter(index, 0.9f);
        EXPECT_EQ(getParameter(index), 0.0f) << index;
    }
    void* chunk = nullptr;
    // 16 bytes are the four stored floats; they still hold the defaults, so no out-of-range set
    // wrote into them.
    ASSERT_EQ(dispatch(effGetChunk, 0, 0, &chunk), 16);
    const float* values = static_cast<const float*>(chunk);
    EXPECT_EQ(values[0], 0.6f);
    EXPECT_EQ(values[1], 0.15f);
    EXPECT_EQ(values[2], 0.5f);
    EXPECT_EQ(values[3], 0.0f);
}

TEST_F(WardenEffectTest, ChunkIsTheLiveParameterValues) {
    for (const std::int32_t isPreset : {0, 1}) {
        void* chunk = nullptr;
        // isPreset 0 and 1 give the same 16 bytes.
        EXPECT_EQ(dispatch(effGetChunk, isPreset, 0, &chunk), 16);
        ASSERT_NE(chunk, nullptr);
        // These values are set after getChunk returned, yet they appear in the chunk, so the
        // pointer refers to the live values, not a copy.
        setParameter(1, 0.875f);
        setParameter(3, 0.25f);
        // Little-endian singles in index order, read as the host reads them.
        const auto* bytes = static_cast<const unsigned char*>(chunk);
        const float expected[4] = {0.6f, 0.875f, 0.5f, 0.25f};
        for (int i = 0; i < 4; ++i) {
            std::uint32_t bits = 0;
            // Bytes are folded from b = 3 down to 0, so bytes[4i] ends up least significant:
            // little-endian whatever the machine's order.
            for (int b = 3; b >= 0; --b) bits = (bits << 8) | bytes[4 * i + b];
            float value;
            std::memcpy(&value, &bits, sizeof value);
            EXPECT_EQ(value, expected[i]) << "value " << i;
        }
        // Restoring the defaults gives the second pass the same expectations.
        setParameter(1, 0.15f);
        setParameter(3, 0.0f);
    }
}

TEST_F(WardenEffectTest, SetChunkLoadsWholeValuesFromTheStart) {
    struct Case {
        std::int32_t byteSize;
        std::intptr_t answer;
        float expected[4];
    };
    const float defaults[4] = {0.6f, 0.15f, 0.5f, 0.0f};
    const float loaded[5] = {0.9f, 0.1f, 0.8f, 0.3f, 0.7f};
    // The answer is the size rounded down to whole 4-byte values and capped at 16. For example, 6
    // answers 4 and loads only value 0; 3, 0 and −16 answer 0 and load nothing.
    const Case cases[] = {
        {16, 16, {0.9f, 0.1f, 0.8f, 0.3f}},    // the meter value too
        {8, 8, {0.9f, 0.1f, 0.5f, 0.0f}},
        {20, 16, {0.9f, 0.1f, 0.8f, 0.3f}},    // only the first 16 bytes
        {6, 4, {0.9f, 0.15f, 0.5f, 0.0f}},     // no half values
        {3, 0, {0.6f, 0.15f, 0.5f, 0.0f}},
        {0, 0, {0.6f, 0.15f, 0.5f, 0.0f}},
        {-16, 0, {0.6f, 0.15f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Every case starts from the defaults, so each expected row depends only on its own size.
        for (int i = 0; i < 4; ++i) setParameter(i, defaults[i]);
        // Bytes at an odd address, as a host's buffer may be.
        unsigned char bytes[1 + sizeof loaded];
        std::memcpy(bytes + 1, loaded, sizeof loaded);
        // `byteSize & 1` passes isPreset 1 only for size 3; the flag is exercised without changing
        // that case's expected result.
        EXPECT_EQ(dispatch(effSetChunk, c.byteSize & 1, c.byteSize, bytes + 1), c.answer) << c.byteSize;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(getParameter(i), c.expected[i]) << c.byteSize << " bytes, value " << i;
    }
    // A null data pointer with a valid size answers 0 and loads nothing.
    EXPECT_EQ(effect->setChunk(nullptr, 16, false), 0);
    EXPECT_EQ(getParameter(0), 0.6f);
}

TEST_F(WardenEffectTest, SetChunkRecomputesTheCoreAtOnce) {
    // These are the extremes: threshold 1.0 gives 0 dB and a makeup of 1, attack 0 gives 1 ms and
    // release 1 gives 1001 ms.
    const float values[4] = {1.0f, 0.0f, 1.0f, 0.5f};
    ASSERT_EQ(dispatch(effSetChunk, 0, 16, const_cast<float*>(values)), 16);
    const CompressorCore& core = effect->compressor();
    EXPECT_EQ(core.threshold(), 1.0f);
    EXPECT_EQ(core.makeup(), 1.0f);
    EXPECT_EQ(core.attackCoef(), 0.977579415f);   // 1 ms
    EXPECT_EQ(core.releaseCoef(), 0.99997735f);   // 1001 ms
    EXPECT_EQ(getParameter(3), 0.5f);
}

TEST_F(WardenEffectTest, SampleRateRecomputesTheCoreButKeepsTheGain) {
    // 300 silent frames raise the gain above 0, so keeping it across the rate change can be
    // checked.
    std::vector<float> left(300, 0.0f), right(300, 0.0f);
    render(left, right, 300);
    const float gain = effect->compressor().gain();
    ASSERT_GT(gain, 0.0f);

    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const CompressorCore& core = effect->compressor();
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    EXPECT_EQ(core.sampleRate(), 48000.0f);
    EXPECT_EQ(core.threshold(), 0.398107201f);
    // The coefficients fit exp(−1/(time·rate)): 16 ms at 48000 Hz is 768 samples, and exp(−1/768)
    // ≈ 0.998699.
    EXPECT_EQ(core.attackCoef(), 0.998698771f);   // 16 ms at 48000 Hz
    EXPECT_EQ(core.releaseCoef(), 0.999958396f);  // 501 ms
    // The gain carries over unchanged; only the coefficients are recomputed.
    EXPECT_EQ(core.gain(), gain);
}

TEST_F(WardenEffectTest, UnusableBlocksCopyAndProcessNothing) {
    // The output is filled with −0.25, so any write to it would be seen.
    std::vector<float> in(8, 0.5f), out(8, -0.25f);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    float* missing[2] = {in.data(), nullptr};
    struct Case {
        const char* what;
        float** inputs;
        float** outputs;
        std::int32_t frames;
    };
    const Case cases[] = {
        {"no frames", inputs, outputs, 0},
        {"negative frames", inputs, outputs, -8},
        {"most negative frames", inputs, outputs, INT_MIN},
        {"no input array", nullptr, outputs, 8},
        {"no output array", inputs, nullptr, 8},
        {"a missing input channel", missing, outputs, 8},
        {"a missing output channel", inputs, missing, 8},
    };
    for (const Case& c : cases) {
        record->processReplacing(record, c.inputs, c.outputs, c.frames);
        for (const float sample : out) EXPECT_EQ(sample, -0.25f) << c.what;
        // Even silence would raise the gain, as the sample-rate test shows, so a gain still at 0
        // proves nothing was processed.
        EXPECT_EQ(effect->compressor().gain(), 0.0f) << c.what;
    }
}

TEST_F(WardenEffectTest, InPlaceBuffersGiveTheSameOutput) {
    std::vector<float> left(700), right(700);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.9f * std::sin(0.03f * static_cast<float>(i));
        right[i] = 0.5f * std::cos(0.05f * static_cast<float>(i));
    }
    std::vector<float> apartLeft = left, apartRight = right;
    render(apartLeft, apartRight, 700);

    // A second effect starts from the same defaults and is given one array as both input and
    // output.
    auto* other = static_cast<WardenEffect*>(createEffect(FakeHost::callback()));
    AEffect* otherRecord = other->getEffectRecord();
    float* buffers[2] = {left.data(), right.data()};
    otherRecord->processReplacing(otherRecord, buffers, buffers, 700);
    // effClose frees the second effect, so it is not deleted here.
    otherRecord->dispatcher(otherRecord, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(left, apartLeft);
    EXPECT_EQ(right, apartRight);
}

// A host thread changes parameters and loads chunks while the audio thread
// renders; the thread-sanitizer build reports any value shared without atomics.
TEST_F(WardenEffectTest, ParameterChangesDuringAudioStayWhole) {
    std::atomic<bool> done{false};
    std::thread host([&] {
        // The bound of 20000 rounds ends the host thread even before `done` is set; it cycles
        // parameters 0 to 2 through tenths from 0 to 1.
        for (int round = 0; !done.load() && round < 20000; ++round) {
            record->setParameter(record, round % 3, static_cast<float>(round % 11) / 10.0f);
            // Every 97th round also loads a whole chunk while the audio thread renders.
            if (round % 97 == 0) {
                const float values[4] = {0.2f, 0.3f, 0.4f, 0.0f};
                dispatch(effSetChunk, 0, 16, const_cast<float*>(values));
            }
        }
    });
    // A failed assertion below leaves the test early; the host thread is
    // still stopped and joined, so the failure is reported, not a terminate.
    struct StopAndJoin {
        std::atomic<bool>& done;
        std::thread& thread;
        // Setting `done` before join stops the loop early, so the join cannot wait through all
        // 20000 rounds.
        ~StopAndJoin() {
            done.store(true);
            thread.join();
        }
    } stopHost{done, host};
    std::vector<float> left(64), right(64);
    for (int block = 0; block < 400; ++block) {
        // The ±1.5 input is above full scale. It is refilled each block because render overwrites
        // the vectors with its output.
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i % 2 == 0 ? 1.5f : -1.5f);
        render(left, right, 64);
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_LE(std::fabs(left[i]), 1.0f);
            ASSERT_LE(std::fabs(right[i]), 1.0f);
        }
        // Parameter 0 must stay a valid non-negative value while chunk loads race with rendering.
        ASSERT_GE(getParameter(0), 0.0f);
    }
}

}  // namespace

namespace {

// The meter runs only while an editor is open. The frame's plain editor is
// enough to open one; it draws nothing.
class WardenMeterTest : public WardenEffectFixture {
protected:
    WardenMeterTest() {
        // The effect's own panel makes way; attaching does not delete it.
        delete effect->getEditor();
        // EditorBase draws nothing but lets effEditOpen and effEditClose mark the editor open and
        // closed.
        effect->setEditor(new EditorBase(effect));
    }

    void openEditor() {
        int parent = 0;
        dispatch(effEditOpen, 0, 0, &parent);
    }

    /// Renders silence, which lifts the gain from 0 with the 501 ms release.
    float renderSilence(std::size_t frames) {
        std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
        render(left, right, frames);
        return effect->compressor().gain();
    }
};

TEST_F(WardenMeterTest, StaysStillWhileTheEditorIsClosed) {
    // Swapping the editor leaves the record's flags as they were.
    EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsHasEditor);
    // The gain rises past 0.2 while the meter stays at 0, because no editor is open.
    EXPECT_GT(renderSilence(6000), 0.2f);
    EXPECT_EQ(getParameter(3), 0.0f);

    openEditor();
    dispatch(effEditClose);
    // After an open and a close, the meter is frozen again while the gain keeps rising.
    EXPECT_GT(renderSilence(6000), 0.3f);
    EXPECT_EQ(getParameter(3), 0.0f);
}

TEST_F(WardenMeterTest, FollowsTheGainOnlyWhenItsTenthChanges) {
    openEditor();
    // About 2330 samples bring the gain to its first tenth.
    EXPECT_LT(renderSilence(512), 0.1f);
    EXPECT_EQ(getParameter(3), 0.0f);

    // The gain after n silent samples fits 1 − releaseCoef^n. 2560 samples in all give 1 −
    // 0.99995476^2560 ≈ 0.109, which is in the second tenth.
    const float crossed = renderSilence(2048);
    ASSERT_GE(crossed, 0.1f);
    ASSERT_LT(crossed, 0.2f);
    // The meter stores the gain exactly as it stood at the end of the block.
    EXPECT_EQ(getParameter(3), crossed);

    // 2816 samples give about 0.120, still the same tenth.
    EXPECT_LT(renderSilence(256), 0.2f);
    EXPECT_EQ(getParameter(3), crossed);  // the same tenth: no update

    // A value the host sets stays until the gain's tenth differs from its own.
    setParameter(3, 0.15f);
    // The host's 0.15 lies in the same tenth as the gain of about 0.12, so it is kept.
    renderSilence(64);
    EXPECT_EQ(getParameter(3), 0.15f);
    // 0.75 is in another tenth, so the next block replaces it with the current gain.
    setParameter(3, 0.75f);
    const float now = renderSilence(64);
    EXPECT_EQ(getParameter(3), now);

    // An empty block still updates the meter with the current gain.
    setParameter(3, 0.9f);
    float* none[2] = {nullptr, nullptr};
    // Null arrays and zero frames process nothing, yet the meter is still refreshed from the gain.
    record->processReplacing(record, none, none, 0);
    EXPECT_EQ(getParameter(3), now);
}

TEST_F(WardenMeterTest, LoudAudioShowsTheReductionAsALowGain) {
    openEditor();
    // A further second of silence lifts the gain well above 0.5.
    renderSilence(44100);
    const float recovered = getParameter(3);
    EXPECT_GT(recovered, 0.5f);
    // Only the first 441 frames, 10 ms of full-scale audio, are rendered.
    std::vector<float> left(4410, 1.0f), right(4410, -1.0f);
    render(left, right, 441);
    // Target 0.398 (threshold over level 1.0), reached with the 16 ms attack.
    EXPECT_NEAR(getParameter(3), 0.398f, 0.1f);
    EXPECT_LT(getParameter(3), 0.5f);
}

}  // namespace
