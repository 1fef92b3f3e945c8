// The same plug-in's library of the other format, driven as its hosts drive
// it, for the renders and the state the bundles must match.
#pragma once

#include "HostInterface.h"
#include "PluginLibrary.h"

#include <optional>
#include <string>
#include <vector>

class Vst2Reference {
public:
    Vst2Reference(const std::string& path, double rate);
    ~Vst2Reference();
    Vst2Reference(const Vst2Reference&) = delete;
    Vst2Reference& operator=(const Vst2Reference&) = delete;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    void set(std::int32_t index, float value) { effect->setParameter(effect, index, value); }
    float get(std::int32_t index) { return effect->getParameter(effect, index); }
    std::vector<unsigned char> bankChunk();

    /// The record answered to time requests from now on; none for no time.
    void setTime(std::optional<VstTimeInfo> info) { time = info; }
    void process(std::vector<float>& left, std::vector<float>& right, std::size_t start, std::size_t end);

private:
    static std::intptr_t VT_CALLBACK callback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                              std::intptr_t value, void* ptr, float opt);

    PluginLibrary library;
    AEffect* effect = nullptr;
    std::optional<VstTimeInfo> time;
};

/// The time record of a host whose transport is at `samplePosition`.
VstTimeInfo hostTime(double samplePosition, double rate, double tempo, bool playing);
