#include "Vst2Reference.h"

std::optional<VstTimeInfo> Vst2Reference::time;

namespace {

std::intptr_t VT_CALLBACK referenceCallback(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*,
                                            float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime && Vst2Reference::time)
        return reinterpret_cast<std::intptr_t>(&*Vst2Reference::time);
    return 0;
}

}  // namespace

Vst2Reference::Vst2Reference(const PluginLibrary& library, double rate, std::int32_t maxBlock)
    : effect(library.createEffect(referenceCallback)) {
    if (effect == nullptr) return;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effSetBlockSize, 0, maxBlock);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
}

Vst2Reference::~Vst2Reference() {
    if (effect == nullptr) return;
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
}

std::intptr_t Vst2Reference::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                      float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Vst2Reference::process(float* const inputs[2], float* const outputs[2], std::int32_t frames) {
    effect->processReplacing(effect, const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
}

std::vector<std::uint8_t> Vst2Reference::chunk() {
    void* data = nullptr;
    const std::intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
}
