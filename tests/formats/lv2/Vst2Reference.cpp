#include "Vst2Reference.h"

#include <stdexcept>

Vst2Reference::Vst2Reference(const std::string& path, double rate) : library(path) {
    effect = library.createEffect(callback);
    if (effect == nullptr) throw std::runtime_error(path + " gave no effect: " + library.error());
    // The host's own field leads the callback back here.
    effect->user = this;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effSetBlockSize, 0, 4096);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
}

Vst2Reference::~Vst2Reference() {
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
}

std::intptr_t Vst2Reference::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                      float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::vector<unsigned char> Vst2Reference::bankChunk() {
    void* data = nullptr;
    const std::intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

void Vst2Reference::process(std::vector<float>& left, std::vector<float>& right, std::size_t start,
                            std::size_t end) {
    float* channels[2] = {left.data() + start, right.data() + start};
    effect->processReplacing(effect, channels, channels, static_cast<std::int32_t>(end - start));
}

std::intptr_t VT_CALLBACK Vst2Reference::callback(AEffect* effect, std::int32_t opcode, std::int32_t, std::intptr_t,
                                                  void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (effect == nullptr || effect->user == nullptr) return 0;
    auto* self = static_cast<Vst2Reference*>(effect->user);
    if (opcode == audioMasterGetTime && self->time) return reinterpret_cast<std::intptr_t>(&*self->time);
    return 0;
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
