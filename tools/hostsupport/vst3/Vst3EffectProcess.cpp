// The audio side: the block's changes taken from what other threads set, the
// host's time record as the process context, and the values the processor
// sends back. Nothing here allocates, locks or waits.
#include "StereoBlock.h"
#include "Vst3Effect.h"

#include <cmath>
#include <cstring>

using namespace vst3;

// When behind finds no bridge the call does nothing, and the output buffers are left as the host
// passed them.
void Vst3Effect::processCall(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    if (Vst3Effect* bridge = behind(effect)) bridge->process(inputs, outputs, frames);
}

void Vst3Effect::setParameterCall(AEffect* effect, std::int32_t index, float value) {
    if (Vst3Effect* bridge = behind(effect)) bridge->setParameter(index, value);
}

float Vst3Effect::getParameterCall(AEffect* effect, std::int32_t index) {
    Vst3Effect* bridge = behind(effect);
    // With no bridge behind the effect, every parameter reads as 0.
    return bridge != nullptr ? bridge->getParameter(index) : 0.0f;
}

void Vst3Effect::setParameter(std::int32_t index, float value) {
    // Out-of-range indexes and NaN values are dropped without any report to the host.
    if (index < 0 || static_cast<std::size_t>(index) >= parameters.size() || std::isnan(value)) return;
    const Parameter& parameter = parameters[static_cast<std::size_t>(index)];
    // A read-only parameter is the processor's to send, never the host's to set.
    if ((parameter.info.flags & ParameterInfo::kIsReadOnly) != 0) return;
    // The controller shows the value at once; the processor gets it with the next block.
    controller->setParamNormalized(parameter.id, value);
    // The processor never sees this call directly; the value waits in the pending slots until the
    // audio thread's next block.
    queueChange(index, value);
}

float Vst3Effect::getParameter(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= parameters.size()) return 0.0f;
    const auto at = static_cast<std::size_t>(index);
    // After the processor has sent a read-only parameter at least once, its last sent value is
    // answered; until then the controller's value is.
    if ((parameters[at].info.flags & ParameterInfo::kIsReadOnly) != 0 && outputSeen[at].load())
        return static_cast<float>(outputValues[at].load());
    return static_cast<float>(controller->getParamNormalized(parameters[at].id));
}

void Vst3Effect::queueChange(std::int32_t index, ParamValue value) {
    const auto at = static_cast<std::size_t>(index);
    pendingValues[at].store(value);
    pendingFlags[at].store(true);
}

void Vst3Effect::fillInputChanges() {
    inputChanges->clear();
    // The program change goes in before the parameter changes. Every change is placed at sample
    // offset 0, and exchange lowers each flag so a change is sent only once.
    if (programPending.exchange(false)) inputChanges->add(programParameter, 0, pendingProgramValue.load());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (pendingFlags[i].exchange(false)) inputChanges->add(parameters[i].id, 0, pendingValues[i].load());
}

// Only parameters the processor changed in this block are updated; each keeps its value and is
// marked as seen for getParameter.
void Vst3Effect::keepOutputValues() {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        ParamValue value = 0.0;
        if (!outputChanges->lastValue(parameters[i].id, value)) continue;
        outputValues[i].store(value);
        outputSeen[i].store(true);
    }
}

// Answers null when the host gives no time record, and the processor then runs with no context.
// The one context member is reset and refilled each block.
ProcessContext* Vst3Effect::hostContext() {
    const auto* time = reinterpret_cast<const VstTimeInfo*>(host(&record, audioMasterGetTime, 0, 0, nullptr, 0.0f));
    if (time == nullptr) return nullptr;
    context = ProcessContext{};
    // A host rate of 0 or less falls back to the rate this effect was set up with.
    context.sampleRate = time->sampleRate > 0.0 ? time->sampleRate : sampleRate;
    // The host's fractional position is rounded to whole samples: 1023.6 becomes 1024.
    context.projectTimeSamples = static_cast<TSamples>(std::llround(time->samplePos));
    const std::int32_t flags = time->flags;
    if (flags & kVstTransportPlaying) context.state |= ProcessContext::kPlaying;
    if (flags & kVstTransportRecording) context.state |= ProcessContext::kRecording;
    if (flags & kVstTransportCycleActive) context.state |= ProcessContext::kCycleActive;
    // Each optional field is copied only when its host flag is set, and each such copy also raises
    // the matching validity bit in state.
    if (flags & kVstPpqPosValid) {
        context.projectTimeMusic = time->ppqPos;
        context.state |= ProcessContext::kProjectTimeMusicValid;
    }
    if (flags & kVstTempoValid) {
        context.tempo = time->tempo;
        context.state |= ProcessContext::kTempoValid;
    }
    if (flags & kVstBarsValid) {
        context.barPositionMusic = time->barStartPos;
        context.state |= ProcessContext::kBarPositionValid;
    }
    if (flags & kVstCyclePosValid) {
        context.cycleStartMusic = time->cycleStartPos;
        context.cycleEndMusic = time->cycleEndPos;
        context.state |= ProcessContext::kCycleValid;
    }
    if (flags & kVstTimeSigValid) {
        context.timeSigNumerator = time->timeSigNumerator;
        context.timeSigDenominator = time->timeSigDenominator;
        context.state |= ProcessContext::kTimeSigValid;
    }
    if (flags & kVstNanosValid) {
        context.systemTime = static_cast<int64>(time->nanoSeconds);
        context.state |= ProcessContext::kSystemTimeValid;
    }
    return &context;
}

void Vst3Effect::process(float** inputs, float** outputs, std::int32_t frames) {
    // Output is zeroed when the effect is off, not processing, given null buffers, or set up with
    // fewer than two inputs.
    if (!active || !processing || inputs == nullptr || outputs == nullptr || record.numInputs < 2) {
        // A class that is not running gives silence, as a host would hear it.
        for (std::int32_t c = 0; outputs != nullptr && c < record.numOutputs; ++c)
            if (outputs[c] != nullptr) std::memset(outputs[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
        return;
    }
    // The order matters: pending changes go in before the call, the output list is emptied before
    // the processor writes to it, and its values are kept only after it returns.
    fillInputChanges();
    outputChanges->clear();
    StereoBlock block(inputs, outputs, frames);
    block.data.inputParameterChanges = inputChanges.get();
    block.data.outputParameterChanges = outputChanges.get();
    block.data.processContext = hostContext();
    processor->process(block.data);
    keepOutputValues();
}
