#include "Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>

#include <cstring>
#include <stdexcept>

namespace {

struct Node {
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    operator const LilvNode*() const { return node; }
};

float floatOf(const LilvNode* node) { return node != nullptr ? lilv_node_as_float(node) : 0.0f; }

}  // namespace

Lv2Bundle::Lv2Bundle(const std::string& folder, const std::string& pluginUri) : lilvWorld(lilv_world_new()) {
    const std::string uri = "file://" + folder + "/";
    Node bundleNode(lilv_new_uri(lilvWorld, uri.c_str()));
    lilv_world_load_specifications(lilvWorld);
    lilv_world_load_bundle(lilvWorld, bundleNode);
    Node pluginNode(lilv_new_uri(lilvWorld, pluginUri.c_str()));
    found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), pluginNode);
    if (found == nullptr) throw std::runtime_error(pluginUri + " is not in " + folder);
}

Lv2Bundle::~Lv2Bundle() { lilv_world_free(lilvWorld); }

std::vector<Lv2Bundle::Port> Lv2Bundle::ports() const {
    Node inputClass(lilv_new_uri(lilvWorld, LV2_CORE__InputPort));
    Node audioClass(lilv_new_uri(lilvWorld, LV2_CORE__AudioPort));
    Node controlClass(lilv_new_uri(lilvWorld, LV2_CORE__ControlPort));
    Node atomClass(lilv_new_uri(lilvWorld, LV2_ATOM__AtomPort));
    Node optional(lilv_new_uri(lilvWorld, LV2_CORE__connectionOptional));
    std::vector<Port> described;
    for (std::uint32_t i = 0; i < lilv_plugin_get_num_ports(found); ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(found, i);
        Port p;
        p.symbol = lilv_node_as_string(lilv_port_get_symbol(found, port));
        Node name(lilv_port_get_name(found, port));
        p.name = lilv_node_as_string(name);
        p.input = lilv_port_is_a(found, port, inputClass);
        p.audio = lilv_port_is_a(found, port, audioClass);
        p.control = lilv_port_is_a(found, port, controlClass);
        p.atom = lilv_port_is_a(found, port, atomClass);
        p.optional = lilv_port_has_property(found, port, optional);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(found, port, &def, &min, &max);
        p.defaultValue = floatOf(def);
        p.minimum = floatOf(min);
        p.maximum = floatOf(max);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        described.push_back(p);
    }
    return described;
}

std::vector<Lv2Bundle::Preset> Lv2Bundle::presets() const {
    Node presetClass(lilv_new_uri(lilvWorld, LV2_PRESETS__Preset));
    Node label(lilv_new_uri(lilvWorld, LILV_NS_RDFS "label"));
    Node portKey(lilv_new_uri(lilvWorld, LV2_CORE__port));
    Node symbolKey(lilv_new_uri(lilvWorld, LV2_CORE__symbol));
    Node valueKey(lilv_new_uri(lilvWorld, LV2_PRESETS__value));
    std::vector<Preset> found;
    LilvNodes* related = lilv_plugin_get_related(plugin(), presetClass);
    LILV_FOREACH (nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        lilv_world_load_resource(lilvWorld, preset);
        Preset p;
        p.uri = lilv_node_as_uri(preset);
        Node name(lilv_world_get(lilvWorld, preset, label, nullptr));
        if (name.node != nullptr) p.label = lilv_node_as_string(name);
        LilvNodes* ports = lilv_world_find_nodes(lilvWorld, preset, portKey, nullptr);
        LILV_FOREACH (nodes, j, ports) {
            const LilvNode* port = lilv_nodes_get(ports, j);
            Node symbol(lilv_world_get(lilvWorld, port, symbolKey, nullptr));
            Node value(lilv_world_get(lilvWorld, port, valueKey, nullptr));
            if (symbol.node != nullptr && value.node != nullptr) p.values[lilv_node_as_string(symbol)] = floatOf(value);
        }
        lilv_nodes_free(ports);
        found.push_back(p);
    }
    lilv_nodes_free(related);
    return found;
}

Lv2TestInstance::Lv2TestInstance(const Lv2Bundle& b, double rate, bool mapUrids)
    : bundle(b), mapFeature{LV2_URID__map, map.feature()}, features{mapUrids ? &mapFeature : nullptr, nullptr} {
    instance = lilv_plugin_instantiate(bundle.plugin(), rate, features);
    if (instance == nullptr) return;
    const std::uint32_t count = lilv_plugin_get_num_ports(bundle.plugin());
    controls.assign(count, 0.0f);
    const std::vector<Lv2Bundle::Port> ports = bundle.ports();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (ports[i].control) {
            controls[i] = ports[i].defaultValue;
            lilv_instance_connect_port(instance, i, &controls[i]);
        }
        // Atom ports stay unconnected until a test gives one a sequence.
        if (ports[i].atom) lilv_instance_connect_port(instance, i, nullptr);
    }
    lilv_instance_activate(instance);
}

Lv2TestInstance::~Lv2TestInstance() {
    if (instance == nullptr) return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

std::uint32_t Lv2TestInstance::indexOf(const std::string& symbol) const {
    LilvNode* node = lilv_new_string(bundle.world(), symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(bundle.plugin(), node);
    lilv_node_free(node);
    if (port == nullptr) throw std::runtime_error("no port " + symbol);
    return lilv_port_get_index(bundle.plugin(), port);
}

float& Lv2TestInstance::control(const std::string& symbol) { return controls.at(indexOf(symbol)); }

void Lv2TestInstance::connectTime(const void* sequence) {
    lilv_instance_connect_port(instance, indexOf("time"), const_cast<void*>(sequence));
}

void Lv2TestInstance::run(std::vector<float>& left, std::vector<float>& right, std::size_t start,
                          std::uint32_t frames) {
    lilv_instance_connect_port(instance, indexOf("in_left"), left.data() + start);
    lilv_instance_connect_port(instance, indexOf("in_right"), right.data() + start);
    lilv_instance_connect_port(instance, indexOf("out_left"), left.data() + start);
    lilv_instance_connect_port(instance, indexOf("out_right"), right.data() + start);
    lilv_instance_run(instance, frames);
}

namespace {

LV2_State_Status storeProperty(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                               std::uint32_t type, std::uint32_t /*flags*/) {
    const auto* bytes = static_cast<const unsigned char*>(value);
    static_cast<SavedState*>(handle)->properties[key] = {type, std::vector<unsigned char>(bytes, bytes + size)};
    return LV2_STATE_SUCCESS;
}

const void* retrieveProperty(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                             std::uint32_t* flags) {
    const auto& properties = static_cast<const SavedState*>(handle)->properties;
    const auto found = properties.find(key);
    if (found == properties.end()) return nullptr;
    *size = found->second.bytes.size();
    *type = found->second.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return found->second.bytes.data();
}

}  // namespace

LV2_State_Status Lv2TestInstance::save(SavedState& state) {
    const auto* interface =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (interface == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    return interface->save(lilv_instance_get_handle(instance), storeProperty, &state, 0, nullptr);
}

LV2_State_Status Lv2TestInstance::restore(const SavedState& state) {
    const auto* interface =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (interface == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    return interface->restore(lilv_instance_get_handle(instance), retrieveProperty,
                              const_cast<SavedState*>(&state), 0, nullptr);
}
