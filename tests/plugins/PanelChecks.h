// What both plug-ins' panels promise alike, checked the same way on each: the
// panel offered to the host, the knobs as the editors make them, what a drag
// and the knob gestures tell the host, and the background shown around the
// controls.
#pragma once

#include "Knob.h"
#include "PluginPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace panelchecks {

/// The panel's plain colour, shown where the background picture is missing.
constexpr std::uint32_t flatGrey = gui::pixelOf(RGB(150, 150, 150));

/// A knob's place and size on its panel, and its parameter.
struct KnobSpot {
    int x;
    int y;
    int size;
    std::int32_t parameter;

    int centreX() const { return x + size / 2; }
    int centreY() const { return y + size / 2; }
    bool contains(int px, int py) const { return px >= x && px < x + size && py >= y && py < y + size; }
};

/// The effect announces an editor whose rectangle is the panel's size.
template <typename Effect>
void expectPanelOffered(PluginPanel<Effect>& plugin) {
    EXPECT_EQ(plugin.record->flags & effFlagsHasEditor, effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, plugin.height);
    EXPECT_EQ(rect->right, plugin.width);
}

/// A knob as both editors make them: at its spot, bound to its parameter and
/// automated, with no snap zone, drawn from the strip and mask that the
/// panel's first knob uses too.
inline void expectKnob(const Knob* knob, const KnobSpot& spot, std::int32_t frames, const PanelEditor* owner,
                       const Knob* first) {
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(knob->x, spot.x);
    EXPECT_EQ(knob->y, spot.y);
    EXPECT_EQ(knob->width, spot.size);
    EXPECT_EQ(knob->height, spot.size);
    EXPECT_EQ(knob->paramIndex, spot.parameter);
    EXPECT_EQ(knob->owner, owner);
    EXPECT_TRUE(knob->automated);
    EXPECT_FALSE(knob->notifyOnRelease);
    EXPECT_EQ(knob->frameCount, frames);
    EXPECT_EQ(knob->frameHeight, spot.size);
    EXPECT_EQ(knob->detentWidth, 0.0f);
    EXPECT_EQ(knob->detentValue, 0.0f);
    EXPECT_FALSE(knob->erase);
    EXPECT_NE(knob->strip, nullptr);
    EXPECT_NE(knob->mask, nullptr);
    EXPECT_EQ(knob->strip, first->strip);
    EXPECT_EQ(knob->mask, first->mask);
}

/// Drags the knob at spot ten pixels up on the open panel: every pixel is one
/// step, each reported to the host as automation of the knob's parameter,
/// and the effect and the knob end on the last value reported, ten pixels at
/// 200 pixels per range above start. Answers that value.
template <typename Effect>
float expectTenPixelDragReported(PluginPanel<Effect>& plugin, Knob* knob, const KnobSpot& spot, float start) {
    if (knob == nullptr) {
        ADD_FAILURE() << "no knob for parameter " << spot.parameter;
        return start;
    }
    plugin.dragUp(spot.centreX(), spot.centreY(), 10);
    const std::vector<HostCall> automated = plugin.host.callsOf(audioMasterAutomate);
    EXPECT_EQ(automated.size(), 10u);
    if (automated.empty()) return start;
    for (const HostCall& call : automated) EXPECT_EQ(call.index, spot.parameter);
    const float last = automated.back().opt;
    EXPECT_NEAR(last, start + 0.05f, 1e-6f);
    EXPECT_EQ(plugin.getParameter(spot.parameter), last);
    EXPECT_EQ(knob->getValue(), last);
    return last;
}

/// The knob gestures on one knob, each on a fresh panel, and what the host
/// hears of them (values with four decimals, as PluginPanel::editsHeard).
struct GestureCase {
    KnobSpot spot;
    /// Set before each reset, so that the reset moves the knob.
    float awayFromDefault;
    float defaultValue;
    const char* defaultText;
    /// Set before the wheel turns; none when negative.
    float wheelStart;
    /// The first turn, by whole notches of 120, without keys.
    int firstTurn;
    const char* afterFirstTurn;
    /// The second turn is one notch down with Shift held.
    const char* afterSecondTurn;
};

/// Ctrl+click and a double click reset the knob to its default, each as one
/// edit (the double click's first press an empty edit of its own); wheel turns
/// are an edit each.
template <typename Panel>
void expectGestures(const GestureCase& c) {
    const std::string index = std::to_string(c.spot.parameter);
    const int x = c.spot.centreX(), y = c.spot.centreY();
    const std::vector<std::string> reset{"begin " + index, "automate " + index + " " + c.defaultText, "end " + index};
    {
        Panel panel;
        panel.openAndPaint();
        panel.setParameter(c.spot.parameter, c.awayFromDefault);
        panel.click(x, y, MK_CONTROL);
        EXPECT_EQ(panel.editsHeard(), reset) << "Ctrl+click";
        EXPECT_EQ(panel.getParameter(c.spot.parameter), c.defaultValue);
    }
    {
        Panel panel;
        panel.openAndPaint();
        panel.setParameter(c.spot.parameter, c.awayFromDefault);
        gui::doubleClick(x, y);
        std::vector<std::string> expected{"begin " + index, "end " + index};
        expected.insert(expected.end(), reset.begin(), reset.end());
        EXPECT_EQ(panel.editsHeard(), expected) << "double click";
        EXPECT_EQ(panel.getParameter(c.spot.parameter), c.defaultValue);
    }
    {
        Panel panel;
        panel.openAndPaint();
        if (c.wheelStart >= 0.0f) panel.setParameter(c.spot.parameter, c.wheelStart);
        gui::sendMouse(WM_MOUSEWHEEL, x, y, 120 * c.firstTurn);
        gui::sendMouse(WM_MOUSEWHEEL, x, y, -120, MK_SHIFT);
        EXPECT_EQ(panel.editsHeard(),
                  (std::vector<std::string>{"begin " + index, "automate " + index + " " + c.afterFirstTurn,
                                            "end " + index, "begin " + index,
                                            "automate " + index + " " + c.afterSecondTurn, "end " + index}));
    }
}

/// The complete panel as it shows when opened: every picture present.
template <typename Panel>
gui::Pixels completePanel() {
    Panel full;
    full.openAndPaint();
    return full.pixels();
}

/// Whether the knob at spot shows: its disc's centre differs from the
/// complete panel's where the knob is missing and the background shows
/// through.
inline bool knobShown(const gui::Pixels& shown, const gui::Pixels& complete, const KnobSpot& spot) {
    return shown.at(spot.centreX(), spot.centreY()) == complete.at(spot.centreX(), spot.centreY());
}

/// How many pixels outside the controls differ from the background expected
/// there: the complete panel's picture, or the plain colour without one.
inline int pixelsOffTheBackground(const gui::Pixels& shown, const gui::Pixels& complete, bool backgroundExpected,
                                  const std::function<bool(int, int)>& insideSomeControl) {
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (insideSomeControl(x, y)) continue;
            if (shown.at(x, y) != (backgroundExpected ? complete.at(x, y) : flatGrey)) ++wrong;
        }
    }
    return wrong;
}

}  // namespace panelchecks
