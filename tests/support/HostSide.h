// The effect records a loaded plug-in library hands out, as the tests drive them.
#pragma once

#include "HostInterface.h"

#include <cstdint>
#include <vector>

/// What a host does with an effect record, in a few words.
struct HostSide {
    AEffect* effect;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) const {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void set(std::int32_t index, float value) const { effect->setParameter(effect, index, value); }
    float get(std::int32_t index) const { return effect->getParameter(effect, index); }

    /// The chunk's bytes as the effect hands them out.
    std::vector<unsigned char> chunk(bool preset) const {
        void* data = nullptr;
        const std::intptr_t size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
        if (size <= 0 || data == nullptr) return {};
        const auto* bytes = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    std::intptr_t load(std::vector<unsigned char> bytes, bool preset) const {
        return dispatch(effSetChunk, preset ? 1 : 0, static_cast<std::intptr_t>(bytes.size()), bytes.data());
    }

    void process(std::vector<float>& left, std::vector<float>& right) const {
        std::vector<float> inLeft = left, inRight = right;
        float* inputs[2] = {inLeft.data(), inRight.data()};
        float* outputs[2] = {left.data(), right.data()};
        effect->processReplacing(effect, inputs, outputs, static_cast<std::int32_t>(left.size()));
    }

    void close() const { dispatch(effClose); }
};
