#include "WardenEditor.h"

#include "Knob.h"
#include "ReductionLed.h"
#include "WardenLayout.h"
#include "WardenParameters.h"

#include <cstdint>
#include <iterator>

namespace {

// Resource ids of the library's pictures (resources/warden.rc).
constexpr int backgroundId = 101;
constexpr int knobStripId = 102;
constexpr int knobMaskId = 103;
constexpr int ledId = 104;

/// No knob has a snap zone.
constexpr float noDetent = 0.0f;

/// The knobs' parameters, in the order of the layout's knobs.
constexpr std::int32_t knobParameters[] = {warden::threshold, warden::attack, warden::release};
static_assert(std::size(knobParameters) == warden::layout::knobCount, "one knob per user parameter");

}  // namespace

// The panel is the size of its background picture.
WardenEditor::WardenEditor(EffectBase* effect)
    : PanelEditor(effect, warden::layout::panelWidth, warden::layout::panelHeight) {
    backgroundBitmap = loadPicture(backgroundId);
    knobStrip = loadPicture(knobStripId);
    knobMask = loadPicture(knobMaskId);
    ledBitmap = loadPicture(ledId);

    // Without its picture the panel paints its plain colour; the controls still come.
    setBackground(backgroundBitmap);

    // Each kind of control needs its own pictures; without them the meter
    // goes unseen, or the parameters are left to the host.
    if (ledBitmap != nullptr) addMeter();
    if (knobStrip != nullptr && knobMask != nullptr) addKnobs();
}

// The pictures are the panel's to delete.
WardenEditor::~WardenEditor() = default;

void WardenEditor::addMeter() {
    using namespace warden::layout;
    // One LED per tenth of reduction, edge to edge; the rightmost lights first.
    for (std::int32_t led = 0; led < ledCount; ++led) {
        // Automated like every control of the panel, though a reduction LED
        // never notifies the effect nor begins an edit, so nothing consults it.
        addControl(new ReductionLed(meter.x + led * ledSize, meter.y, ledSize, ledSize, ledThresholds[led], ledBitmap,
                                    ledFrameOffset),
                   warden::meter, Notification::automated);
    }
}

void WardenEditor::addKnobs() {
    using namespace warden::layout;
    for (std::int32_t knob = 0; knob < knobCount; ++knob) {
        // A turn of the knob reaches the host as automation.
        addControl(new Knob(knobs[knob].x, knobs[knob].y, knobSize, knobSize, noDetent, noDetent, knobStrip,
                            knobMask, knobSize, knobFrames),
                   knobParameters[knob], Notification::automated);
    }
}
