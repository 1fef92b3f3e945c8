// The plug-in binary's second entry point: the effect's own editor inside the
// window the host gives, reached through the plug-in instance itself. The
// editor changes the effect directly, as it does in every format; each
// gesture reaches the host as the ports' new values, bracketed by the host's
// touch feature when it offers one.
#include "EditListener.h"
#include "EffectBase.h"
#include "HostedEffect.h"
#include "Lv2Features.h"
#include "Lv2Instance.h"
#include "Lv2Ports.h"
#include "Lv2Urids.h"
#include "PanelEditor.h"

#include <vtplatform/EmbeddedWindow.h>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The port protocol of plain float values.
constexpr std::uint32_t floatProtocol = 0;

class Lv2Ui final : public EditListener {
public:
    Lv2Ui(Lv2Instance& plugin, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : plugin(plugin), write(write), controller(controller), touch(touch) {}

    /// Opens the editor in `parent` and tells the host its size.
    bool open(void* parent, const LV2UI_Resize* resize) {
        HostedEffect& effect = plugin.hosted();
        ERect* rect = nullptr;
        effect.dispatch(effEditGetRect, 0, 0, &rect);
        if (rect != nullptr && resize != nullptr)
            resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
        effect.setEditListener(this);
        if (effect.dispatch(effEditOpen, 0, 0, parent) != 0) {
            panelWindow = openedPanelWindow(effect);
            return true;
        }
        effect.setEditListener(nullptr);
        return false;
    }

    /// Closes the editor first: a gesture it ends still reaches the host.
    ~Lv2Ui() override {
        plugin.hosted().dispatch(effEditClose);
        plugin.hosted().setEditListener(nullptr);
    }

    void portChanged(std::uint32_t port, float value) {
        const std::uint32_t first = lv2ports::parameterPort(0);
        if (port < first || port >= lv2ports::parameterPort(plugin.described().parameters.size())) return;
        const std::size_t index = port - first;
        // The meter is the effect's to show.
        if (plugin.described().parameters[index].role != ParameterRole::control) return;
        plugin.hosted().setParameter(static_cast<std::int32_t>(index), value);
    }

    void idle() { plugin.hosted().dispatch(effEditIdle); }

    /// The display's id of the panel's own window; 0 when it has none.
    unsigned long shownWindow() const { return panelWindow; }

    void parameterEdited(std::int32_t index, float value) override {
        write(controller, portOf(index), sizeof value, floatProtocol, &value);
    }
    void editBegun(std::int32_t index) override {
        if (touch != nullptr) touch->touch(touch->handle, portOf(index), true);
    }
    void editEnded(std::int32_t index) override {
        if (touch != nullptr) touch->touch(touch->handle, portOf(index), false);
    }

private:
    static unsigned long openedPanelWindow(const HostedEffect& effect) {
        auto* owner = static_cast<EffectBase*>(effect.record()->object);
        auto* panel = dynamic_cast<PanelEditor*>(owner->getEditor());
        return panel != nullptr ? vtplatform::embeddedWindowId(panel->shownWindow()) : 0;
    }

    static std::uint32_t portOf(std::int32_t index) { return lv2ports::parameterPort(static_cast<std::size_t>(index)); }

    Lv2Instance& plugin;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    unsigned long panelWindow = 0;
};

Lv2Ui* uiOf(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* /*pluginUri*/,
                         const char* /*bundlePath*/, LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const LV2_Feature* instance = findFeature(features, LV2_INSTANCE_ACCESS_URI);
    const LV2_Feature* parent = findFeature(features, LV2_UI__parent);
    if (instance == nullptr || instance->data == nullptr || parent == nullptr || write == nullptr) return nullptr;
    try {
        auto* plugin = static_cast<Lv2Instance*>(instance->data);
        auto* ui = new Lv2Ui(*plugin, write, controller, featureData<LV2UI_Touch>(features, LV2_UI__touch));
        if (!ui->open(parent->data, featureData<LV2UI_Resize>(features, LV2_UI__resize))) {
            delete ui;
            return nullptr;
        }
        // Hosts size and place the window they are given here around it, so it
        // is the panel's own; the host's window stands in should the panel's
        // have no id.
        if (widget != nullptr)
            *widget = ui->shownWindow() != 0 ? reinterpret_cast<LV2UI_Widget>(ui->shownWindow()) : parent->data;
        return ui;
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete uiOf(handle); }

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
               const void* buffer) {
    if (protocol != floatProtocol || size != sizeof(float) || buffer == nullptr) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    uiOf(handle)->portChanged(port, value);
}

int idle(LV2UI_Handle handle) {
    uiOf(handle)->idle();
    return 0;
}

const LV2UI_Idle_Interface idleInterface{idle};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    return nullptr;
}

const std::string uiUri = editorUri(effectDescription().uri);

const LV2UI_Descriptor descriptor{uiUri.c_str(), instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
