// The two plug-ins as the VST 3 tests meet them: where each build lies, the
// identity a host must see, and settings under which the effect audibly works.
#pragma once

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

struct PluginCase {
    const char* name;
    const char* vst3Binary;
    const char* vst2Library;
    /// The class id as 32 hexadecimal digits, worked out by hand from the
    /// replacement guideline: "VST", the unique id, the lower-case name.
    const char* classId;
    const char* subcategories;
    std::int32_t uniqueId;
    std::int32_t parameterCount;
    std::int32_t programCount;
    /// The one read-only meter's id, or -1.
    std::int32_t meterId;
    std::vector<std::pair<std::int32_t, float>> settings;
};

inline void PrintTo(const PluginCase& plugin, std::ostream* out) { *out << plugin.name; }

inline const std::vector<PluginCase>& pluginCases() {
    static const std::vector<PluginCase> cases{
        {"Swirl", SWIRL_VST3, SWIRL_VST2, "56535456545553756D6265722D737769", "Fx|Modulation",
         0x56545553, 8, 8, -1,
         // Both stages run and the steps are short, so a wrong boundary or
         // time shows within a block.
         {{2, 0.7f}, {3, 0.8f}, {4, 0.0f}, {5, 0.6f}, {6, 0.9f}, {7, 1.0f}}},
        {"Warden", WARDEN_VST3, WARDEN_VST2, "56535456544C49737465726E20776172", "Fx|Dynamics",
         0x56544C49, 4, 1, 3,
         // A low threshold and quick times, so the gain moves all the time.
         {{0, 0.1f}, {1, 0.0f}, {2, 0.05f}}},
    };
    return cases;
}
