#include "WardenEffect.h"

#include "DenormalGuard.h"
#include "ParameterValue.h"
#include "TextCopy.h"
#include "WardenEditor.h"
#include "WardenIdentity.h"
#include "WardenParameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "the chunk's floats are stored as the host reads them");
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "chunk values are IEEE-754 singles");

WardenEffect::WardenEffect(HostCallback callback)
    : ExtendedEffect(callback, warden::programCount, warden::parameterCount) {
    setNumInputs(warden::inputCount);
    setNumOutputs(warden::outputCount);
    setProgramChunks(false);
    setCanReplacing(true);
    setUniqueId(warden::uniqueId);
    curProgram = 0;
    copyBounded(programName, warden::defaultProgramName, programNameLength);
    core = std::make_unique<CompressorCore>();
    for (std::int32_t i = 0; i < warden::parameterCount; ++i)
        storeParameter(params[i], warden::parameters[i].defaultValue);
    // The audio follows the values a host reads back even before it sets a
    // sample rate; the gain still starts at 0 and fades in.
    core->setSampleRate(sampleRate);
    applyParametersToCore();
    createEditor<WardenEditor>();
    reloadControls();
}

WardenEffect::~WardenEffect() = default;

void WardenEffect::applyParametersToCore() {
    core->setThreshold(loadParameter(params[warden::threshold]));
    core->setAttack(loadParameter(params[warden::attack]));
    core->setRelease(loadParameter(params[warden::release]));
}

void WardenEffect::setSampleRate(float rate) {
    sampleRate = rate;
    core->setSampleRate(rate);
    applyParametersToCore();
}

void WardenEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const DenormalGuard denormalGuard;
    const bool buffersPresent = inputs != nullptr && outputs != nullptr && inputs[0] != nullptr &&
                                inputs[1] != nullptr && outputs[0] != nullptr && outputs[1] != nullptr;
    float* left = nullptr;
    float* right = nullptr;
    std::int32_t frames = 0;
    if (buffersPresent && sampleFrames > 0) {
        left = outputs[0];
        right = outputs[1];
        frames = sampleFrames;
        const auto bytes = static_cast<std::size_t>(frames) * sizeof(float);
        // The host may hand the same buffer as input and output.
        std::memmove(left, inputs[0], bytes);
        std::memmove(right, inputs[1], bytes);
    }
    const float gain = core->process(frames, left, right);
    updateMeter(gain);
}

void WardenEffect::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    // An unchanged value costs neither a recompute nor a redraw; NaN never matches.
    if (value == loadParameter(params[index])) return;
    storeParameter(params[index], value);
    switch (index) {
        case warden::threshold:
            core->setThreshold(value);
            break;
        case warden::attack:
            core->setAttack(value);
            break;
        case warden::release:
            core->setRelease(value);
            break;
        default:
            // The meter value is shown, never heard.
            break;
    }
    updateControls(index, value);
    redrawDirty();
}

float WardenEffect::getParameter(std::int32_t index) {
    return isParameter(index) ? loadParameter(params[index]) : 0.0f;
}

void WardenEffect::setProgram(std::int32_t program) {
    curProgram = program;
    reloadControls();
    redrawDirty();
}

void WardenEffect::setProgramName(char* name) { copyBounded(programName, name, programNameLength); }

void WardenEffect::getProgramName(char* name) { copyBounded(name, programName, programNameLength); }

void WardenEffect::getParameterLabel(std::int32_t /*index*/, char* label) {
    copyBounded(label, warden::parameterLabel, parameterTextLength);
}

void WardenEffect::getParameterDisplay(std::int32_t /*index*/, char* text) {
    copyBounded(text, warden::parameterDisplay, parameterTextLength);
}

void WardenEffect::getParameterName(std::int32_t index, char* text) {
    // A parameter without a name leaves the host's buffer as it was.
    if (!isParameter(index) || warden::parameters[index].name == nullptr) return;
    copyBounded(text, warden::parameters[index].name, parameterTextLength);
}

std::int32_t WardenEffect::getChunk(void** data, bool /*isPreset*/) {
    *data = params;
    return warden::chunkSize;
}

std::int32_t WardenEffect::setChunk(void* data, std::int32_t byteSize, bool /*isPreset*/) {
    if (data == nullptr || byteSize <= 0) return 0;
    // Only whole values are taken: a partly copied float would be a value the
    // host never stored.
    const std::int32_t count = std::min(byteSize, warden::chunkSize) / static_cast<std::int32_t>(sizeof(float));
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::int32_t i = 0; i < count; ++i) {
        float value;
        std::memcpy(&value, bytes + i * sizeof(float), sizeof value);
        storeParameter(params[i], value);
    }
    applyParametersToCore();
    // Shown at the next paint.
    reloadControls();
    return count * static_cast<std::int32_t>(sizeof(float));
}

bool WardenEffect::canParameterBeAutomated(std::int32_t /*index*/) { return true; }

bool WardenEffect::getParameterDefault(std::int32_t index, float* value) {
    if (!isParameter(index)) return false;
    *value = warden::parameters[index].defaultValue;
    return true;
}

bool WardenEffect::getProgramNameIndexed(std::int32_t /*category*/, std::int32_t /*index*/, char* text) {
    getProgramName(text);
    return true;
}

bool WardenEffect::getEffectName(char* text) {
    copyBounded(text, warden::effectName, effectNameLength);
    return true;
}

bool WardenEffect::getVendorString(char* text) {
    copyBounded(text, warden::vendorString, vendorTextLength);
    return true;
}

bool WardenEffect::getProductString(char* text) {
    copyBounded(text, warden::productString, vendorTextLength);
    return true;
}

std::int32_t WardenEffect::getVendorVersion() { return warden::vendorVersion; }

std::int32_t WardenEffect::canDo(char* text) { return answerCanDo(warden::canDoAnswers, text, warden::canDoOther); }

void WardenEffect::updateMeter(float gain) {
    if (editor == nullptr || !editor->isOpen()) return;
    // Tenths of gain in single precision: the meter moves only when the gain
    // crosses a tenth, which keeps drawing out of most audio blocks.
    const float shown = std::trunc(gain * 10.0f);
    const float stored = std::trunc(loadParameter(params[warden::meter]) * 10.0f);
    if (shown == stored) return;
    storeParameter(params[warden::meter], gain);
    // The meter's LEDs take the gain, as from every other path, and show
    // the reduction themselves. Off the window's thread the redraw only
    // asks that thread to draw.
    updateControls(warden::meter, gain);
    redrawDirty();
}
