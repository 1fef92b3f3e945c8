#include "HostedEffect.h"

#include "EffectBase.h"
#include "PluginEntry.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// The interface version the effect is told it runs under.
constexpr std::intptr_t hostInterfaceVersion = 2400;

}  // namespace

HostedEffect::HostedEffect(double rate, std::int32_t blockSize) : sampleRate(rate), maxBlockSize(blockSize) {}

std::unique_ptr<HostedEffect> HostedEffect::create(double sampleRate, std::int32_t maxBlockSize) {
    std::unique_ptr<HostedEffect> hosted;
    try {
        hosted.reset(new HostedEffect(sampleRate, maxBlockSize));
        EffectBase* created = createEffect(&HostedEffect::hostCallback);
        if (created == nullptr) return nullptr;
        hosted->effect = created->getEffectRecord();
    } catch (...) {
        return nullptr;
    }
    // From here on the callback finds this object; the calls the effect made
    // while it was being built found none and got the defaults.
    std::atomic_ref<void*>(hosted->effect->user).store(hosted.get(), std::memory_order_release);
    hosted->dispatch(effOpen);
    hosted->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    hosted->dispatch(effSetBlockSize, 0, maxBlockSize);
    hosted->dispatch(effMainsChanged, 0, 1);
    hosted->dispatch(effStartProcess);
    return hosted;
}

HostedEffect::~HostedEffect() {
    if (effect == nullptr) return;
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
}

std::intptr_t HostedEffect::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt) const {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void HostedEffect::prepare(double rate, std::int32_t blockSize) {
    sampleRate = rate;
    maxBlockSize = blockSize;
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effSetBlockSize, 0, blockSize);
}

void HostedEffect::setEditListener(EditListener* l) { listener.store(l); }

void HostedEffect::setTime(const TimePosition* position) {
    hasTime = position != nullptr;
    if (hasTime) time = *position;
}

std::intptr_t VT_CALLBACK HostedEffect::hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                     std::intptr_t /*value*/, void* /*ptr*/, float opt) {
    if (opcode == audioMasterVersion) return hostInterfaceVersion;
    if (effect == nullptr) return 0;
    auto* self = static_cast<HostedEffect*>(std::atomic_ref<void*>(effect->user).load(std::memory_order_acquire));
    if (self == nullptr) return 0;
    return self->answer(opcode, index, opt);
}

std::intptr_t HostedEffect::answer(std::int32_t opcode, std::int32_t index, float opt) {
    switch (opcode) {
        case audioMasterGetTime:
            // Asked from within processReplacing, on the render's thread.
            return hasTime ? reinterpret_cast<std::intptr_t>(&timeRecord) : 0;
        case audioMasterGetSampleRate:
            return static_cast<std::intptr_t>(sampleRate);
        case audioMasterGetBlockSize:
            return maxBlockSize;
        case audioMasterAutomate:
            if (EditListener* heard = listener.load()) heard->parameterEdited(index, opt);
            return 0;
        case audioMasterBeginEdit:
            if (EditListener* heard = listener.load()) {
                heard->editBegun(index);
                return 1;
            }
            return 0;
        case audioMasterEndEdit:
            if (EditListener* heard = listener.load()) {
                heard->editEnded(index);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

void HostedEffect::renderPiece(float* const inputs[2], float* const outputs[2], std::uint32_t start,
                               std::uint32_t end) {
    if (end <= start) return;
    const std::uint32_t frames = end - start;
    float* pieceInputs[2] = {inputs[0] + start, inputs[1] + start};
    float* pieceOutputs[2] = {outputs[0] + start, outputs[1] + start};
    if (hasTime) timeRecord = timeInfoAt(time, sampleRate);
    effect->processReplacing(effect, pieceInputs, pieceOutputs, static_cast<std::int32_t>(frames));
    if (hasTime) time = advancedBy(time, frames, sampleRate);
}

void HostedEffect::render(float* const inputs[2], float* const outputs[2], std::uint32_t frames,
                          std::span<const ParameterChange> parameters, std::span<const TimeChange> times) {
    std::uint32_t done = 0;
    std::size_t nextParameter = 0;
    std::size_t nextTime = 0;
    for (;;) {
        const bool parameterLeft = nextParameter < parameters.size();
        const bool timeLeft = nextTime < times.size();
        if (!parameterLeft && !timeLeft) break;
        const std::uint32_t parameterAt = parameterLeft ? parameters[nextParameter].offset : frames;
        const std::uint32_t timeAt = timeLeft ? times[nextTime].offset : frames;
        // Never back before what is rendered, never past the block.
        const std::uint32_t at = std::clamp(std::min(parameterAt, timeAt), done, frames);
        renderPiece(inputs, outputs, done, at);
        done = at;
        // At one offset the parameters go first, so the piece after sees both.
        if (parameterLeft && (!timeLeft || parameterAt <= timeAt)) {
            setParameter(parameters[nextParameter].index, parameters[nextParameter].value);
            ++nextParameter;
        } else {
            setTime(&times[nextTime].position);
            ++nextTime;
        }
    }
    renderPiece(inputs, outputs, done, frames);
}

std::vector<unsigned char> HostedEffect::chunk() const {
    void* data = nullptr;
    const std::intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

bool HostedEffect::loadChunk(std::span<const unsigned char> bytes) const {
    // The effect takes a writable pointer; it gets a copy of its own.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    const std::intptr_t taken =
        dispatch(effSetChunk, 0, static_cast<std::intptr_t>(copy.size()), copy.data());
    return taken == static_cast<std::intptr_t>(copy.size());
}
