// Both bundles as an LV2 host meets them: the ports and presets it finds
// match the plug-ins' tables, and every render, state and transport matches
// the plug-in's library of the other format driven the same way. Each test
// renders both libraries alike, so their step generators stay in step.
#include "AtomSequence.h"
#include "Lv2TestHost.h"
#include "SwirlParameters.h"
#include "TestSignals.h"
#include "Vst2Reference.h"
#include "WardenParameters.h"

#include <gtest/gtest.h>

#include <lv2/state/state.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

namespace {

constexpr double rate = 44100.0;
// Block lengths a host might choose, odd ones among them.
const std::vector<std::uint32_t> blocks = {512, 100, 1, 700, 333, 2000};

struct TableEntry {
    std::string symbol;
    float defaultValue;
    bool meter;
};

struct PluginCase {
    const char* name;
    const char* bundle;
    const char* uri;
    const char* vst2;
    std::vector<TableEntry> table;
    /// Parameter index and value, away from the defaults.
    std::vector<std::pair<std::int32_t, float>> settings;
    bool followsTime;
};

std::vector<TableEntry> swirlTable() {
    std::vector<TableEntry> table;
    for (const swirl::ParameterInfo& info : swirl::parameters) table.push_back({info.name, info.defaultValue, false});
    return table;
}

std::vector<TableEntry> wardenTable() {
    std::vector<TableEntry> table;
    for (std::int32_t i = 0; i < warden::meter; ++i)
        table.push_back({warden::parameters[i].name, warden::parameters[i].defaultValue, false});
    table.push_back({"meter", warden::parameters[warden::meter].defaultValue, true});
    return table;
}

const PluginCase swirlCase{"Swirl",
                           SWIRL_BUNDLE,
                           "urn:velmora-tonal-works:swirl",
                           SWIRL_LIBRARY,
                           swirlTable(),
                           {{swirl::flangerLevel, 0.7f},
                            {swirl::flangerDepth, 0.8f},
                            {swirl::flangerTime, 0.0f},
                            {swirl::flangerFeedback, 0.4f},
                            {swirl::phaserLevel, 0.6f},
                            {swirl::phaserDepth, 0.9f},
                            {swirl::phaserTime, 1.0f}},
                           true};
const PluginCase wardenCase{"Warden",
                            WARDEN_BUNDLE,
                            "urn:velmora-tonal-works:warden",
                            WARDEN_LIBRARY,
                            wardenTable(),
                            {{warden::threshold, 0.2f}, {warden::attack, 0.05f}, {warden::release, 0.3f}},
                            false};
const PluginCase* const bothPlugins[] = {&swirlCase, &wardenCase};

struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo&) const = default;
};

Stereo loudInput() {
    std::size_t length = 0;
    for (std::uint32_t block : blocks) length += block;
    return {noise(length, 5u, 0.9f), noise(length, 9u, 0.9f)};
}

// A transport a host reports from a block's time stamp on.
struct Relocation {
    std::size_t block;
    std::uint32_t stamp;
    double frame;
    double tempo;
    bool playing;
};

struct Render {
    Stereo lv2, vst2;
};

// Renders the input through both formats at the case's settings, in the
// same blocks, with the same transport; `writeTime` may write each block's
// time input in place of the relocations, which the other format still gets.
Render renderBoth(const PluginCase& plugin, const std::vector<Relocation>& relocations,
                  const std::function<void(std::size_t, AtomSequence&)>& writeTime = nullptr,
                  bool offerFeatures = true) {
    Render render{loudInput(), loudInput()};

    Vst2Reference reference(plugin.vst2, rate);
    for (const auto& [index, value] : plugin.settings) reference.set(index, value);
    std::optional<Relocation> now;
    std::size_t start = 0;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        std::size_t done = start;
        const auto processUntil = [&](std::size_t end) {
            if (end <= done) return;
            reference.time = (now ? std::optional(hostTime(now->frame, rate, now->tempo, now->playing))
                                  : std::nullopt);
            reference.process(render.vst2.left, render.vst2.right, done, end);
            if (now && now->playing) now->frame += static_cast<double>(end - done);
            done = end;
        };
        for (const Relocation& relocation : relocations) {
            if (relocation.block != block) continue;
            processUntil(start + relocation.stamp);
            now = relocation;
        }
        processUntil(start + blocks[block]);
        start += blocks[block];
    }

    const Lv2Bundle bundle(plugin.bundle, plugin.uri);
    Lv2TestInstance instance(bundle, rate, offerFeatures);
    EXPECT_TRUE(instance.created());
    if (!instance.created()) return render;
    for (const auto& [index, value] : plugin.settings) instance.control(plugin.table[index].symbol) = value;
    AtomSequence time(instance.urids(), 1 << 16);
    if (plugin.followsTime) instance.connectTime(time.sequence());
    start = 0;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        time.clear();
        if (writeTime) {
            writeTime(block, time);
        } else {
            for (const Relocation& r : relocations)
                if (r.block == block) time.addPosition(r.stamp, positionFields(r.frame, r.tempo, r.playing));
        }
        instance.run(render.lv2.left, render.lv2.right, start, blocks[block]);
        start += blocks[block];
    }
    return render;
}

}  // namespace

TEST(Lv2Bundles, PortsFollowThePluginsTables) {
    for (const PluginCase* plugin : bothPlugins) {
        SCOPED_TRACE(plugin->name);
        const Lv2Bundle bundle(plugin->bundle, plugin->uri);
        const std::vector<Lv2Bundle::Port> ports = bundle.ports();
        ASSERT_EQ(ports.size(), 4 + plugin->table.size() + (plugin->followsTime ? 1 : 0));
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(ports[i].audio);
            EXPECT_EQ(ports[i].input, i < 2);
        }
        for (std::size_t i = 0; i < plugin->table.size(); ++i) {
            const Lv2Bundle::Port& port = ports[4 + i];
            const TableEntry& entry = plugin->table[i];
            SCOPED_TRACE(entry.symbol);
            EXPECT_TRUE(port.control);
            EXPECT_EQ(port.symbol, entry.symbol);
            EXPECT_EQ(port.input, !entry.meter);
            EXPECT_EQ(port.defaultValue, entry.defaultValue);
            EXPECT_EQ(port.minimum, 0.0f);
            EXPECT_EQ(port.maximum, 1.0f);
        }
        if (plugin->followsTime) {
            EXPECT_TRUE(ports.back().atom);
            EXPECT_TRUE(ports.back().input);
            EXPECT_TRUE(ports.back().optional);
            EXPECT_EQ(ports.back().symbol, "time");
        }
    }
}

TEST(Lv2Bundles, SwirlsProgramsArePresetsEachWithItsOwnUri) {
    const Lv2Bundle bundle(swirlCase.bundle, swirlCase.uri);
    const std::vector<Lv2Bundle::Preset> presets = bundle.presets();
    Vst2Reference reference(swirlCase.vst2, rate);
    const auto programs = reference.dispatch(effGetProgram) >= 0 ? 8u : 0u;
    ASSERT_EQ(presets.size(), programs);
    std::set<std::string> uris;
    for (const Lv2Bundle::Preset& preset : presets) uris.insert(preset.uri);
    EXPECT_EQ(uris.size(), presets.size());

    // The host lists presets by URI; each URI ends in its program's number.
    for (const Lv2Bundle::Preset& preset : presets) {
        const std::int32_t program = std::stoi(preset.uri.substr(preset.uri.rfind('-') + 1)) - 1;
        SCOPED_TRACE(preset.uri);
        char name[32] = {};
        reference.dispatch(effGetProgramNameIndexed, program, 0, name);
        EXPECT_EQ(preset.label, name);
        reference.dispatch(effSetProgram, 0, program);
        ASSERT_EQ(preset.values.size(), swirlCase.table.size());
        for (std::size_t i = 0; i < swirlCase.table.size(); ++i)
            EXPECT_EQ(preset.values.at(swirlCase.table[i].symbol), reference.get(static_cast<std::int32_t>(i)));
    }
    const Lv2Bundle warden(wardenCase.bundle, wardenCase.uri);
    EXPECT_TRUE(warden.presets().empty());
}

TEST(Lv2Bundles, RendersEqualTheOtherFormatWithoutTime) {
    for (const PluginCase* plugin : bothPlugins) {
        SCOPED_TRACE(plugin->name);
        const Render render = renderBoth(*plugin, {});
        EXPECT_TRUE(render.lv2 == render.vst2);
        EXPECT_FALSE(render.lv2 == loudInput());
    }
}

TEST(Lv2Bundles, SwirlFollowsTheHostsPositionAsTheOtherFormatFollowsItsTimeRecord) {
    struct Case {
        const char* what;
        std::vector<Relocation> relocations;
    };
    const std::vector<Case> cases = {
        {"playing from a position", {{0, 0, 88200.0, 120.0, true}}},
        {"stopped", {{0, 0, 1000.0, 100.0, false}}},
        {"relocated mid-block", {{0, 0, 0.0, 120.0, true}, {3, 251, 500000.0, 97.0, true}}},
        {"started mid-block", {{1, 37, 4410.0, 140.0, true}}},
        {"tempo changes mid-block", {{0, 0, 0.0, 120.0, true}, {5, 1500, 3146.0 + 1500.0, 60.0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Render render = renderBoth(swirlCase, c.relocations);
        EXPECT_TRUE(render.lv2 == render.vst2);
    }
}

TEST(Lv2Bundles, WithoutAnyHostFeatureThePluginRunsAndHasNoTempo) {
    const Render render = renderBoth(swirlCase, {}, [](std::size_t block, AtomSequence& time) {
        if (block == 0) time.addPosition(0, positionFields(0.0, 120.0, true));
    }, false);
    EXPECT_TRUE(render.lv2 == render.vst2);

    const Lv2Bundle bundle(wardenCase.bundle, wardenCase.uri);
    Lv2TestInstance instance(bundle, rate, false);
    SavedState state;
    EXPECT_EQ(instance.save(state), LV2_STATE_ERR_NO_FEATURE);
}

TEST(Lv2Bundles, WardensMeterIsWrittenEveryBlock) {
    const Lv2Bundle bundle(wardenCase.bundle, wardenCase.uri);
    Lv2TestInstance instance(bundle, rate);
    Stereo audio = loudInput();
    instance.control("Thresh") = 0.1f;
    std::vector<float> meters;
    std::size_t start = 0;
    for (std::uint32_t block : blocks) {
        instance.control("meter") = std::nanf("");
        instance.run(audio.left, audio.right, start, block);
        meters.push_back(instance.control("meter"));
        start += block;
    }
    for (float gain : meters) {
        EXPECT_TRUE(gain >= 0.0f && gain <= 1.0f) << gain;
    }
    // A loud signal under a low threshold is held down.
    EXPECT_LT(meters.back(), 0.5f);
    EXPECT_NE(meters.front(), meters.back());
}

namespace {

std::string stateKey(const PluginCase& plugin, const char* property) {
    return std::string(plugin.uri) + "#" + property;
}

// A state as another host would hand it back: the same URIs under the
// numbers of that host's map.
SavedState translated(const SavedState& state, const UridMap& from, UridMap& to) {
    SavedState moved;
    for (const auto& [key, property] : state.properties)
        moved.properties[to.map(from.unmap(key))] = {to.map(from.unmap(property.type)), property.bytes};
    return moved;
}

SavedState stateAfterSettings(const PluginCase& plugin, Lv2TestInstance& instance) {
    for (const auto& [index, value] : plugin.settings) instance.control(plugin.table[index].symbol) = value;
    // Ports are read when a block runs.
    std::vector<float> left(1), right(1);
    instance.run(left, right, 0, 0);
    SavedState state;
    EXPECT_EQ(instance.save(state), LV2_STATE_SUCCESS);
    return state;
}

std::vector<unsigned char> integerBytes(std::int32_t value) {
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

}  // namespace

TEST(Lv2Bundles, StateIsTheOtherFormatsChunkAndRoundTripsByteForByte) {
    for (const PluginCase* plugin : bothPlugins) {
        SCOPED_TRACE(plugin->name);
        const Lv2Bundle bundle(plugin->bundle, plugin->uri);
        Lv2TestInstance saved(bundle, rate);
        SavedState state = stateAfterSettings(*plugin, saved);
        Vst2Reference reference(plugin->vst2, rate);
        for (const auto& [index, value] : plugin->settings) reference.set(index, value);

        UridMap& urids = saved.urids();
        const LV2_URID chunkKey = urids.map(stateKey(*plugin, "chunk"));
        ASSERT_TRUE(state.properties.contains(chunkKey));
        EXPECT_EQ(state.properties[chunkKey].type, urids.map(LV2_ATOM__Chunk));
        EXPECT_EQ(state.properties[chunkKey].bytes, reference.chunk());
        // Swirl's current program travels beside its bank.
        const LV2_URID programKey = urids.map(stateKey(*plugin, "program"));
        EXPECT_EQ(state.properties.contains(programKey), plugin == &swirlCase);
        if (state.properties.contains(programKey)) state.properties[programKey].bytes = integerBytes(5);

        // The restoring host numbers URIs in an order of its own.
        Lv2TestInstance restored(bundle, rate);
        restored.urids().map("urn:another-host:first");
        ASSERT_EQ(restored.restore(translated(state, urids, restored.urids())), LV2_STATE_SUCCESS);
        SavedState again;
        ASSERT_EQ(restored.save(again), LV2_STATE_SUCCESS);
        const SavedState back = translated(again, restored.urids(), urids);
        ASSERT_EQ(back.properties.size(), state.properties.size());
        for (const auto& [key, property] : state.properties) {
            SCOPED_TRACE(urids.unmap(key));
            ASSERT_TRUE(back.properties.contains(key));
            EXPECT_EQ(back.properties.at(key).type, property.type);
            EXPECT_EQ(back.properties.at(key).bytes, property.bytes);
        }
    }
}

namespace {

std::vector<unsigned char> chunkOf(SavedState& state, const PluginCase& plugin, UridMap& urids) {
    return state.properties[urids.map(stateKey(plugin, "chunk"))].bytes;
}

std::vector<unsigned char> referenceChunkAtSettings(const PluginCase& plugin) {
    Vst2Reference reference(plugin.vst2, rate);
    for (const auto& [index, value] : plugin.settings) reference.set(index, value);
    return reference.chunk();
}

void writeSettings(const PluginCase& plugin, Lv2TestInstance& instance) {
    for (const auto& [index, value] : plugin.settings) instance.control(plugin.table[index].symbol) = value;
}

}  // namespace

// A host may save between blocks, right after it wrote the ports: from a
// script, or with its engine about to stop.
TEST(Lv2Bundles, AStateSavedBeforeTheNextBlockHoldsTheValuesTheHostWrote) {
    for (const PluginCase* plugin : bothPlugins) {
        SCOPED_TRACE(plugin->name);
        const Lv2Bundle bundle(plugin->bundle, plugin->uri);
        Lv2TestInstance instance(bundle, rate);
        std::vector<float> left(1), right(1);
        instance.run(left, right, 0, 0);
        writeSettings(*plugin, instance);
        SavedState state;
        ASSERT_EQ(instance.save(state), LV2_STATE_SUCCESS);
        EXPECT_EQ(chunkOf(state, *plugin, instance.urids()), referenceChunkAtSettings(*plugin));
    }
}

// A host restores its own port values beside the state, and they may be newer
// than the chunk (saved before a block took them): the next block takes the
// ports whichever came first.
TEST(Lv2Bundles, AfterARestoreTheNextBlockTakesThePortsTheHostHolds) {
    struct Case {
        const char* what;
        bool portsBeforeRestore;
    };
    const Case cases[] = {{"ports written and taken before the restore", true},
                          {"ports written after the restore", false}};
    for (const PluginCase* plugin : bothPlugins) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plugin->name) + ", " + c.what);
            const Lv2Bundle bundle(plugin->bundle, plugin->uri);
            Lv2TestInstance older(bundle, rate);
            std::vector<float> left(64, 0.25f), right(64, -0.25f);
            older.run(left, right, 0, 64);
            SavedState atDefaults;
            ASSERT_EQ(older.save(atDefaults), LV2_STATE_SUCCESS);

            Lv2TestInstance restored(bundle, rate);
            if (c.portsBeforeRestore) {
                writeSettings(*plugin, restored);
                restored.run(left, right, 0, 64);
            }
            ASSERT_EQ(restored.restore(translated(atDefaults, older.urids(), restored.urids())), LV2_STATE_SUCCESS);
            if (!c.portsBeforeRestore) writeSettings(*plugin, restored);
            restored.run(left, right, 0, 64);
            SavedState state;
            ASSERT_EQ(restored.save(state), LV2_STATE_SUCCESS);
            EXPECT_EQ(chunkOf(state, *plugin, restored.urids()), referenceChunkAtSettings(*plugin));
        }
    }
}

TEST(Lv2Bundles, AStateThatIsNotOursWhollyIsRefusedAndChangesNothing) {
    using Damage = std::function<void(SavedState&, UridMap&, const PluginCase&)>;
    const auto property = [](UridMap& urids, const PluginCase& plugin, const char* name) {
        return urids.map(stateKey(plugin, name));
    };
    struct Case {
        const char* what;
        bool swirlOnly;
        Damage damage;
    };
    const std::vector<Case> cases = {
        {"no version", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties.erase(property(u, p, "stateVersion"));
         }},
        {"a newer version", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "stateVersion")].bytes = integerBytes(2);
         }},
        {"a version of another type", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "stateVersion")].type = u.map(LV2_ATOM__Float);
         }},
        {"a version of another size", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "stateVersion")].bytes.push_back(0);
         }},
        {"no chunk", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties.erase(property(u, p, "chunk"));
         }},
        {"a chunk of another type", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "chunk")].type = u.map(LV2_ATOM__String);
         }},
        {"a chunk a byte short", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "chunk")].bytes.pop_back();
         }},
        {"a chunk a byte long", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "chunk")].bytes.push_back(0);
         }},
        {"an empty chunk", false, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "chunk")].bytes.clear();
         }},
        {"a program past the bank", true, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "program")].bytes = integerBytes(8);
         }},
        {"a negative program", true, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "program")].bytes = integerBytes(-1);
         }},
        {"a program of another type", true, [&](SavedState& s, UridMap& u, const PluginCase& p) {
             s.properties[property(u, p, "program")].type = u.map(LV2_ATOM__Long);
         }},
    };
    for (const PluginCase* plugin : bothPlugins) {
        const Lv2Bundle bundle(plugin->bundle, plugin->uri);
        // A state that differs from the instance's in every value.
        Lv2TestInstance source(bundle, rate);
        const SavedState other = stateAfterSettings(*plugin, source);
        for (const Case& c : cases) {
            if (c.swirlOnly && plugin != &swirlCase) continue;
            SCOPED_TRACE(std::string(plugin->name) + ": " + c.what);
            Lv2TestInstance instance(bundle, rate);
            SavedState before;
            ASSERT_EQ(instance.save(before), LV2_STATE_SUCCESS);
            SavedState damaged = translated(other, source.urids(), instance.urids());
            c.damage(damaged, instance.urids(), *plugin);
            EXPECT_NE(instance.restore(damaged), LV2_STATE_SUCCESS);
            SavedState after;
            ASSERT_EQ(instance.save(after), LV2_STATE_SUCCESS);
            for (const auto& [key, property] : before.properties) EXPECT_EQ(after.properties.at(key).bytes, property.bytes);
        }
    }
}

// Last, since a fault here would leave the libraries' generators apart.
TEST(Lv2Bundles, BadTimeInputIsIgnoredWholeAndNothingElseChanges) {
    using Write = std::function<void(AtomSequence&)>;
    const auto position = [](std::vector<PositionField> fields) {
        return [fields](AtomSequence& time) { time.addPosition(0, fields); };
    };
    const auto without = [](const char* key) {
        std::vector<PositionField> fields = positionFields(0.0, 120.0, true);
        std::erase_if(fields, [key](const PositionField& f) { return std::string(f.key) == key; });
        return fields;
    };
    const auto with = [](const char* key, const char* type, double value) {
        std::vector<PositionField> fields = positionFields(0.0, 120.0, true);
        for (PositionField& f : fields)
            if (std::string(f.key) == key) f = {key, type, value};
        return fields;
    };
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    struct Case {
        const char* what;
        Write write;
    };
    const std::vector<Case> cases = {
        {"an integer event", [](AtomSequence& t) { t.addInteger(0, 120); }},
        {"an object of another type", [](AtomSequence& t) {
             t.addObject(0, "urn:another:Thing", positionFields(0.0, 120.0, true));
         }},
        {"no tempo", position(without(LV2_TIME__beatsPerMinute))},
        {"no frame", position(without(LV2_TIME__frame))},
        {"no speed", position(without(LV2_TIME__speed))},
        {"a tempo that is no number", position(with(LV2_TIME__beatsPerMinute, LV2_ATOM__Double, nan))},
        {"an infinite frame", position(with(LV2_TIME__frame, LV2_ATOM__Double, infinity))},
        {"an infinite speed", position(with(LV2_TIME__speed, LV2_ATOM__Double, -infinity))},
        {"a zero tempo", position(with(LV2_TIME__beatsPerMinute, LV2_ATOM__Float, 0.0))},
        {"a negative tempo", position(with(LV2_TIME__beatsPerMinute, LV2_ATOM__Float, -120.0))},
        {"a tempo as text", position(with(LV2_TIME__beatsPerMinute, LV2_ATOM__String, 0.0))},
        {"an event larger than the sequence", [](AtomSequence& t) {
             t.addPosition(0, positionFields(0.0, 120.0, true));
             t.firstEvent()->body.size = 0xfffffff0u;
         }},
        {"an object smaller than its header", [](AtomSequence& t) {
             t.addPosition(0, positionFields(0.0, 120.0, true));
             t.firstEvent()->body.size = 4;
         }},
        {"a sequence of another type", [](AtomSequence& t) {
             t.addPosition(0, positionFields(0.0, 120.0, true));
             t.sequence()->atom.type += 1000;
         }},
        {"a sequence shorter than its header", [](AtomSequence& t) {
             t.addPosition(0, positionFields(0.0, 120.0, true));
             t.sequence()->atom.size = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Render render = renderBoth(swirlCase, {}, [&](std::size_t block, AtomSequence& time) {
            if (block == 0) c.write(time);
        });
        EXPECT_TRUE(render.lv2 == render.vst2);
    }
}

TEST(Lv2Bundles, TimeEventsOutOfOrderOrBeyondRoomAreTakenWhereTheBlockHasGot) {
    // The second position comes later in the sequence but earlier in time:
    // it takes over where the first one began.
    const Render outOfOrder = renderBoth(swirlCase, {{0, 300, 7000.0, 90.0, true}},
                                         [](std::size_t block, AtomSequence& time) {
                                             if (block != 0) return;
                                             time.addPosition(300, positionFields(50000.0, 120.0, true));
                                             time.addPosition(100, positionFields(7000.0, 90.0, true));
                                         });
    EXPECT_TRUE(outOfOrder.lv2 == outOfOrder.vst2);

    // More positions than a block has room for, each where the transport
    // would be anyway, and stamps past the block.
    const Render crowded = renderBoth(swirlCase, {{0, 0, 1000.0, 120.0, true}},
                                      [](std::size_t block, AtomSequence& time) {
                                          if (block != 0) return;
                                          for (std::int64_t stamp = 0; stamp < 200; ++stamp)
                                              time.addPosition(stamp, positionFields(1000.0 + stamp, 120.0, true));
                                      });
    EXPECT_TRUE(crowded.lv2 == crowded.vst2);
}
