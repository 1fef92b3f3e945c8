#include "Vst2Reference.h"

#include <map>

Vst2Reference::Vst2Reference(const PluginLibrary& library, double rate, std::int32_t maxBlock)
    : effect(library.createEffect(callback)) {
    start(rate, maxBlock);
}

Vst2Reference::Vst2Reference(const std::string& path, double rate, std::int32_t maxBlock)
    : ownLibrary(std::make_unique<PluginLibrary>(path)) {
    effect = ownLibrary->createEffect(callback);
    start(rate, maxBlock);
}

void Vst2Reference::start(double rate, std::int32_t maxBlock) {
    if (effect == nullptr) return;
    // The host's own field leads the callback back to this reference; calls
    // made while the effect is created get the answers of no reference.
    effect->user = this;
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

void Vst2Reference::process(std::vector<float>& left, std::vector<float>& right, std::size_t start,
                            std::size_t end) {
    float* channels[2] = {left.data() + start, right.data() + start};
    process(channels, channels, static_cast<std::int32_t>(end - start));
}

std::vector<std::uint8_t> Vst2Reference::chunk() {
    void* data = nullptr;
    const std::intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
}

std::intptr_t VT_CALLBACK Vst2Reference::callback(AEffect* effect, std::int32_t opcode, std::int32_t, std::intptr_t,
                                                  void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (effect == nullptr || effect->user == nullptr) return 0;
    auto* self = static_cast<Vst2Reference*>(effect->user);
    if (opcode == audioMasterGetTime && self->time) return reinterpret_cast<std::intptr_t>(&*self->time);
    return 0;
}

const PluginLibrary& keptLibrary(const std::string& path) {
    // Never freed, so no library goes before the leak check at exit.
    static auto* kept = new std::map<std::string, std::unique_ptr<PluginLibrary>>;
    std::unique_ptr<PluginLibrary>& library = (*kept)[path];
    if (!library) library = std::make_unique<PluginLibrary>(path);
    return *library;
}

VstTimeInfo hostTime(double samplePosition, double rate, double tempo, bool playing) {
    VstTimeInfo info{};
    info.samplePos = samplePosition;
    info.sampleRate = rate;
    info.tempo = tempo;
    info.ppqPos = samplePosition / rate * tempo / 60.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid |
                 (playing ? kVstTransportPlaying : 0);
    return info;
}
