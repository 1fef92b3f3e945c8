#include "TimeEvents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Atoms in a sequence or object start on 64-bit boundaries.
std::uint64_t padded(std::uint64_t size) { return (size + 7) & ~std::uint64_t{7}; }

// A property's value as a number, when it is a number of one of the atom
// number types and the right size.
std::optional<double> numberOf(const LV2_Atom& value, const Lv2Urids& urids) {
    const void* body = &value + 1;
    if (value.type == urids.atomInt && value.size == sizeof(std::int32_t)) {
        std::int32_t n;
        std::memcpy(&n, body, sizeof n);
        return n;
    }
    if (value.type == urids.atomLong && value.size == sizeof(std::int64_t)) {
        std::int64_t n;
        std::memcpy(&n, body, sizeof n);
        return static_cast<double>(n);
    }
    if (value.type == urids.atomFloat && value.size == sizeof(float)) {
        float n;
        std::memcpy(&n, body, sizeof n);
        return n;
    }
    if (value.type == urids.atomDouble && value.size == sizeof(double)) {
        double n;
        std::memcpy(&n, body, sizeof n);
        return n;
    }
    return std::nullopt;
}

// The fields of a position object, each present only when finite.
struct PositionFields {
    std::optional<double> frame, speed, beatsPerMinute, bar, barBeat, beat, beatsPerBar, beatUnit;
};

PositionFields fieldsOf(const LV2_Atom_Object& object, const Lv2Urids& urids) {
    PositionFields fields;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&object.body);
    const std::uint64_t size = object.atom.size;
    std::uint64_t at = sizeof(LV2_Atom_Object_Body);
    while (at + sizeof(LV2_Atom_Property_Body) <= size) {
        LV2_Atom_Property_Body property;
        std::memcpy(&property, bytes + at, sizeof property);
        const std::uint64_t end = at + sizeof property + property.value.size;
        if (end > size) break;
        const auto* value = reinterpret_cast<const LV2_Atom*>(bytes + at + offsetof(LV2_Atom_Property_Body, value));
        std::optional<double> number = numberOf(*value, urids);
        if (number && !std::isfinite(*number)) number.reset();
        const LV2_URID key = property.key;
        if (key == urids.timeFrame) fields.frame = number;
        else if (key == urids.timeSpeed) fields.speed = number;
        else if (key == urids.timeBeatsPerMinute) fields.beatsPerMinute = number;
        else if (key == urids.timeBar) fields.bar = number;
        else if (key == urids.timeBarBeat) fields.barBeat = number;
        else if (key == urids.timeBeat) fields.beat = number;
        else if (key == urids.timeBeatsPerBar) fields.beatsPerBar = number;
        else if (key == urids.timeBeatUnit) fields.beatUnit = number;
        at = padded(end);
    }
    return fields;
}

// A time signature part from the host, when it is a count the effect can use.
std::int32_t countOr(const std::optional<double>& value, std::int32_t fallback) {
    if (!value || !(*value >= 1.0) || *value > 256.0) return fallback;
    return static_cast<std::int32_t>(*value);
}

std::optional<TimePosition> positionOf(const PositionFields& fields) {
    if (!fields.frame || !fields.speed || !fields.beatsPerMinute || !(*fields.beatsPerMinute > 0.0))
        return std::nullopt;
    TimePosition position;
    position.samplePosition = *fields.frame;
    position.tempo = *fields.beatsPerMinute;
    position.playing = *fields.speed != 0.0;
    position.beatsPerBar = countOr(fields.beatsPerBar, position.beatsPerBar);
    position.beatUnit = countOr(fields.beatUnit, position.beatUnit);
    // The host counts in its beat unit; the effect in quarter notes.
    const double quartersPerBeat = 4.0 / position.beatUnit;
    const double bar = fields.bar.value_or(0.0);
    const double barStartBeats = bar * position.beatsPerBar;
    position.barStartQuarterNotes = barStartBeats * quartersPerBeat;
    const double beats = fields.beat ? *fields.beat : barStartBeats + fields.barBeat.value_or(0.0);
    position.quarterNotes = beats * quartersPerBeat;
    return position;
}

}  // namespace

std::size_t readTimeChanges(const LV2_Atom_Sequence& sequence, const Lv2Urids& urids, std::uint32_t frames,
                            std::span<TimeChange> changes) {
    if (changes.empty() || sequence.atom.type != urids.atomSequence) return 0;
    const std::uint64_t size = sequence.atom.size;
    if (size < sizeof(LV2_Atom_Sequence_Body)) return 0;
    // Time stamps in beats place nothing at a frame: such positions count from the block's start.
    const bool stampsInFrames = sequence.body.unit == 0 || sequence.body.unit == urids.atomFrameTime;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&sequence.body);
    std::size_t count = 0;
    std::uint64_t at = sizeof(LV2_Atom_Sequence_Body);
    while (at + sizeof(LV2_Atom_Event) <= size) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(bytes + at);
        const std::uint64_t bodySize = event->body.size;
        if (at + sizeof(LV2_Atom_Event) + bodySize > size) break;
        at = padded(at + sizeof(LV2_Atom_Event) + bodySize);

        if (event->body.type != urids.atomObject && event->body.type != urids.atomBlank) continue;
        if (bodySize < sizeof(LV2_Atom_Object_Body)) continue;
        const auto& object = *reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (object.body.otype != urids.timePosition) continue;
        const std::optional<TimePosition> position = positionOf(fieldsOf(object, urids));
        if (!position) continue;

        const std::int64_t stamp = stampsInFrames ? event->time.frames : 0;
        const auto offset = static_cast<std::uint32_t>(std::clamp<std::int64_t>(stamp, 0, frames));
        const std::size_t slot = std::min(count, changes.size() - 1);
        changes[slot] = TimeChange{offset, *position};
        count = slot + 1;
    }
    return count;
}
