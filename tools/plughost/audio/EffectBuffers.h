// One effect's channel buffers for a block: the plug-in may have more than
// two inputs, which get silence, and more than two outputs, which are dropped.
#pragma once

#include "Effect.h"
#include "StereoSignal.h"

#include <cstddef>
#include <vector>

class EffectBuffers {
public:
    /// Buffers of `frames` for each of the effect's inputs and outputs.
    EffectBuffers(const Effect& effect, std::size_t frames);
    // A copy's pointers would lead into the original's buffers; a move keeps them valid.
    EffectBuffers(const EffectBuffers&) = delete;
    EffectBuffers& operator=(const EffectBuffers&) = delete;
    EffectBuffers(EffectBuffers&&) = default;
    EffectBuffers& operator=(EffectBuffers&&) = default;

    /// Refills the buffers for the next block: the signal's frames from `at`
    /// on the first two inputs, silence on the rest and on every output. A
    /// plug-in may have written into its inputs during the previous block.
    void load(const StereoSignal& signal, std::size_t at, std::size_t frames);

    float** inputs() { return inputPointers.data(); }
    float** outputs() { return outputPointers.data(); }

private:
    std::vector<std::vector<float>> inputChannels, outputChannels;
    std::vector<float*> inputPointers, outputPointers;
};
