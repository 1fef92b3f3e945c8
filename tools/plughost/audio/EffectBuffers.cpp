#include "EffectBuffers.h"

#include <algorithm>

EffectBuffers::EffectBuffers(const Effect& effect, std::size_t frames)
    : inputChannels(static_cast<std::size_t>(effect.record().numInputs), std::vector<float>(frames)),
      outputChannels(static_cast<std::size_t>(effect.record().numOutputs), std::vector<float>(frames)) {
    for (auto& channel : inputChannels) inputPointers.push_back(channel.data());
    for (auto& channel : outputChannels) outputPointers.push_back(channel.data());
}

void EffectBuffers::load(const StereoSignal& signal, std::size_t at, std::size_t frames) {
    const auto from = static_cast<std::ptrdiff_t>(at);
    std::copy_n(signal.left.begin() + from, frames, inputChannels[0].begin());
    std::copy_n(signal.right.begin() + from, frames, inputChannels[1].begin());
    for (std::size_t channel = 2; channel < inputChannels.size(); ++channel)
        std::fill_n(inputChannels[channel].begin(), frames, 0.0f);
    for (auto& channel : outputChannels) std::fill_n(channel.begin(), frames, 0.0f);
}
