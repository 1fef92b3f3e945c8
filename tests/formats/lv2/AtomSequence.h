// An event sequence as a host writes it into an atom input, built with the
// format's own forge, and raw bytes for sequences no forge would write.
#pragma once

#include "UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <cstdint>
#include <cstring>
#include <vector>

/// One property of a position: its key, its atom type and its value.
struct PositionField {
    const char* key;
    const char* type;
    double value;
};

/// The fields a host sends for a transport at `frame`.
inline std::vector<PositionField> positionFields(double frame, double beatsPerMinute, bool playing) {
    return {{LV2_TIME__frame, LV2_ATOM__Long, frame},
            {LV2_TIME__speed, LV2_ATOM__Float, playing ? 1.0 : 0.0},
            {LV2_TIME__beatsPerMinute, LV2_ATOM__Float, beatsPerMinute},
            {LV2_TIME__bar, LV2_ATOM__Long, 0.0},
            {LV2_TIME__barBeat, LV2_ATOM__Float, 0.0},
            {LV2_TIME__beatsPerBar, LV2_ATOM__Float, 4.0},
            {LV2_TIME__beatUnit, LV2_ATOM__Int, 4.0}};
}

class AtomSequence {
public:
    explicit AtomSequence(UridMap& urids, std::size_t bytes = 16384) : map(urids), buffer(bytes / 8) { clear(); }

    void clear() {
        lv2_atom_forge_init(&forge, map.feature());
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size() * 8);
        lv2_atom_forge_sequence_head(&forge, &frame, map.map(LV2_ATOM__frameTime));
    }

    /// An object of type `objectType` with the fields, at `time` frames.
    void addObject(std::int64_t time, const char* objectType, const std::vector<PositionField>& fields) {
        lv2_atom_forge_frame_time(&forge, time);
        lv2_atom_forge_object(&forge, &object, 0, map.map(objectType));
        for (const PositionField& field : fields) {
            lv2_atom_forge_key(&forge, map.map(field.key));
            const std::string type = field.type;
            if (type == LV2_ATOM__Long) lv2_atom_forge_long(&forge, static_cast<std::int64_t>(field.value));
            else if (type == LV2_ATOM__Int) lv2_atom_forge_int(&forge, static_cast<std::int32_t>(field.value));
            else if (type == LV2_ATOM__Double) lv2_atom_forge_double(&forge, field.value);
            else if (type == LV2_ATOM__String) lv2_atom_forge_string(&forge, "120", 3);
            else lv2_atom_forge_float(&forge, static_cast<float>(field.value));
        }
        lv2_atom_forge_pop(&forge, &object);
    }

    void addPosition(std::int64_t time, const std::vector<PositionField>& fields) {
        addObject(time, LV2_TIME__Position, fields);
    }

    /// An event that is no object: an integer.
    void addInteger(std::int64_t time, std::int32_t value) {
        lv2_atom_forge_frame_time(&forge, time);
        lv2_atom_forge_int(&forge, value);
    }

    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(buffer.data()); }
    /// The bytes of the first event's body, for damaging it by hand.
    LV2_Atom_Event* firstEvent() { return lv2_atom_sequence_begin(&sequence()->body); }

private:
    UridMap& map;
    std::vector<std::uint64_t> buffer;
    LV2_Atom_Forge forge;
    // Members, as the forge keeps their addresses while a frame is open.
    LV2_Atom_Forge_Frame frame;
    LV2_Atom_Forge_Frame object;
};
