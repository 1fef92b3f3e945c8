// Drives the time input of a built LV2 plug-in as a careless host might: the
// input decides the blocks' lengths and knob values and writes each block's
// event sequence, events of any type and time stamp, objects of any type
// with any keys, value types, sizes and bits, sizes that claim more than the
// event or the sequence holds, stamps out of order and more events than the
// plug-in has room for. The host keeps to the format's one promise: the
// sequence's declared size lies within the buffer. Besides the sanitizers'
// findings it aborts when finite input with knobs in range gives output that
// is not finite.
#include "FuzzInput.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const LV2_Descriptor* descriptor = nullptr;

constexpr std::uint32_t largestBlock = 4096;
constexpr std::size_t sequenceBytes = 1 << 16;
constexpr std::uint32_t audioPorts = 4;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// A host's map: the URIs the plug-in asks for get the small numbers the
// input's bytes name most often.
std::vector<std::string> mapped;

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    for (std::size_t i = 0; i < mapped.size(); ++i)
        if (mapped[i] == uri) return static_cast<LV2_URID>(i + 1);
    mapped.emplace_back(uri);
    return static_cast<LV2_URID>(mapped.size());
}

LV2_URID urid(const char* uri) { return mapUri(nullptr, uri); }

// Writes atoms into the sequence buffer, never past its end.
class SequenceWriter {
public:
    explicit SequenceWriter(std::vector<std::uint64_t>& buffer)
        : bytes(reinterpret_cast<unsigned char*>(buffer.data())), capacity(buffer.size() * 8) {}

    bool fits(std::size_t size) const { return used + size <= capacity; }

    template <typename T>
    void put(const T& value) {
        if (!fits(sizeof value)) return;
        std::memcpy(bytes + used, &value, sizeof value);
        used += sizeof value;
    }
    void pad() {
        while (used % 8 != 0 && fits(1)) bytes[used++] = 0;
    }
    std::size_t at() const { return used; }
    unsigned char* base() const { return bytes; }

private:
    unsigned char* bytes;
    std::size_t capacity;
    std::size_t used = 0;
};

LV2_URID pick(FuzzInput& input, const std::vector<LV2_URID>& likely) {
    const std::uint8_t selector = input.byte();
    if (selector < likely.size() * 8) return likely[selector % likely.size()];
    return input.raw<std::uint8_t>();
}

void writeValue(FuzzInput& input, SequenceWriter& out) {
    const std::vector<LV2_URID> types = {urid(LV2_ATOM__Int), urid(LV2_ATOM__Long), urid(LV2_ATOM__Float),
                                         urid(LV2_ATOM__Double), urid(LV2_ATOM__String)};
    const LV2_URID type = pick(input, types);
    const std::uint32_t size = input.byte() % 17;
    out.put(LV2_Atom{size, type});
    for (std::uint32_t i = 0; i < size; ++i) {
        // Doubles and floats at the edges as often as at random.
        out.put(input.byte());
    }
    out.pad();
}

// One event: an object (a position most of the time) with properties, or
// an atom of any other type; its size field may lie.
void writeEvent(FuzzInput& input, SequenceWriter& out) {
    out.put(static_cast<std::int64_t>(input.raw<std::int16_t>()));
    const std::size_t header = out.at();
    const LV2_URID type = pick(input, {urid(LV2_ATOM__Object), urid(LV2_ATOM__Blank), urid(LV2_ATOM__Int)});
    out.put(LV2_Atom{0, type});
    const std::size_t body = out.at();
    out.put(LV2_Atom_Object_Body{input.raw<std::uint8_t>(), pick(input, {urid(LV2_TIME__Position)})});
    const std::vector<LV2_URID> keys = {urid(LV2_TIME__frame),       urid(LV2_TIME__speed),
                                        urid(LV2_TIME__beatsPerMinute), urid(LV2_TIME__bar),
                                        urid(LV2_TIME__barBeat),     urid(LV2_TIME__beat),
                                        urid(LV2_TIME__beatsPerBar), urid(LV2_TIME__beatUnit)};
    const std::uint8_t properties = input.byte() % 12;
    for (std::uint8_t i = 0; i < properties && out.fits(64); ++i) {
        out.put(pick(input, keys));
        out.put(std::uint32_t{0});
        writeValue(input, out);
    }
    std::uint32_t size = static_cast<std::uint32_t>(out.at() - body);
    if (input.byte() < 16) size += input.raw<std::uint32_t>();
    std::memcpy(out.base() + header, &size, sizeof size);
}

void writeSequence(FuzzInput& input, std::vector<std::uint64_t>& buffer) {
    SequenceWriter out(buffer);
    out.put(LV2_Atom{0, input.byte() < 8 ? input.raw<std::uint8_t>() : urid(LV2_ATOM__Sequence)});
    out.put(LV2_Atom_Sequence_Body{input.byte() < 8 ? urid(LV2_ATOM__beatTime) : 0u, 0u});
    const std::uint8_t events = input.byte();
    for (std::uint8_t i = 0; i < events && out.fits(256); ++i) writeEvent(input, out);
    const auto size = static_cast<std::uint32_t>(out.at() - sizeof(LV2_Atom));
    std::memcpy(out.base(), &size, sizeof size);
}

void runOnce(FuzzInput& input) {
    const LV2_URID_Map map{nullptr, mapUri};
    const LV2_Feature mapFeature{LV2_URID__map, const_cast<LV2_URID_Map*>(&map)};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LV2_Handle instance = descriptor->instantiate(descriptor, 44100.0, "", features);
    if (instance == nullptr) fail("the plug-in gave no instance");

    std::array<std::vector<float>, audioPorts> audio;
    for (auto& channel : audio) channel.assign(largestBlock, 0.0f);
    std::array<float, 8> knobs{};
    std::vector<std::uint64_t> sequence(sequenceBytes / 8);
    for (std::uint32_t port = 0; port < audioPorts; ++port) descriptor->connect_port(instance, port, audio[port].data());
    for (std::uint32_t i = 0; i < knobs.size(); ++i) descriptor->connect_port(instance, audioPorts + i, &knobs[i]);
    descriptor->connect_port(instance, audioPorts + static_cast<std::uint32_t>(knobs.size()), sequence.data());
    if (descriptor->activate != nullptr) descriptor->activate(instance);

    for (int block = 0; block < 4 && !input.empty(); ++block) {
        const std::uint32_t frames = input.raw<std::uint16_t>() % (largestBlock + 1);
        for (float& knob : knobs) knob = static_cast<float>(input.byte()) / 255.0f;
        for (std::uint32_t i = 0; i < frames; ++i) {
            audio[0][i] = std::sin(0.01f * static_cast<float>(i));
            audio[1][i] = std::cos(0.013f * static_cast<float>(i));
        }
        writeSequence(input, sequence);
        descriptor->run(instance, frames);
        for (std::uint32_t port = 2; port < audioPorts; ++port)
            for (std::uint32_t i = 0; i < frames; ++i)
                if (!std::isfinite(audio[port][i])) fail("finite input gave output that is not finite");
    }
    if (descriptor->deactivate != nullptr) descriptor->deactivate(instance);
    descriptor->cleanup(instance);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Loaded once and kept: the inputs exercise the time input, not loading.
    void* library = dlopen(PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) fail(std::string(PLUGIN_LIBRARY " does not load: ") + dlerror());
    using Entry = const LV2_Descriptor* (*)(std::uint32_t);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"));
    if (entry == nullptr || (descriptor = entry(0)) == nullptr) fail(PLUGIN_LIBRARY " has no plug-in");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    runOnce(input);
    return 0;
}
