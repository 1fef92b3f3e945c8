// The Swirl panel as its effect creates and drives it: the knobs' layout,
// the values they show, the effect's panel steps, a drag reaching the host,
// and the panel without one of its pictures.
#include "Knob.h"
#include "PanelChecks.h"
#include "PluginPanel.h"
#include "SwirlEffect.h"
#include "SwirlLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace swirl::layout;
using panelchecks::KnobSpot;

constexpr float defaultValue = 0.03f;

std::string pictureLibrary(const std::string& name) { return PICTURE_LIBRARY_DIR + name + PICTURE_LIBRARY_SUFFIX; }

/// Where the knob of a parameter sits.
KnobSpot spotOf(int knob) { return {knobs[knob].x, knobs[knob].y, knobSize, knob}; }

std::vector<std::uint32_t> knobSquare(const gui::Pixels& shown, int knob) {
    return squareOf(shown, knobs[knob].x, knobs[knob].y, knobSize);
}

bool insideSomeKnob(int x, int y) {
    for (int knob = 0; knob < knobCount; ++knob)
        if (spotOf(knob).contains(x, y)) return true;
    return false;
}

/// A Swirl effect whose panel finds its pictures in the named library.
class SwirlPanel : public PluginPanel<SwirlEffect> {
public:
    explicit SwirlPanel(const std::string& library = "Swirl")
        : PluginPanel(pictureLibrary(library), panelWidth, panelHeight) {}

    Knob* knob(int index) const { return control<Knob>(static_cast<std::size_t>(index)); }
};

class SwirlPanelTest : public testing::Test {
protected:
    SwirlPanel swirl;
};

TEST_F(SwirlPanelTest, TheHostIsOfferedAPanelOf785By82) {
    EXPECT_EQ(panelWidth, 785);
    EXPECT_EQ(panelHeight, 82);
    panelchecks::expectPanelOffered(swirl);
}

TEST_F(SwirlPanelTest, EightKnobsInParameterOrderAtTheirPlaces) {
    ASSERT_EQ(knobCount, 8);
    EXPECT_EQ(knobSize, 26);
    ASSERT_EQ(swirl.controls().size(), static_cast<std::size_t>(knobCount));
    for (int index = 0; index < knobCount; ++index) {
        SCOPED_TRACE("knob " + std::to_string(index));
        panelchecks::expectKnob(swirl.knob(index), spotOf(index), 64, &swirl.panel(), swirl.knob(0));
    }
}

TEST_F(SwirlPanelTest, AFreshEffectsKnobsShowTheDefaultsFrame) {
    for (int index = 0; index < knobCount; ++index) {
        SCOPED_TRACE("knob " + std::to_string(index));
        ASSERT_NE(swirl.knob(index), nullptr);
        EXPECT_EQ(swirl.knob(index)->getValue(), defaultValue);
        // trunc(63 x 0.03) = frame 1, one frame height down the strip.
        EXPECT_EQ(swirl.knob(index)->lastFrameOffset, knobSize);
    }
    // Opened, every knob shows that frame: the disc looks the same on each,
    // and differs once the knob is turned elsewhere.
    swirl.openAndPaint();
    const gui::Pixels fresh = swirl.pixels();
    swirl.setParameter(0, 1.0f);
    const std::vector<std::uint32_t> turned = knobSquare(swirl.pixels(), 0);
    const int centre = (knobSize / 2) * knobSize + knobSize / 2;
    for (int index = 0; index < knobCount; ++index)
        EXPECT_EQ(knobSquare(fresh, index)[centre], knobSquare(fresh, 0)[centre]) << "knob " << index;
    EXPECT_NE(turned, knobSquare(fresh, 0));
}

TEST_F(SwirlPanelTest, AHostChangeMovesItsKnobAndDrawsItAtOnce) {
    swirl.openAndPaint();
    const gui::Pixels fresh = swirl.pixels();
    swirl.setParameter(3, 1.0f);
    EXPECT_EQ(swirl.knob(3)->getValue(), 1.0f);
    // Drawn without a paint: the window's own thread made the change.
    const gui::Pixels changed = swirl.pixels();
    EXPECT_NE(knobSquare(changed, 3), knobSquare(fresh, 3));
    for (int other : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(knobSquare(changed, other), knobSquare(fresh, other));

    swirl.setParameter(3, defaultValue);
    EXPECT_EQ(knobSquare(swirl.pixels(), 3), knobSquare(fresh, 3));
}

TEST_F(SwirlPanelTest, AValueAlreadyStoredLeavesTheKnobsAlone) {
    Knob* knob = swirl.knob(2);
    ASSERT_NE(knob, nullptr);
    knob->setValue(0.9f, false);
    swirl.setParameter(2, defaultValue);
    EXPECT_EQ(knob->getValue(), 0.9f);
    swirl.setParameter(2, 0.5f);
    EXPECT_EQ(knob->getValue(), 0.5f);
}

TEST_F(SwirlPanelTest, AChangeFromTheHostsOtherThreadIsDrawnByTheWindowsThread) {
    swirl.openAndPaint();
    const gui::Pixels fresh = swirl.pixels();
    std::thread([this] { swirl.setParameter(5, 1.0f); }).join();
    EXPECT_EQ(swirl.knob(5)->getValue(), 1.0f);
    EXPECT_EQ(knobSquare(swirl.pixels(), 5), knobSquare(fresh, 5));
    EXPECT_EQ(gui::runMessages(), 1);
    EXPECT_NE(knobSquare(swirl.pixels(), 5), knobSquare(fresh, 5));
}

TEST_F(SwirlPanelTest, AProgramChangeSetsAndDrawsEveryKnob) {
    swirl.openAndPaint();
    const gui::Pixels fresh = swirl.pixels();
    swirl.dispatch(effSetProgram, 0, 4);
    for (int index = 0; index < knobCount; ++index)
        swirl.setParameter(index, 0.1f * static_cast<float>(index + 2));
    const gui::Pixels program4 = swirl.pixels();

    swirl.dispatch(effSetProgram, 0, 0);
    const gui::Pixels back = swirl.pixels();
    for (int index = 0; index < knobCount; ++index) {
        SCOPED_TRACE("knob " + std::to_string(index));
        EXPECT_EQ(swirl.knob(index)->getValue(), defaultValue);
        EXPECT_EQ(knobSquare(back, index), knobSquare(fresh, index));
    }
    swirl.dispatch(effSetProgram, 0, 4);
    const gui::Pixels again = swirl.pixels();
    for (int index = 0; index < knobCount; ++index) {
        SCOPED_TRACE("knob " + std::to_string(index));
        EXPECT_EQ(swirl.knob(index)->getValue(), 0.1f * static_cast<float>(index + 2));
        EXPECT_EQ(knobSquare(again, index), knobSquare(program4, index));
    }
}

TEST(SwirlPanelChunks, ALoadedChunkSetsTheKnobsAndShowsAtTheNextPaint) {
    const struct {
        const char* name;
        bool isPreset;
    } kinds[] = {{"bank", false}, {"program", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SwirlPanel fresh;
        fresh.openAndPaint();
        const gui::Pixels before = fresh.pixels();
        void* data = nullptr;
        const auto size = static_cast<std::size_t>(fresh.dispatch(effGetChunk, kind.isPreset ? 1 : 0, 0, &data));
        std::vector<unsigned char> chunk(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        // Program 0's third value sits after its name in a bank chunk.
        const std::size_t offset = (kind.isPreset ? 0 : 24) + 2 * sizeof(float);
        const float loaded = 0.75f;
        std::memcpy(chunk.data() + offset, &loaded, sizeof loaded);

        ASSERT_EQ(fresh.dispatch(effSetChunk, kind.isPreset ? 1 : 0, static_cast<std::intptr_t>(chunk.size()),
                                 chunk.data()),
                  static_cast<std::intptr_t>(chunk.size()));
        EXPECT_EQ(fresh.knob(2)->getValue(), loaded);
        EXPECT_EQ(knobSquare(fresh.pixels(), 2), knobSquare(before, 2));
        fresh.repaint();
        EXPECT_NE(knobSquare(fresh.pixels(), 2), knobSquare(before, 2));
    }
}

TEST_F(SwirlPanelTest, DraggingAKnobUpTellsTheEffectAndTheHost) {
    swirl.openAndPaint();
    panelchecks::expectTenPixelDragReported(swirl, swirl.knob(6), spotOf(6), defaultValue);
}

TEST(SwirlPanelGestures, EveryKnobResetsToTheDefaultAndTurnsWithTheWheel) {
    for (int knob = 0; knob < knobCount; ++knob) {
        SCOPED_TRACE(knob);
        panelchecks::expectGestures<SwirlPanel>(
            {spotOf(knob), 0.8f, defaultValue, "0.0300", -1.0f, 2, "0.0500", "0.0490"});
    }
}

/// The panel of a library lacking one picture, beside the complete panel.
struct MissingPicture {
    const char* library;
    bool knobsExpected;
    bool backgroundExpected;
};

TEST(SwirlPanelWithoutAPicture, FallsBackAndStillOpens) {
    const gui::Pixels complete = panelchecks::completePanel<SwirlPanel>();
    const MissingPicture cases[] = {
        {"swirl_pictures_without_background", true, false},
        {"swirl_pictures_without_strip", false, true},
        {"swirl_pictures_without_mask", false, true},
    };
    for (const MissingPicture& c : cases) {
        SCOPED_TRACE(c.library);
        SwirlPanel swirl{c.library};
        panelchecks::expectPanelOffered(swirl);
        EXPECT_EQ(swirl.controls().size(), c.knobsExpected ? 8u : 0u);
        swirl.openAndPaint();
        const gui::Pixels shown = swirl.pixels();

        EXPECT_EQ(panelchecks::pixelsOffTheBackground(shown, complete, c.backgroundExpected, insideSomeKnob), 0)
            << "pixels outside the knobs not as expected";
        for (int knob = 0; knob < knobCount; ++knob)
            EXPECT_EQ(panelchecks::knobShown(shown, complete, spotOf(knob)), c.knobsExpected) << "knob " << knob;

        // A drag where a knob would be reaches nothing.
        const float before = swirl.getParameter(0);
        swirl.dragUp(spotOf(0).centreX(), spotOf(0).centreY(), 10);
        EXPECT_EQ(swirl.host.callsOf(audioMasterAutomate).size(), c.knobsExpected ? 10u : 0u);
        EXPECT_EQ(swirl.getParameter(0) == before, !c.knobsExpected);
    }
}

}  // namespace
