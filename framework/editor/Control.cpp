#include "Control.h"

#include "ExtendedEffect.h"
#include "PanelEditor.h"

namespace {

// The edit brackets and the parameter defaults are services of ExtendedEffect,
// from which every plug-in derives; the editor itself only knows EffectBase.
ExtendedEffect* extendedEffectOf(PanelEditor* owner) {
    if (owner == nullptr) return nullptr;
    return dynamic_cast<ExtendedEffect*>(owner->getEffect());
}

}  // namespace

void Control::notifyEffect() {
    if (owner == nullptr) return;
    EffectBase* effect = owner->getEffect();
    if (effect == nullptr) return;
    if (automated)
        effect->setParameterAutomated(paramIndex, value);
    else
        effect->setParameter(paramIndex, value);
}

// A control that only stores its values tells the host nothing, edits included.
void Control::beginEdit() {
    if (!automated) return;
    if (ExtendedEffect* effect = extendedEffectOf(owner)) effect->beginEdit(paramIndex);
}

void Control::endEdit() {
    if (!automated) return;
    if (ExtendedEffect* effect = extendedEffectOf(owner)) effect->endEdit(paramIndex);
}

bool Control::defaultValue(float& value) {
    ExtendedEffect* effect = extendedEffectOf(owner);
    return effect != nullptr && effect->getParameterDefault(paramIndex, &value);
}
