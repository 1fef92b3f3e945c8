#include "Control.h"

#include "ExtendedEffect.h"
#include "PanelEditor.h"

#include <utility>

namespace {

// The edit brackets and the parameter defaults are services of ExtendedEffect,
// from which every plug-in derives; the editor itself only knows EffectBase.
ExtendedEffect* extendedEffectOf(PanelEditor* owner) {
    if (owner == nullptr) return nullptr;
    return dynamic_cast<ExtendedEffect*>(owner->getEffect());
}

// The control whose notification is under way on this thread. Per thread,
// because a host may push its own change of the same parameter from another
// thread meanwhile, and that one must reach the control.
thread_local const Control* notifyingControl = nullptr;

/// Marks a control as notifying on this thread for the scope's lifetime.
class NotifyingScope {
public:
    explicit NotifyingScope(const Control* control) : outer(std::exchange(notifyingControl, control)) {}
    ~NotifyingScope() { notifyingControl = outer; }
    NotifyingScope(const NotifyingScope&) = delete;
    NotifyingScope& operator=(const NotifyingScope&) = delete;

private:
    const Control* outer;
};

}  // namespace

bool Control::isNotifying() const { return notifyingControl == this; }

void Control::notifyEffect() {
    if (owner == nullptr) return;
    EffectBase* effect = owner->getEffect();
    if (effect == nullptr) return;
    const NotifyingScope scope(this);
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
