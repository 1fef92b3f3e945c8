// The pieces of the host that need no plug-in: option values, automation
// times, the transport's time record, JSON text, the interface's names and
// the demo signal, the editor log and gesture texts.
#include "DemoSignal.h"
#include "DragOption.h"
#include "EditorLog.h"
#include "GestureOptions.h"
#include "HostError.h"
#include "InterfaceNames.h"
#include "JsonReader.h"
#include "JsonText.h"
#include "ParameterChanges.h"
#include "RunPlughost.h"
#include "Transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// parseParameterSetting reads the form INDEX=VALUE. "3=0.25" gives index 3 and value 0.25, and
// "0=1" shows that the top of the 0 to 1 range is accepted.
TEST(ParameterChanges, WellFormedTextsGiveIndexTimeAndValue) {
    const ParameterSetting setting = parseParameterSetting("3=0.25");
    EXPECT_EQ(setting.index, 3);
    EXPECT_EQ(setting.value, 0.25f);
    EXPECT_EQ(parseParameterSetting("0=1").value, 1.0f);

    const AutomationPoint point = parseAutomationPoint("12@1.5=0");
    EXPECT_EQ(point.index, 12);
    EXPECT_EQ(point.seconds, 1.5);
    EXPECT_EQ(point.value, 0.0f);
}

// Every bad text must raise a HostError with the badOption code. Its message must hold both the
// text itself and a phrase giving the reason, so the user can tell which argument failed and why.
TEST(ParameterChanges, MalformedTextsAreBadOptionsNamingTheProblem) {
    // The automation flag picks parseAutomationPoint over parseParameterSetting. The reason is a
    // fragment that the error message must contain.
    const struct {
        const char* text;
        bool automation;
        const char* reason;
    } cases[] = {
        {"3", false, "expected INDEX=VALUE"},
        {"=0.5", false, "parameter index"},
        {"-1=0.5", false, "parameter index"},
        {"x=0.5", false, "parameter index"},
        {"1=", false, "value must be a number"},
        {"1=0.5x", false, "value must be a number"},
        {"1=nan", false, "value must be a number"},
        {"1=1.5", false, "between 0 and 1"},
        {"1=-0.1", false, "between 0 and 1"},
        {"1=0.5", true, "expected INDEX@SECONDS=VALUE"},
        {"1=0.5@2", true, "expected INDEX@SECONDS=VALUE"},
        {"1@=0.5", true, "time must be a number"},
        {"1@-2=0.5", true, "must not be negative"},
        {"1@inf=0.5", true, "time must be a number"},
        {"1@2=2", true, "between 0 and 1"},
    };
    // A plain setting such as "1=0.5" fails as an automation point, and NaN or infinity fail as a
    // value or a time even though they are numbers in floating point.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.automation)
                parseAutomationPoint(c.text);
            else
                parseParameterSetting(c.text);
            // This is reached only when the parser returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.code(), ExitCode::badOption);
            const std::string message = error.what();
            // The message has to quote the offending text, not just describe the problem.
            EXPECT_NE(message.find(c.text), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

// checkParameterIndex takes an index, the plug-in's parameter count and the option name. With 8
// parameters, index 7 is the last one allowed, and index 8 equals the count, so it is refused with
// a message that names it.
TEST(ParameterChanges, IndexBeyondThePluginsParametersIsRefused) {
    EXPECT_NO_THROW(checkParameterIndex(7, 8, "--param"));
    try {
        checkParameterIndex(8, 8, "--param");
        ADD_FAILURE() << "accepted";
    } catch (const HostError& error) {
        EXPECT_EQ(error.code(), ExitCode::badOption);
        EXPECT_NE(std::string(error.what()).find("unknown parameter index 8"), std::string::npos);
    }
}

// Seconds are turned into a frame by rounding to the nearest frame: 0.1 s × 44100 gives 4410. For
// 0.3 s, truncating would give 13229 but rounding gives 13230. The result is sorted by frame, and
// two changes on the same frame keep their input order, so index 1 comes before index 3.
TEST(ParameterChanges, AutomationLandsOnTheNearestFrameInTimeOrder) {
    // 0.3 s × 44100 is 13229.999999999998 in double precision.
    const std::vector<ScheduledChange> changes =
        scheduleAutomation({{1, 0.3, 0.5f}, {2, 0.1, 0.25f}, {3, 0.3, 0.75f}}, 44100.0, 44100);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].frame, 4410);
    EXPECT_EQ(changes[0].index, 2);
    EXPECT_EQ(changes[1].frame, 13230);
    EXPECT_EQ(changes[1].index, 1);  // same frame: the command line's order
    EXPECT_EQ(changes[2].index, 3);
    EXPECT_EQ(changes[2].value, 0.75f);
}

// 0.999 s at 1000 Hz lands on frame 999 and is accepted when the third argument is 1000. 1.0 s
// lands on frame 1000 and is refused. With 0 as the third argument, even a point at time 0 is
// refused.
TEST(ParameterChanges, AutomationAtOrBeyondTheEndIsRefused) {
    EXPECT_NO_THROW(scheduleAutomation({{0, 0.999, 0.5f}}, 1000.0, 1000));
    EXPECT_THROW(scheduleAutomation({{0, 1.0, 0.5f}}, 1000.0, 1000), HostError);
    EXPECT_THROW(scheduleAutomation({{0, 0.0, 0.5f}}, 1000.0, 0), HostError);
}

// At 120 bpm and 44100 Hz a beat is 22050 frames, so a start at 99225 is beat 4.5. The four-beat
// bar holding it starts at beat 4. An offset of 77175 gives 176400 frames, which is exactly beat
// 8, and a new bar starts there.
TEST(Transport, PlayingTransportAdvancesWithTheBlocksInFourFour) {
    TransportSettings settings;
    settings.sampleRate = 44100.0;
    settings.tempo = 120.0;
    settings.start = 99225;  // 4.5 quarter notes at 22050 frames per beat
    Transport transport(settings);

    const struct {
        std::int64_t offset;
        double samplePos, ppqPos, barStart;
        bool changed;
    } blocks[] = {
        {0, 99225, 4.5, 4.0, true},
        {512, 99737, 99737.0 / 22050.0, 4.0, false},
        {77175, 176400, 8.0, 8.0, false},
    };
    // beginBlock sets the position to start plus offset; it does not add up the offsets from
    // earlier blocks. The transport-changed flag is expected only on the first block.
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.offset);
        transport.beginBlock(b.offset);
        const VstTimeInfo* time = transport.timeInfo();
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->samplePos, b.samplePos);
        // ppqPos comes from a division such as 99737 / 22050, so it is compared with a tolerance,
        // while the other fields must match exactly.
        EXPECT_DOUBLE_EQ(time->ppqPos, b.ppqPos);
        EXPECT_EQ(time->barStartPos, b.barStart);
        EXPECT_EQ(time->sampleRate, 44100.0);
        EXPECT_EQ(time->tempo, 120.0);
        EXPECT_EQ(time->timeSigNumerator, 4);
        EXPECT_EQ(time->timeSigDenominator, 4);
        // These flags must be set on every block of a playing transport.
        const std::int32_t always = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid |
                                    kVstTimeSigValid;
        EXPECT_EQ(time->flags, always | (b.changed ? kVstTransportChanged : 0));
    }
}

// When the transport is stopped, every offset leaves the position at start. The playing flag is
// clear, but the tempo is still reported as valid.
TEST(Transport, StoppedTransportStaysWhereItWasPlaced) {
    TransportSettings settings;
    settings.playing = false;
    settings.tempo = 90.0;
    settings.start = 1000;
    Transport transport(settings);
    for (std::int64_t offset : {0, 64, 4096}) {
        transport.beginBlock(offset);
        EXPECT_EQ(transport.timeInfo()->samplePos, 1000.0);
        EXPECT_EQ(transport.timeInfo()->flags & kVstTransportPlaying, 0);
        EXPECT_NE(transport.timeInfo()->flags & kVstTempoValid, 0);
        EXPECT_EQ(transport.timeInfo()->tempo, 90.0);
    }
}

// With timeInfo turned off, timeInfo() returns null, and beginBlock must still be callable.
TEST(Transport, WithoutTimeInfoThereIsNoRecord) {
    TransportSettings settings;
    settings.timeInfo = false;
    Transport transport(settings);
    transport.beginBlock(0);
    EXPECT_EQ(transport.timeInfo(), nullptr);
}

TEST(JsonText, StringsAreEscapedAndReadBackAsTheSameCharacters) {
    const struct {
        std::string raw, json, readBack;
    } cases[] = {
        {"plain", "\"plain\"", "plain"},
        {"a \"q\" \\ b", "\"a \\\"q\\\" \\\\ b\"", "a \"q\" \\ b"},
        {"tab\tline\n\x01\x7f", "\"tab\\tline\\n\\u0001\\u007f\"", "tab\tline\n\x01\x7f"},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"},        // UTF-8 passes through
        {"caf\xe9", "\"caf\\u00e9\"", "caf\xc3\xa9"},             // a lone byte is Latin-1
        {"\xc3", "\"\\u00c3\"", "\xc3\x83"},                      // a cut-off sequence too
        {"\xe2\x82", "\"\\u00e2\\u0082\"", "\xc3\xa2\xc2\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(jsonString(c.raw), c.json);
        EXPECT_EQ(parseJson(jsonString(c.raw)).text, c.readBack);
    }
}

// jsonNumber must print enough digits that the double parsed back narrows to the very same float,
// down to the smallest denormal. NaN and infinity have no JSON number form, so they come out as
// null.
TEST(JsonText, NumbersReadBackAsTheSameFloat) {
    for (float value : {0.03f, 1.0f / 3.0f, 0.0f, -1e-30f, 123456.789f, std::numeric_limits<float>::denorm_min()}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(static_cast<float>(parseJson(jsonNumber(value)).number), value);
    }
    EXPECT_TRUE(parseJson(jsonNumber(std::nanf(""))).isNull());
    EXPECT_TRUE(parseJson(jsonNumber(std::numeric_limits<float>::infinity())).isNull());
}

// The same round trip holds for doubles, including 1e300 and the smallest denormal. Negative
// infinity also becomes null.
TEST(JsonText, NumbersReadBackAsTheSameDouble) {
    for (double value : {0.1, 1.0 / 3.0, 21.347, 1e9 / 44100.0, 0.0, 1e300, std::numeric_limits<double>::denorm_min()}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(parseJson(jsonNumber(value)).number, value);
    }
    EXPECT_TRUE(parseJson(jsonNumber(std::nan(""))).isNull());
    EXPECT_TRUE(parseJson(jsonNumber(-std::numeric_limits<double>::infinity())).isNull());
}

// fourCharacterText writes the bytes from high to low and shows each non-printable byte, such as
// 0x01 or 0xFF, as a dot. 0x31 sets bits 0, 4 and 5, which gives three names in bit order, and bit
// 20 has no name, so it is shown as "bit 20". Unknown categories and opcodes are shown as numbers.
TEST(InterfaceNames, NumbersAreNamedAndUnknownOnesShownAsNumbers) {
    EXPECT_EQ(fourCharacterText(fourCharacters('V', 'T', 'U', 'S')), "VTUS");
    EXPECT_EQ(fourCharacterText(0x01414243), ".ABC");
    EXPECT_EQ(fourCharacterText(static_cast<std::int32_t>(0xFF202020u)), ".   ");
    EXPECT_EQ(flagNames(0x31 | (1 << 20)),
              (std::vector<std::string>{"effFlagsHasEditor", "effFlagsCanReplacing", "effFlagsProgramChunks", "bit 20"}));
    EXPECT_TRUE(flagNames(0).empty());
    EXPECT_EQ(categoryName(kPlugCategEffect), "effect");
    EXPECT_EQ(categoryName(99), "category 99");
    EXPECT_EQ(hostOpcodeName(audioMasterGetTime), "audioMasterGetTime");
    EXPECT_EQ(hostOpcodeName(5), "opcode 5");
}

// Returns the mean square of channel[from, from + count). The caller must keep from + count within
// the channel and count above zero, because there is no bounds check and zero would divide by
// zero.
double energy(const std::vector<float>& channel, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(channel[i]) * channel[i];
    return sum / static_cast<double>(count);
}

// The length is kDemoSeconds × rate frames at each rate. The loudest sample of either channel must
// be kDemoPeak to within 1e-6, and the final frame must be close to silence.
TEST(DemoSignal, LastsItsSecondsAtTheRateAndPeaksWhereSaid) {
    for (int rate : {44100, 48000, 96000}) {
        SCOPED_TRACE(rate);
        const StereoSignal demo = makeDemoSignal(rate);
        EXPECT_EQ(demo.sampleRate, rate);
        EXPECT_EQ(demo.frames(), static_cast<std::size_t>(kDemoSeconds * rate));
        float peak = 0.0f;
        for (std::size_t i = 0; i < demo.frames(); ++i)
            peak = std::max({peak, std::fabs(demo.left[i]), std::fabs(demo.right[i])});
        EXPECT_NEAR(peak, kDemoPeak, 1e-6f);
        EXPECT_LT(std::fabs(demo.left.back()) + std::fabs(demo.right.back()), 1e-3f);  // released at the end
    }
}

// Two builds must be bit-identical, so the demo has no random or time-dependent input. The window
// starts at 4 × 44100 + 8820 = 185220 frames and lasts 22050 frames (0.5 s). If the L−R difference
// holds over a quarter of the left channel's energy, the channels are not near copies of each
// other.
TEST(DemoSignal, IsTheSameEveryTimeAndDiffersBetweenChannels) {
    const StereoSignal a = makeDemoSignal(44100), b = makeDemoSignal(44100);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // After the last hit only the chord sounds, its notes shared out unevenly.
    const std::size_t from = 4 * 44100 + 8820, count = 22050;
    std::vector<float> difference(a.frames());
    for (std::size_t i = 0; i < a.frames(); ++i) difference[i] = a.left[i] - a.right[i];
    EXPECT_GT(energy(difference, from, count), 0.25 * energy(a.left, from, count));
    EXPECT_GT(energy(a.left, from, count), 1e-4);
}

// Beats fall every 22050 frames. The 441 frames from each onset must carry more than three times
// the energy of the 441 frames from onset − 882. Beat 0 is skipped because onset − 882 would wrap
// below zero in size_t.
TEST(DemoSignal, EveryBeatStartsWithAHit) {
    const StereoSignal demo = makeDemoSignal(44100);
    const std::size_t window = 441;  // 10 ms
    for (int beat = 1; beat < 8; ++beat) {
        SCOPED_TRACE(beat);
        const auto onset = static_cast<std::size_t>(beat * 22050);
        for (const std::vector<float>* channel : {&demo.left, &demo.right})
            EXPECT_GT(energy(*channel, onset, window), 3.0 * energy(*channel, onset - 2 * window, window));
    }
}

TEST(EditorLog, EveryEventIsOneLineWrittenThroughAtOnce) {
    TemporaryDirectory dir;
    const std::string path = dir.file("editor.log");
    EditorLog log(path);
    log.window(1, 20, 162, 416, 82);
    // Read while the log is still open: nothing may wait in a buffer.
    EXPECT_EQ(readText(path), "window 1 20 162 416 82\n");
    log.beginEdit(2, 1);
    log.automate(2, 1, 0.2f);
    log.endEdit(2, 1);
    log.automate(0, 7, 1.0f);
    log.ready();
    log.closed();
    EXPECT_EQ(readText(path), "window 1 20 162 416 82\nbegin 2 1\nautomate 2 1 0.200000003\nend 2 1\nautomate 0 7 1\n"
                              "ready\nclosed\n");
}

// The subdirectory "no" does not exist, so the constructor must throw a fileError instead of
// returning a log that cannot write.
TEST(EditorLog, AFileThatCannotBeWrittenIsAFileError) {
    TemporaryDirectory dir;
    try {
        EditorLog log(dir.file("no/editor.log"));
        FAIL() << "the log opened";
    } catch (const HostError& error) {
        EXPECT_EQ(error.code(), ExitCode::fileError);
    }
}

// A valid text is exactly three comma-separated integers. Spaces, exponents, a negative x or y,
// and a movement as large as 20000 are refused, and the message must name --drag.
TEST(DragOption, TextsGivePointAndMovementOrAreBadOptions) {
    const DragOption up = parseDragOption("82,41,-10");
    EXPECT_EQ(up.x, 82);
    EXPECT_EQ(up.y, 41);
    EXPECT_EQ(up.dy, -10);
    EXPECT_EQ(parseDragOption("0,0,0").dy, 0);
    for (const char* text : {"", "82,41", "82,41,-10,3", "82, 41,-10", "a,41,-10", "82,41,1e3", "-1,41,0", "82,-1,0",
                             "82,41,20000"}) {
        SCOPED_TRACE(text);
        try {
            parseDragOption(text);
            FAIL() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.code(), ExitCode::badOption);
            EXPECT_NE(std::string(error.what()).find("--drag"), std::string::npos);
        }
    }
}

// --drag takes an optional fourth field, which must be exactly "shift", in lowercase and only
// once. --wheel needs a non-zero whole number of notches and takes no shift. --double-click takes
// exactly two non-negative coordinates.
TEST(GestureOptions, TextsGiveTheirGestureOrAreBadOptionsNamingTheOption) {
    const Gesture fine = parseGesture({"--drag", "82,41,-10,shift"});
    ASSERT_TRUE(std::holds_alternative<DragOption>(fine));
    EXPECT_EQ(std::get<DragOption>(fine).dy, -10);
    EXPECT_TRUE(std::get<DragOption>(fine).shift);
    EXPECT_FALSE(std::get<DragOption>(parseGesture({"--drag", "82,41,-10"})).shift);

    const Gesture down = parseGesture({"--wheel", "69,41,-3"});
    ASSERT_TRUE(std::holds_alternative<WheelOption>(down));
    EXPECT_EQ(std::get<WheelOption>(down).x, 69);
    EXPECT_EQ(std::get<WheelOption>(down).y, 41);
    EXPECT_EQ(std::get<WheelOption>(down).notches, -3);

    const Gesture twice = parseGesture({"--double-click", "28,40"});
    ASSERT_TRUE(std::holds_alternative<DoubleClickOption>(twice));
    EXPECT_EQ(std::get<DoubleClickOption>(twice).x, 28);
    EXPECT_EQ(std::get<DoubleClickOption>(twice).y, 40);

    const GestureText bad[] = {
        {"--drag", "82,41,-10,ctrl"}, {"--drag", "82,41,-10,shift,shift"}, {"--drag", "82,41,-10,Shift"},
        {"--wheel", "69,41"},         {"--wheel", "69,41,0"},              {"--wheel", "69,41,1.5"},
        {"--wheel", "-1,41,1"},       {"--wheel", "69,41,2000"},           {"--wheel", "69,41,1,shift"},
        {"--double-click", "28"},     {"--double-click", "28,40,1"},       {"--double-click", "28,-40"},
    };
    for (const GestureText& given : bad) {
        SCOPED_TRACE(given.option + " " + given.text);
        try {
            parseGesture(given);
            FAIL() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.code(), ExitCode::badOption);
            // The message must quote the option and its text together, as the user typed them.
            EXPECT_NE(std::string(error.what()).find(given.option + " " + given.text), std::string::npos)
                << error.what();
        }
    }
}

// The editor here is 416 × 82, so x must be below 416 and y below 82. The point 415,81 is the last
// one inside. Only --wheel needs the extra notches field, which is what tail adds.
TEST(GestureOptions, EveryGesturesPointMustLieInsideTheEditor) {
    for (const char* option : {"--wheel", "--double-click"}) {
        SCOPED_TRACE(option);
        const std::string tail = std::string(option) == "--wheel" ? ",1" : "";
        EXPECT_NO_THROW(checkGestureInside(parseGesture({option, "415,81" + tail}), 416, 82));
        EXPECT_THROW(checkGestureInside(parseGesture({option, "416,10" + tail}), 416, 82), HostError);
        EXPECT_THROW(checkGestureInside(parseGesture({option, "10,82" + tail}), 416, 82), HostError);
    }
    // A drag passed as a Gesture is checked against the same bounds as its press point.
    EXPECT_THROW(checkGestureInside(parseGesture({"--drag", "416,10,-5,shift"}), 416, 82), HostError);
}

// checkDragInside applies the same bounds as checkGestureInside: x must be below the width and y
// below the height.
TEST(DragOption, ThePressMustLieInsideTheEditor) {
    EXPECT_NO_THROW(checkDragInside(parseDragOption("415,81,-5"), 416, 82));
    EXPECT_THROW(checkDragInside(parseDragOption("416,10,-5"), 416, 82), HostError);
    EXPECT_THROW(checkDragInside(parseDragOption("10,82,-5"), 416, 82), HostError);
}

}  // namespace
