// The module info file of a bundle (Contents/Resources/moduleinfo.json): what
// a host may read instead of loading the binary. Written as plain JSON, which
// every host's parser accepts, with the same class ids the factory answers.
#pragma once

#include "ReplacementClassId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vst3 {

struct ModuleDescription {
    std::string bundleName;      ///< the bundle's and the binary's name, e.g. "Swirl"
    std::string version;         ///< e.g. "1.0.0"
    std::string vendor;
    std::string url;
    std::string email;
    std::int32_t vst2UniqueId;
    std::string effectName;      ///< the name the VST 2 build answers; also the classes' name
    std::string subcategories;   ///< '|'-separated, e.g. "Fx|Modulation"
    bool separateController;     ///< list a controller class beside the component
};

/// Text as a JSON string literal, quotes included.
inline std::string jsonString(std::string_view text) {
    constexpr char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

namespace module_info_detail {

inline std::string subcategoryArray(std::string_view subcategories) {
    std::string array = "[";
    std::size_t start = 0;
    while (start <= subcategories.size()) {
        std::size_t bar = subcategories.find('|', start);
        if (bar == std::string_view::npos) bar = subcategories.size();
        if (array.size() > 1) array += ", ";
        array += jsonString(subcategories.substr(start, bar - start));
        start = bar + 1;
    }
    return array + "]";
}

inline std::string classEntry(const ModuleDescription& module, ClassRole role) {
    const bool component = role == ClassRole::component;
    const Uid cid = replacementClassId(module.vst2UniqueId, module.effectName, role);
    std::string entry = "    {\n";
    entry += "      \"CID\": " + jsonString(uidHexDigits(cid)) + ",\n";
    entry += "      \"Category\": " +
             jsonString(component ? "Audio Module Class" : "Component Controller Class") + ",\n";
    entry += "      \"Name\": " + jsonString(module.effectName) + ",\n";
    entry += "      \"Vendor\": " + jsonString(module.vendor) + ",\n";
    entry += "      \"Version\": " + jsonString(module.version) + ",\n";
    entry += "      \"SDKVersion\": \"VST 3.7\",\n";
    entry += "      \"Sub Categories\": " + (component ? subcategoryArray(module.subcategories) : "[]") + ",\n";
    entry += "      \"Class Flags\": 0,\n";
    entry += "      \"Cardinality\": 2147483647,\n";
    entry += "      \"Snapshots\": []\n";
    return entry + "    }";
}

}  // namespace module_info_detail

inline std::string moduleInfoJson(const ModuleDescription& module) {
    using namespace module_info_detail;
    std::string json = "{\n";
    json += "  \"Name\": " + jsonString(module.bundleName) + ",\n";
    json += "  \"Version\": " + jsonString(module.version) + ",\n";
    json += "  \"Factory Info\": {\n";
    json += "    \"Vendor\": " + jsonString(module.vendor) + ",\n";
    json += "    \"URL\": " + jsonString(module.url) + ",\n";
    json += "    \"E-Mail\": " + jsonString(module.email) + ",\n";
    json += "    \"Flags\": {\n";
    json += "      \"Unicode\": true,\n";
    json += "      \"Classes Discardable\": false,\n";
    json += "      \"Component Non Discardable\": false\n";
    json += "    }\n";
    json += "  },\n";
    json += "  \"Classes\": [\n";
    json += classEntry(module, ClassRole::component);
    if (module.separateController) json += ",\n" + classEntry(module, ClassRole::controller);
    json += "\n  ]\n";
    return json + "}\n";
}

}  // namespace vst3
