// Where the probe has no windows of its own to open: a size, and no open.
#include "ProbeEditor.h"

namespace {

class ProbeEditor : public EditorBase {
public:
    using EditorBase::EditorBase;
    bool getRect(ERect** out) override {
        *out = &rect;
        return true;
    }

private:
    ERect rect{0, 0, 120, 300};
};

}  // namespace

EditorBase* createProbeEditor(EffectBase* effect, bool, std::function<void(const std::string&)>) {
    return new ProbeEditor(effect);
}
