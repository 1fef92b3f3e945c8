// The plug-in's VST 2 build driven as its own hosts drive it, in blocks the
// test chooses, answering the effect's time request with the record the test
// sets: the reference every VST 3 render is held to.
#pragma once

#include "HostInterface.h"
#include "PluginLibrary.h"

#include <optional>
#include <string>
#include <vector>

class Vst2Reference {
public:
    /// Opens, sets up and starts a new effect from the library at `path`.
    Vst2Reference(const PluginLibrary& library, double rate, std::int32_t maxBlock);
    ~Vst2Reference();

    Vst2Reference(const Vst2Reference&) = delete;
    Vst2Reference& operator=(const Vst2Reference&) = delete;

    bool created() const { return effect != nullptr; }
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    void set(std::int32_t index, float value) { effect->setParameter(effect, index, value); }
    float get(std::int32_t index) { return effect->getParameter(effect, index); }
    void process(float* const inputs[2], float* const outputs[2], std::int32_t frames);
    /// The bank chunk, copied.
    std::vector<std::uint8_t> chunk();

    /// The time record answered from now on; none when empty.
    static std::optional<VstTimeInfo> time;

    AEffect* effect = nullptr;
};
