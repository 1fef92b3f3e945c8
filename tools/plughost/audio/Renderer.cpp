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

    // Blocks keep their grid of blockSize frames; a block with a change inside
    // is split there, so the change lands on its own sample.
    auto nextChange = changes.begin();
    const std::size_t total = input.frames();
    for (std::size_t at = 0; at < total;) {
        for (; nextChange != changes.end() && nextChange->frame <= static_cast<std::int64_t>(at); ++nextChange)
            effect.setParameter(nextChange->index, nextChange->value);
        std::size_t end = std::min(total, (at / block + 1) * block);
        if (nextChange != changes.end()) end = std::min(end, static_cast<std::size_t>(nextChange->frame));
        const std::size_t frames = end - at;
        transport.beginBlock(static_cast<std::int64_t>(at));

        // Every block starts from fresh buffers: a plug-in may have written
        // into its inputs, and one that leaves an output alone leaves silence.
        buffers.load(input, at, frames);
        effect.processReplacing(buffers.inputs(), buffers.outputs(), static_cast<std::int32_t>(frames));

        std::copy_n(buffers.outputs()[0], frames, output.left.begin() + at);
        std::copy_n(buffers.outputs()[1], frames, output.right.begin() + at);
        if (blockListener) blockListener(static_cast<std::int64_t>(end));
        progress.update(static_cast<std::int64_t>(end));
        at = end;
    }
    return output;
}
