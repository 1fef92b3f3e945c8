// The Warden panel as its effect creates and drives it: the controls' layout,
// the values they show, the reduction meter on every path that sets it, the
// meter following the audio while open, a knob drag reaching the host, and
// the panel without one of its pictures.
#include "CompressorCore.h"
#include "Knob.h"
#include "PanelChecks.h"
#include "PluginPanel.h"
#include "ReductionLed.h"
#include "WardenEffect.h"
#include "WardenLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace warden::layout;
using panelchecks::KnobSpot;

std::string pictureLibrary(const std::string& name) { return PICTURE_LIBRARY_DIR + name + PICTURE_LIBRARY_SUFFIX; }

/// Where the knob of a user parameter sits.
KnobSpot spotOf(int parameter) { return {knobs[parameter].x, knobs[parameter].y, knobSize, parameter}; }

/// The bar as shown, left to right: 'o' for a lit LED (green), '-' for an unlit one.
std::string meterShown(const gui::Pixels& shown) {
    std::string bar;
    for (int led = 0; led < ledCount; ++led) {
        const std::uint32_t centre = shown.at(meter.x + ledSize * led + 3, meter.y + 3);
        const int red = static_cast<int>((centre >> 16) & 0xFF);
        const int green = static_cast<int>((centre >> 8) & 0xFF);
        bar += green > red + 64 ? 'o' : '-';
    }
    return bar;
}

bool insideSomeControl(int x, int y) {
    for (int parameter = 0; parameter < knobCount; ++parameter)
        if (spotOf(parameter).contains(x, y)) return true;
    return x >= meter.x && x < meter.x + ledCount * ledSize && y >= meter.y && y < meter.y + ledSize;
}

/// A Warden effect whose panel finds its pictures in the named library.
class WardenPanel : public PluginPanel<WardenEffect> {
public:
    explicit WardenPanel(const std::string& library = "Warden")
        : PluginPanel(pictureLibrary(library), panelWidth, panelHeight) {}

    ReductionLed* led(int index) const { return control<ReductionLed>(static_cast<std::size_t>(index)); }
    Knob* knob(int parameter) const { return control<Knob>(static_cast<std::size_t>(ledCount + parameter)); }

    /// The bar as its LEDs hold it, in the same notation as meterShown.
    std::string meterHeld() const {
        std::string bar;
        for (int index = 0; index < ledCount; ++index) bar += led(index)->value >= led(index)->threshold ? 'o' : '-';
        return bar;
    }

    /// Runs silence through the effect, which lifts the gain from 0 with the
    /// 501 ms release; answers the gain after the last block.
    float renderSilence(std::size_t frames) {
        std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
        for (std::size_t start = 0; start < frames; start += 256) {
            const auto n = static_cast<std::int32_t>(std::min<std::size_t>(256, frames - start));
            float* buffers[2] = {left.data() + start, right.data() + start};
            record->processReplacing(record, buffers, buffers, n);
        }
        return effect->compressor().gain();
    }

    /// renderSilence on a thread of its own, as a host's audio thread runs.
    float renderSilenceOnAudioThread(std::size_t frames) {
        float gain = 0.0f;
        std::thread([&] { gain = renderSilence(frames); }).join();
        return gain;
    }
};

class WardenPanelTest : public testing::Test {
protected:
    WardenPanel warden;
};

TEST_F(WardenPanelTest, TheHostIsOfferedAPanelOf416By82) {
    EXPECT_EQ(panelWidth, 416);
    EXPECT_EQ(panelHeight, 82);
    panelchecks::expectPanelOffered(warden);
}

TEST_F(WardenPanelTest, NineMeterLedsThenThreeKnobs) {
    ASSERT_EQ(ledCount, 9);
    ASSERT_EQ(knobCount, 3);
    EXPECT_EQ(ledSize, 8);
    EXPECT_EQ(knobSize, 26);
    ASSERT_EQ(warden.controls().size(), static_cast<std::size_t>(ledCount + knobCount));
    for (int index = 0; index < ledCount; ++index) {
        SCOPED_TRACE("LED " + std::to_string(index));
        const ReductionLed* led = warden.led(index);
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->x, meter.x + ledSize * index);
        EXPECT_EQ(led->y, meter.y);
        EXPECT_EQ(led->width, ledSize);
        EXPECT_EQ(led->height, ledSize);
        // One LED per tenth of reduction, 0.9 at the left end down to 0.1.
        EXPECT_EQ(led->threshold, ledThresholds[index]);
        EXPECT_EQ(led->threshold, static_cast<float>((9 - index) / 10.0));
        EXPECT_EQ(led->frameOffset, ledSize);
        EXPECT_EQ(led->paramIndex, 3);
        EXPECT_EQ(led->owner, &warden.panel());
        EXPECT_TRUE(led->automated);
        EXPECT_NE(led->bitmap, nullptr);
        EXPECT_EQ(led->bitmap, warden.led(0)->bitmap);
    }
    for (int parameter = 0; parameter < knobCount; ++parameter) {
        SCOPED_TRACE("knob " + std::to_string(parameter));
        panelchecks::expectKnob(warden.knob(parameter), spotOf(parameter), 64, &warden.panel(), warden.knob(0));
    }
}

TEST_F(WardenPanelTest, AFreshEffectShowsItsDefaultsAndFullReduction) {
    const float knobs[3] = {0.6f, 0.15f, 0.5f};
    for (int parameter = 0; parameter < 3; ++parameter)
        EXPECT_EQ(warden.knob(parameter)->getValue(), knobs[parameter]) << "knob " << parameter;
    // The stored gain starts at 0, as the compressor's own gain does: the
    // whole bar is lit, and recedes as the output fades in.
    EXPECT_EQ(warden.getParameter(3), 0.0f);
    EXPECT_EQ(warden.meterHeld(), "ooooooooo");
    warden.openAndPaint();
    EXPECT_EQ(meterShown(warden.pixels()), "ooooooooo");
}

TEST_F(WardenPanelTest, AHostsMeterValueLightsTheBarByItsReduction) {
    const struct {
        float gain;
        const char* bar;
    } cases[] = {
        {1.0f, "---------"},   // no reduction
        {0.75f, "-------oo"},  // 0.25: the two rightmost
        {0.05f, "ooooooooo"},  // 0.95: all nine
        {0.9f, "--------o"},   // 0.1 reaches the last threshold
        {0.5f, "----ooooo"},
    };
    warden.openAndPaint();
    for (const auto& c : cases) {
        SCOPED_TRACE("gain " + std::to_string(c.gain));
        warden.setParameter(3, c.gain);
        EXPECT_EQ(warden.getParameter(3), c.gain);
        EXPECT_EQ(warden.meterHeld(), c.bar);
        // Drawn at once, on the window's own thread.
        EXPECT_EQ(meterShown(warden.pixels()), c.bar);
    }
}

TEST_F(WardenPanelTest, ReloadedMeterValuesShowTheirReductionToo) {
    warden.openAndPaint();
    // A chunk loads the meter value; the bar shows it at the next paint.
    float values[4] = {0.6f, 0.15f, 0.5f, 1.0f};
    ASSERT_EQ(warden.dispatch(effSetChunk, 0, sizeof values, values), static_cast<std::intptr_t>(sizeof values));
    EXPECT_EQ(warden.meterHeld(), "---------");
    EXPECT_EQ(meterShown(warden.pixels()), "ooooooooo");
    warden.repaint();
    EXPECT_EQ(meterShown(warden.pixels()), "---------");

    // A program change reloads every control and draws at once.
    values[3] = 0.75f;
    ASSERT_EQ(warden.dispatch(effSetChunk, 0, sizeof values, values), static_cast<std::intptr_t>(sizeof values));
    warden.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(warden.meterHeld(), "-------oo");
    EXPECT_EQ(meterShown(warden.pixels()), "-------oo");
}

TEST_F(WardenPanelTest, TheMeterFollowsTheGainsTenthsWhileOpenAndIsDrawnByTheWindowsThread) {
    warden.openAndPaint();
    EXPECT_EQ(gui::runMessages(), 0);
    // About 2330 samples bring the gain to its first tenth.
    EXPECT_LT(warden.renderSilenceOnAudioThread(512), 0.1f);
    EXPECT_EQ(warden.getParameter(3), 0.0f);
    EXPECT_EQ(gui::runMessages(), 0);

    const float crossed = warden.renderSilenceOnAudioThread(2048);
    ASSERT_GE(crossed, 0.1f);
    ASSERT_LT(crossed, 0.2f);
    EXPECT_EQ(warden.getParameter(3), crossed);
    EXPECT_EQ(warden.meterHeld(), "-oooooooo");
    // The audio thread only asked: the window still shows the old bar.
    EXPECT_EQ(meterShown(warden.pixels()), "ooooooooo");
    EXPECT_EQ(gui::runMessages(), 1);
    EXPECT_EQ(meterShown(warden.pixels()), "-oooooooo");

    // Within the same tenth nothing is stored, pushed or posted.
    EXPECT_LT(warden.renderSilenceOnAudioThread(256), 0.2f);
    EXPECT_EQ(warden.getParameter(3), crossed);
    EXPECT_EQ(gui::runMessages(), 0);

    // After a second of silence little reduction is left; the meter holds
    // the gain of the block that reached this tenth.
    const float recovered = warden.renderSilenceOnAudioThread(44100);
    ASSERT_GE(recovered, 0.8f);
    ASSERT_LT(recovered, 0.9f);
    const float meter = warden.getParameter(3);
    EXPECT_GE(meter, 0.8f);
    EXPECT_LE(meter, recovered);
    EXPECT_EQ(gui::runMessages(), 1);
    EXPECT_EQ(meterShown(warden.pixels()), "--------o");

    // Closed, the meter stays where it was, whatever the audio does.
    warden.dispatch(effEditClose);
    // Whatever the system itself posts when the window goes.
    gui::runMessages();
    EXPECT_GT(warden.renderSilenceOnAudioThread(44100), 0.9f);
    EXPECT_EQ(warden.getParameter(3), meter);
    EXPECT_EQ(warden.meterHeld(), "--------o");
    EXPECT_EQ(gui::runMessages(), 0);
}

TEST_F(WardenPanelTest, DraggingTheAttackKnobUpTenPixelsSetsTheAttackAndTellsTheHost) {
    warden.openAndPaint();
    // 0.15 and ten pixels at 200 pixels per range.
    const float attack = panelchecks::expectTenPixelDragReported(warden, warden.knob(1), spotOf(1), 0.15f);
    EXPECT_NEAR(attack, 0.2f, 1e-6f);

    // The compressor takes the dragged attack as it takes a host's.
    WardenEffect reference(FakeHost::callback());
    reference.setParameter(1, attack);
    EXPECT_EQ(warden.effect->compressor().attackCoef(), reference.compressor().attackCoef());
    EXPECT_EQ(warden.effect->compressor().releaseCoef(), reference.compressor().releaseCoef());
}

TEST_F(WardenPanelTest, ClicksAndDragsOnTheMeterChangeNothing) {
    warden.openAndPaint();
    const int x = meter.x + ledSize * 4 + 4, y = meter.y + 4;
    warden.dragUp(x, y, 10);
    warden.click(x, y, MK_CONTROL);
    gui::doubleClick(x, y);
    gui::sendMouse(WM_MOUSEWHEEL, x, y, 240);
    gui::sendMouse(WM_MOUSEWHEEL, x, y, -120, MK_SHIFT);
    EXPECT_EQ(warden.editsHeard(), std::vector<std::string>{}) << "the meter began an edit or automated";
    for (int parameter = 0; parameter < 4; ++parameter) {
        const float defaults[4] = {0.6f, 0.15f, 0.5f, 0.0f};
        EXPECT_EQ(warden.getParameter(parameter), defaults[parameter]) << parameter;
    }
    EXPECT_EQ(warden.meterHeld(), "ooooooooo");
}

TEST(WardenPanelGestures, EachKnobResetsToItsDefaultAndTurnsWithTheWheel) {
    // Threshold, attack and release with their defaults (-8 dB, 16 ms, 501 ms).
    const char* const defaultTexts[] = {"0.6000", "0.1500", "0.5000"};
    for (int parameter = 0; parameter < knobCount; ++parameter) {
        SCOPED_TRACE(parameter);
        panelchecks::expectGestures<WardenPanel>({spotOf(parameter), 0.95f,
                                                  warden::parameters[parameter].defaultValue,
                                                  defaultTexts[parameter], 0.5f, 1, "0.5100", "0.5090"});
    }
}

TEST(WardenPanelGestures, TheEffectDestroyedMidDragEndsTheEdit) {
    WardenPanel warden;
    warden.openAndPaint();
    const int x = spotOf(1).centreX(), y = spotOf(1).centreY();
    gui::sendMouse(WM_LBUTTONDOWN, x, y);
    gui::sendMouse(WM_MOUSEMOVE, x, y - 1);
    warden.record->dispatcher(warden.record, effClose, 0, 0, nullptr, 0.0f);
    (void)warden.effect.release();  // effClose deleted it
    EXPECT_EQ(warden.editsHeard(), (std::vector<std::string>{"begin 1", "automate 1 0.1550", "end 1"}));
}

struct MissingPicture {
    const char* library;
    bool ledsExpected;
    bool knobsExpected;
    bool backgroundExpected;
};

TEST(WardenPanelWithoutAPicture, LeavesOutWhatNeedsItAndStillOpens) {
    const gui::Pixels complete = panelchecks::completePanel<WardenPanel>();
    const MissingPicture cases[] = {
        {"warden_pictures_without_background", true, true, false},
        {"warden_pictures_without_led", false, true, true},
        {"warden_pictures_without_strip", true, false, true},
        {"warden_pictures_without_mask", true, false, true},
    };
    for (const MissingPicture& c : cases) {
        SCOPED_TRACE(c.library);
        WardenPanel warden{c.library};
        panelchecks::expectPanelOffered(warden);

        // The LEDs come first in the list, then the knobs.
        const std::size_t leds = c.ledsExpected ? ledCount : 0;
        const std::size_t knobsMade = c.knobsExpected ? knobCount : 0;
        ASSERT_EQ(warden.controls().size(), leds + knobsMade);
        for (std::size_t i = 0; i < leds; ++i) EXPECT_NE(warden.control<ReductionLed>(i), nullptr) << i;
        for (std::size_t i = leds; i < leds + knobsMade; ++i) {
            ASSERT_NE(warden.control<Knob>(i), nullptr) << i;
            EXPECT_EQ(warden.control<Knob>(i)->paramIndex, static_cast<std::int32_t>(i - leds));
        }

        warden.openAndPaint();
        const gui::Pixels shown = warden.pixels();
        EXPECT_EQ(panelchecks::pixelsOffTheBackground(shown, complete, c.backgroundExpected, insideSomeControl), 0)
            << "pixels outside the controls not as expected";
        EXPECT_EQ(meterShown(shown) == "ooooooooo", c.ledsExpected);
        for (int parameter = 0; parameter < knobCount; ++parameter)
            EXPECT_EQ(panelchecks::knobShown(shown, complete, spotOf(parameter)), c.knobsExpected)
                << "knob " << parameter;

        // The meter still runs, shown or not; the knobs' parameters are the host's alone.
        warden.renderSilence(3000);
        EXPECT_GT(warden.getParameter(3), 0.0f);
        warden.dragUp(spotOf(1).centreX(), spotOf(1).centreY(), 10);
        EXPECT_EQ(warden.host.callsOf(audioMasterAutomate).size(), c.knobsExpected ? 10u : 0u);
        EXPECT_EQ(warden.getParameter(1) == 0.15f, !c.knobsExpected);
    }
}

}  // namespace
