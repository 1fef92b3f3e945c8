// A small host on the system's LV2 host library: it loads a built bundle,
// finds the plug-in and its presets, and runs an instance block by block.
#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/state/state.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One loaded bundle and its plug-in.
class Lv2Bundle {
public:
    Lv2Bundle(const std::string& folder, const std::string& pluginUri);
    ~Lv2Bundle();
    Lv2Bundle(const Lv2Bundle&) = delete;
    Lv2Bundle& operator=(const Lv2Bundle&) = delete;

    const LilvPlugin* plugin() const { return found; }
    LilvWorld* world() const { return lilvWorld; }

    struct Port {
        std::string symbol, name;
        bool input = false, audio = false, control = false, atom = false, optional = false;
        float defaultValue = 0.0f, minimum = 0.0f, maximum = 0.0f;
    };
    std::vector<Port> ports() const;

    struct Preset {
        std::string uri, label;
        std::map<std::string, float> values;
    };
    std::vector<Preset> presets() const;

private:
    LilvWorld* lilvWorld;
    const LilvPlugin* found = nullptr;
};

/// A saved state: each property's type and bytes by key URI.
struct SavedState {
    struct Property {
        std::uint32_t type;
        std::vector<unsigned char> bytes;
    };
    std::map<LV2_URID, Property> properties;
};

/// One instance with its ports connected to buffers of its own.
class Lv2TestInstance {
public:
    /// With `mapUrids` false the host offers no feature at all.
    Lv2TestInstance(const Lv2Bundle& bundle, double rate, bool mapUrids = true);
    ~Lv2TestInstance();
    Lv2TestInstance(const Lv2TestInstance&) = delete;
    Lv2TestInstance& operator=(const Lv2TestInstance&) = delete;

    bool created() const { return instance != nullptr; }
    UridMap& urids() { return map; }

    /// The control port of `symbol`; the value is read at the next run.
    float& control(const std::string& symbol);
    /// The time port's buffer, empty until written; null leaves it unconnected.
    void connectTime(const void* sequence);
    /// Runs one block in place over the two buffers' [start, start + frames).
    void run(std::vector<float>& left, std::vector<float>& right, std::size_t start, std::uint32_t frames);

    LV2_State_Status save(SavedState& state);
    LV2_State_Status restore(const SavedState& state);

private:
    std::uint32_t indexOf(const std::string& symbol) const;

    const Lv2Bundle& bundle;
    UridMap map;
    LV2_Feature mapFeature;
    const LV2_Feature* features[2];
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<float> scratch;
};
