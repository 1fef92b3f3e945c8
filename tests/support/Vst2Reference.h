// A plug-in's VST 2 build driven as its own hosts drive it, in blocks the
// test chooses, answering the effect's time request with the record the test
// sets: the reference every other format's render, state and editor is held to.
#pragma once

#include "HostInterface.h"
#include "PluginLibrary.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Vst2Reference {
public:
    /// Opens, sets up and starts a new effect from `library`, which outlives it.
    Vst2Reference(const PluginLibrary& library, double rate, std::int32_t maxBlock = 4096);
    /// The same from the library at `path`, loaded for this reference alone.
    Vst2Reference(const std::string& path, double rate, std::int32_t maxBlock = 4096);
    ~Vst2Reference();

    Vst2Reference(const Vst2Reference&) = delete;
    Vst2Reference& operator=(const Vst2Reference&) = delete;

    bool created() const { return effect != nullptr; }
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    void set(std::int32_t index, float value) { effect->setParameter(effect, index, value); }
    float get(std::int32_t index) { return effect->getParameter(effect, index); }
    void process(float* const inputs[2], float* const outputs[2], std::int32_t frames);
    /// Frames [start, end) of the two channels, in place.
    void process(std::vector<float>& left, std::vector<float>& right, std::size_t start, std::size_t end);
    /// The bank chunk, copied.
    std::vector<std::uint8_t> chunk();

    /// The time record answered from now on; none when empty. The test may
    /// move it on between blocks.
    std::optional<VstTimeInfo> time;

    AEffect* effect = nullptr;

private:
    void start(double rate, std::int32_t maxBlock);
    static std::intptr_t VT_CALLBACK callback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                              std::intptr_t value, void* ptr, float opt);

    std::unique_ptr<PluginLibrary> ownLibrary;
};

/// The library at `path`, loaded once and kept until the test program ends,
/// for references whose editor the test opens from its own thread: unloading
/// a library whose thread-local storage that thread touched leaves the storage
/// in a state the leak checker crashes on when it reads it at exit. Not for
/// renders, which need a fresh library: its step generators would carry on
/// from one reference to the next.
const PluginLibrary& keptLibrary(const std::string& path);

/// The time record of a host whose transport is at `samplePosition`, in 4/4.
VstTimeInfo hostTime(double samplePosition, double rate, double tempo, bool playing);
