// One block for process(): a stereo main bus each way over the host's
// channel buffers, in 32-bit samples. It points into itself, so it stays
// where it was made.
#pragma once

#include "Vst3Interfaces.h"

struct StereoBlock {
    StereoBlock(float* const inputs[2], float* const outputs[2], vst3::int32 frames) {
        in.numChannels = 2;
        in.channelBuffers32 = const_cast<float**>(inputs);
        out.numChannels = 2;
        out.channelBuffers32 = const_cast<float**>(outputs);
        data.processMode = vst3::kRealtime;
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
    }
    StereoBlock(const StereoBlock&) = delete;
    StereoBlock& operator=(const StereoBlock&) = delete;

    vst3::AudioBusBuffers in{};
    vst3::AudioBusBuffers out{};
    vst3::ProcessData data{};
};
