#include "Renderer.h"

#include "EffectBuffers.h"

#include <algorithm>

Renderer::Renderer(Effect& e, Transport& t, std::int32_t size) : effect(e), transport(t), blockSize(size) {}

void Renderer::setBlockListener(std::function<void(std::int64_t)> listener) { blockListener = std::move(listener); }

StereoSignal Renderer::render(const StereoSignal& input, const std::vector<ScheduledChange>& changes,
                              Progress& progress) {
    const auto block = static_cast<std::size_t>(blockSize);
    EffectBuffers buffers(effect, block);

    StereoSignal output;
    output.sampleRate = input.sampleRate;
    output.resize(input.frames());

    auto nextChange = changes.begin();
    for (std::size_t at = 0; at < input.frames(); at += block) {
        const std::size_t frames = std::min(block, input.frames() - at);
        for (; nextChange != changes.end() && nextChange->frame < static_cast<std::int64_t>(at + frames); ++nextChange)
            effect.setParameter(nextChange->index, nextChange->value);
        transport.beginBlock(static_cast<std::int64_t>(at));

        // Every block starts from fresh buffers: a plug-in may have written
        // into its inputs, and one that leaves an output alone leaves silence.
        buffers.load(input, at, frames);
        effect.processReplacing(buffers.inputs(), buffers.outputs(), static_cast<std::int32_t>(frames));

        std::copy_n(buffers.outputs()[0], frames, output.left.begin() + at);
        std::copy_n(buffers.outputs()[1], frames, output.right.begin() + at);
        if (blockListener) blockListener(static_cast<std::int64_t>(at + frames));
        progress.update(static_cast<std::int64_t>(at + frames));
    }
    return output;
}
