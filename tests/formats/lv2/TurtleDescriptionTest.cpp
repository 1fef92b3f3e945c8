// The Turtle writer on a description of its own, written as a bundle and read
// back by the system's LV2 host library: what a host finds is what the
// description says, whatever bytes the program names hold.
#include "Lv2TestHost.h"
#include "TurtleDescription.h"

#include <gtest/gtest.h>

#include <lilv/lilv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Defaults that need every digit to come back as the same single.
constexpr ParameterDescription parameters[] = {
    {"depth", "Depth \"wide\"", 0.1f, ParameterRole::control},
    {"tiny", "Tiny", 1e-07f, ParameterRole::control},
    {"level", "Level", 0.33333334f, ParameterRole::meter},
    {"whole", "Whole", 1.0f, ParameterRole::control},
};

EffectDescription fixture(bool followsTime, EffectKind kind) {
    return {.uri = "urn:fixture:effect",
            .name = "Fixture \\ effect",
            .vendor = "Fixture Works",
            .licenceUri = "urn:fixture:licence",
            .version = 1230,
            .kind = kind,
            .followsTime = followsTime,
            .parameters = parameters,
            .meterValue = nullptr};
}

class TemporaryBundle {
public:
    TemporaryBundle() {
        char pattern[] = "/tmp/turtle-test-XXXXXX";
        folder = mkdtemp(pattern);
    }
    ~TemporaryBundle() { std::filesystem::remove_all(folder); }

    void write(const std::string& file, const std::string& text) const {
        std::ofstream(folder + "/" + file) << text;
    }

    std::string folder;
};

void writeBundle(const TemporaryBundle& bundle, const EffectDescription& description,
                 const std::vector<ProgramPreset>& presets) {
    bundle.write("manifest.ttl", manifestTurtle(description, "fixture.so", "plugin.ttl", "presets.ttl", presets, true));
    bundle.write("plugin.ttl", pluginTurtle(description));
    if (!presets.empty()) bundle.write("presets.ttl", presetsTurtle(description, presets));
}

bool hasType(const Lv2Bundle& bundle, const char* type) {
    // The host library reads a plug-in's own file when first asked about it.
    lilv_plugin_get_num_ports(bundle.plugin());
    LilvWorld* world = bundle.world();
    LilvNode* rdfType = lilv_new_uri(world, LILV_NS_RDF "type");
    LilvNode* wanted = lilv_new_uri(world, type);
    const bool found = lilv_world_ask(world, lilv_plugin_get_uri(bundle.plugin()), rdfType, wanted);
    lilv_node_free(rdfType);
    lilv_node_free(wanted);
    return found;
}

}  // namespace

TEST(TurtleDescription, AHostFindsEachParameterAsThePortTheDescriptionSays) {
    for (const bool followsTime : {false, true}) {
        SCOPED_TRACE(followsTime ? "with time" : "without time");
        const TemporaryBundle folder;
        writeBundle(folder, fixture(followsTime, EffectKind::dynamics), {});
        const Lv2Bundle bundle(folder.folder, "urn:fixture:effect");
        const std::vector<Lv2Bundle::Port> ports = bundle.ports();
        ASSERT_EQ(ports.size(), 4 + std::size(parameters) + (followsTime ? 1 : 0));
        for (std::size_t i = 0; i < std::size(parameters); ++i) {
            const Lv2Bundle::Port& port = ports[4 + i];
            SCOPED_TRACE(parameters[i].symbol);
            EXPECT_EQ(port.symbol, parameters[i].symbol);
            EXPECT_EQ(port.name, parameters[i].name);
            EXPECT_EQ(port.defaultValue, parameters[i].defaultValue);
            EXPECT_TRUE(port.control);
            EXPECT_EQ(port.input, parameters[i].role == ParameterRole::control);
        }
        EXPECT_EQ(ports.back().atom, followsTime);

        LilvNode* name = lilv_plugin_get_name(bundle.plugin());
        EXPECT_STREQ(lilv_node_as_string(name), "Fixture \\ effect");
        lilv_node_free(name);
        EXPECT_TRUE(hasType(bundle, LV2_CORE_PREFIX "LimiterPlugin"));
    }
}

TEST(TurtleDescription, EachKindIsTheClassHostsSortItUnder) {
    const TemporaryBundle folder;
    writeBundle(folder, fixture(false, EffectKind::modulation), {});
    const Lv2Bundle bundle(folder.folder, "urn:fixture:effect");
    EXPECT_TRUE(hasType(bundle, LV2_CORE_PREFIX "FlangerPlugin"));
    EXPECT_TRUE(hasType(bundle, LV2_CORE_PREFIX "PhaserPlugin"));
    EXPECT_FALSE(hasType(bundle, LV2_CORE_PREFIX "LimiterPlugin"));
}

TEST(TurtleDescription, ProgramsArePresetsWithTheirNamesAndValuesAndUrisOfTheirOwn) {
    const std::vector<ProgramPreset> presets = {
        {"Same", {0.5f, 0.25f, 0.75f, 0.125f}},
        {"Same", {1.0f, 0.0f, 0.0f, 1e-30f}},
        {"Quote \" and back\\slash", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"Bytes \x01\x7f\xe9", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"", {std::nanf(""), 0.5f, 0.5f, 0.5f}},
    };
    const TemporaryBundle folder;
    writeBundle(folder, fixture(false, EffectKind::modulation), presets);
    const Lv2Bundle bundle(folder.folder, "urn:fixture:effect");
    const std::vector<Lv2Bundle::Preset> found = bundle.presets();
    ASSERT_EQ(found.size(), presets.size());
    for (std::size_t program = 0; program < presets.size(); ++program) {
        const std::string uri = presetUri(fixture(false, EffectKind::modulation), program);
        const auto preset = std::find_if(found.begin(), found.end(), [&](const auto& p) { return p.uri == uri; });
        ASSERT_NE(preset, found.end()) << uri;
        SCOPED_TRACE(uri);
        // Bytes outside printable ASCII come back as the characters of their values.
        std::string expectedLabel;
        for (const char c : presets[program].name) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                expectedLabel += c;
            } else {
                expectedLabel += static_cast<char>(0xc0 | (byte >> 6));
                expectedLabel += static_cast<char>(0x80 | (byte & 0x3f));
            }
        }
        EXPECT_EQ(preset->label, expectedLabel);
        // Only knobs have values in a preset, and only values that are numbers.
        for (std::size_t i = 0; i < std::size(parameters); ++i) {
            const float value = presets[program].values[i];
            const bool written = parameters[i].role == ParameterRole::control && !std::isnan(value);
            ASSERT_EQ(preset->values.contains(parameters[i].symbol), written) << parameters[i].symbol;
            if (written) {
                EXPECT_EQ(preset->values.at(parameters[i].symbol), value);
            }
        }
    }
}
