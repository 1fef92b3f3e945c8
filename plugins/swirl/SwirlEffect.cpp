#include "SwirlEffect.h"

#include "BlockRuns.h"
#include "DenormalGuard.h"
#include "StepFlangerBlockRun.h"
#include "StepPhaserBlockRun.h"
#include "SwirlEditor.h"
#include "SwirlIdentity.h"
#include "SwirlParameters.h"
#include "TempoSync.h"
#include "TextCopy.h"

#include <atomic>
#include <cstring>

SwirlEffect::SwirlEffect(HostCallback hostCallback)
    : ExtendedEffect(hostCallback, swirl::programCount, swirl::parameterCount) {
    setNumInputs(swirl::inputCount);
    setNumOutputs(swirl::outputCount);
    setUniqueId(swirl::uniqueId);
    setCanReplacing(true);
    setProgramChunks(true);
    flanger = std::make_unique<StepFlanger>();
    phaser = std::make_unique<StepPhaser>();
    std::atomic_ref<std::int32_t>(curProgram).store(0);
    bank = std::make_unique<ProgramBank>(numPrograms, numParams);
    createEditor<SwirlEditor>();
    reloadControls();
}

SwirlEffect::~SwirlEffect() {
    bank.reset();
    flanger.reset();
    phaser.reset();
}

ProgramRecord& SwirlEffect::currentRecord() {
    return bank->records[std::atomic_ref<std::int32_t>(curProgram).load(std::memory_order_relaxed)];
}

void SwirlEffect::setSampleRate(float rate) {
    // processReplacing reads the rate on the audio thread.
    std::atomic_ref<float>(sampleRate).store(rate, std::memory_order_relaxed);
    phaser->setSampleRate(rate);
    flanger->setSampleRate(rate);
}

void SwirlEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const DenormalGuard denormalGuard;
    if (sampleFrames < 0 || inputs == nullptr || outputs == nullptr) return;
    if (inputs[0] == nullptr || inputs[1] == nullptr || outputs[0] == nullptr || outputs[1] == nullptr) return;
    float* const params = currentRecord().params;
    float* const left = outputs[0];
    float* const right = outputs[1];
    // memmove: a host may pass the same buffer as input and output.
    const auto bytes = static_cast<std::size_t>(sampleFrames) * sizeof(float);
    std::memmove(left, inputs[0], bytes);
    std::memmove(right, inputs[1], bytes);

    const TempoSync sync = tempoSyncFrom(
        getTimeInfo(kVstTempoValid), std::atomic_ref<float>(sampleRate).load(std::memory_order_relaxed));

    const float flangerLevel = loadParameter(params[swirl::flangerLevel]);
    const float phaserLevel = loadParameter(params[swirl::phaserLevel]);
    if (flangerLevel > 0.0f && phaserLevel > 0.0f) {
        // The phaser takes each frame as the flanger leaves it, so one loop
        // running both gives the same samples as one stage after the other,
        // and the flanger's work fills the time the phaser's chain waits.
        StepFlanger::BlockRun flanging = flangerRun(params, flangerLevel, sync);
        StepPhaser::BlockRun phasing = phaserRun(params, phaserLevel, sync);
        runFrames(sampleFrames, left, right, flanging, phasing);
    } else if (flangerLevel > 0.0f) {
        StepFlanger::BlockRun flanging = flangerRun(params, flangerLevel, sync);
        runFrames(sampleFrames, left, right, flanging);
    } else if (phaserLevel > 0.0f) {
        StepPhaser::BlockRun phasing = phaserRun(params, phaserLevel, sync);
        runFrames(sampleFrames, left, right, phasing);
    }
}

StepFlanger::BlockRun SwirlEffect::flangerRun(float* params, float level, const TempoSync& sync) {
    const StepFlanger::Settings settings{.trans = loadParameter(params[swirl::flangerTrans]),
                                         .feedback = loadParameter(params[swirl::flangerFeedback]),
                                         .level = level,
                                         .depth = loadParameter(params[swirl::flangerDepth]),
                                         .time = loadParameter(params[swirl::flangerTime]),
                                         .samplesPerSixteenth = sync.samplesPerSixteenth,
                                         .position = sync.position};
    return StepFlanger::BlockRun{*flanger, settings};
}

StepPhaser::BlockRun SwirlEffect::phaserRun(float* params, float level, const TempoSync& sync) {
    const StepPhaser::Settings settings{.level = level,
                                        .depth = loadParameter(params[swirl::phaserDepth]),
                                        .time = loadParameter(params[swirl::phaserTime]),
                                        .samplesPerSixteenth = sync.samplesPerSixteenth,
                                        .position = sync.position,
                                        .feedbackFactor = swirl::phaserFeedbackFactor};
    return StepPhaser::BlockRun{*phaser, settings};
}

void SwirlEffect::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    float& stored = currentRecord().params[index];
    if (loadParameter(stored) == value) return;
    storeParameter(stored, value);
    updateControls(index, value);
    redrawDirty();
}

float SwirlEffect::getParameter(std::int32_t index) {
    if (!isParameter(index)) return 0.0f;
    return loadParameter(currentRecord().params[index]);
}

std::int32_t SwirlEffect::getProgram() { return std::atomic_ref<std::int32_t>(curProgram).load(); }

void SwirlEffect::setProgram(std::int32_t program) {
    // The audio thread indexes the bank with it, so it never leaves the bank.
    if (!isProgram(program)) return;
    std::atomic_ref<std::int32_t>(curProgram).store(program);
    reloadControls();
    redrawDirty();
}

void SwirlEffect::setProgramName(char* name) {
    char* field = currentRecord().name;
    std::memset(field, 0, programNameLength);
    for (std::int32_t i = 0; i < programNameLength && name[i] != 0; ++i) field[i] = name[i];
}

void SwirlEffect::getProgramName(char* name) { copyBounded(name, currentRecord().name, programNameLength); }

void SwirlEffect::getParameterLabel(std::int32_t /*index*/, char* label) {
    copyBounded(label, swirl::parameterLabel, parameterTextLength);
}

void SwirlEffect::getParameterDisplay(std::int32_t /*index*/, char* text) {
    copyBounded(text, swirl::parameterDisplay, parameterTextLength);
}

void SwirlEffect::getParameterName(std::int32_t index, char* text) {
    if (!isParameter(index)) return;
    copyBounded(text, swirl::parameters[index].name, parameterTextLength);
}

std::int32_t SwirlEffect::getChunk(void** data, bool isPreset) {
    if (data == nullptr) return 0;
    if (isPreset) {
        *data = currentRecord().params;
        return bank->programChunkSize();
    }
    *data = bank->records.get();
    return bank->bankChunkSize();
}

std::int32_t SwirlEffect::setChunk(void* data, std::int32_t byteSize, bool isPreset) {
    if (data == nullptr) return 0;
    if (isPreset && byteSize == bank->programChunkSize()) {
        bank->loadProgram(getProgram(), data);
    } else if (byteSize == bank->bankChunkSize()) {
        bank->loadBank(data);
    } else {
        updateDisplay();
        return 0;
    }
    // Shown at the next paint.
    reloadControls();
    return byteSize;
}

bool SwirlEffect::canParameterBeAutomated(std::int32_t /*index*/) { return true; }

bool SwirlEffect::getParameterDefault(std::int32_t index, float* value) {
    if (!isParameter(index)) return false;
    *value = swirl::parameters[index].defaultValue;
    return true;
}

bool SwirlEffect::getProgramNameIndexed(std::int32_t /*category*/, std::int32_t index, char* text) {
    if (!isProgram(index)) return false;
    copyBounded(text, bank->records[index].name, programNameLength);
    return true;
}

bool SwirlEffect::getEffectName(char* text) {
    copyBounded(text, swirl::effectName, effectNameLength);
    return true;
}

bool SwirlEffect::getVendorString(char* text) {
    copyBounded(text, swirl::vendorString, vendorTextLength);
    return true;
}

bool SwirlEffect::getProductString(char* text) {
    copyBounded(text, swirl::productString, vendorTextLength);
    return true;
}

std::int32_t SwirlEffect::getVendorVersion() { return swirl::vendorVersion; }

std::int32_t SwirlEffect::canDo(char* text) { return answerCanDo(swirl::canDoAnswers, text, swirl::canDoOther); }
