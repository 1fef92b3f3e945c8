#include "SwirlEditor.h"

#include "Knob.h"
#include "SwirlLayout.h"
#include "SwirlParameters.h"

#include <cstdint>

namespace {

// Resource ids of the library's pictures (resources/swirl.rc).
constexpr int backgroundId = 101;
constexpr int knobStripId = 103;
constexpr int knobMaskId = 104;

/// No knob has a snap zone.
constexpr float noDetent = 0.0f;

static_assert(swirl::layout::knobCount == swirl::parameterCount, "one knob per parameter");

}  // namespace

// The panel is the size of its background picture.
SwirlEditor::SwirlEditor(EffectBase* effect)
    : PanelEditor(effect, swirl::layout::panelWidth, swirl::layout::panelHeight) {
    backgroundBitmap = loadPicture(backgroundId);
    knobStrip = loadPicture(knobStripId);
    knobMask = loadPicture(knobMaskId);

    // Without its picture the panel paints its plain colour; the knobs still come.
    setBackground(backgroundBitmap);

    // A knob needs both its pictures; without them the panel has no controls
    // and the parameters are left to the host.
    if (knobStrip == nullptr || knobMask == nullptr) return;
    using namespace swirl::layout;
    for (std::int32_t index = 0; index < knobCount; ++index) {
        // A turn of the knob reaches the host as automation.
        addControl(new Knob(knobs[index].x, knobs[index].y, knobSize, knobSize, noDetent, noDetent, knobStrip,
                            knobMask, knobSize, knobFrames),
                   index, Notification::automated);
    }
}

// The pictures are the panel's to delete.
SwirlEditor::~SwirlEditor() = default;
