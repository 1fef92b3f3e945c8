#include "EffectComponent.h"

#include "ClassIdentity.h"
#include "SavedState.h"
#include "StreamBytes.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vst3 {
namespace {

// Until the host's set-up says otherwise.
constexpr double initialSampleRate = 44100.0;
constexpr int32 initialMaxBlockSize = 1024;
// No state of ours comes near this; a stream longer is not ours.
constexpr std::size_t stateLimit = 1 << 20;
// The effect's texts fit the VST 2 fields of 8 characters with room to spare.
constexpr std::size_t effectTextSize = 64;
// Text to value looks at the displays of this many evenly spaced values.
constexpr int textSearchSteps = 1000;

bool isStereoMain(MediaType type, BusDirection direction, int32 index) {
    return type == kAudio && (direction == kInput || direction == kOutput) && index == 0;
}

std::string narrowed(const TChar* text) {
    std::string narrow;
    for (std::size_t i = 0; text != nullptr && text[i] != 0 && i < 128; ++i)
        narrow += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return narrow;
}

}  // namespace

tresult EffectComponent::create(FIDString iid, void** object) {
    EffectComponent* component = new (std::nothrow) EffectComponent();
    if (component == nullptr) return kOutOfMemory;
    const tresult answered = component->queryInterface(iid, object);
    component->release();
    return answered;
}

EffectComponent::EffectComponent() : description(effectDescription()) {}

EffectComponent::~EffectComponent() { releaseHandler(); }

tresult EffectComponent::queryInterface(const TUID iid, void** object) {
    if (object == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.matches(iid) || IPluginBase::iid.matches(iid) || IComponent::iid.matches(iid))
        found = static_cast<IComponent*>(this);
    else if (IAudioProcessor::iid.matches(iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (IEditController::iid.matches(iid))
        found = static_cast<IEditController*>(this);
    *object = found;
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 EffectComponent::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 EffectComponent::release() {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult EffectComponent::initialize(FUnknown* /*context*/) {
    // The controller's and the component's initialize are one call here; a
    // host that makes both finds the effect already there.
    if (hosted != nullptr) return kResultOk;
    try {
        hosted = HostedEffect::create(sampleRate, maxBlockSize);
        formatter = HostedEffect::create(sampleRate, maxBlockSize);
    } catch (...) {
        hosted.reset();
        formatter.reset();
    }
    if (hosted == nullptr || formatter == nullptr) {
        hosted.reset();
        formatter.reset();
        return kOutOfMemory;
    }
    // The adapter core starts the effect running; here it rests until the
    // host activates it.
    hosted->dispatch(effStopProcess);
    hosted->dispatch(effMainsChanged, 0, 0);
    hosted->setEditListener(this);
    return kResultOk;
}

tresult EffectComponent::terminate() {
    // Also without a deactivation first: the core's end stops the effect.
    releaseHandler();
    hosted.reset();
    formatter.reset();
    active = false;
    processing = false;
    return kResultOk;
}

// ---- IComponent ------------------------------------------------------------

tresult EffectComponent::getControllerClassId(TUID /*classId*/) {
    // The component is its own controller.
    return kResultFalse;
}

tresult EffectComponent::setIoMode(IoMode /*mode*/) { return kResultOk; }

int32 EffectComponent::getBusCount(MediaType type, BusDirection direction) {
    return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult EffectComponent::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) {
    if (!isStereoMain(type, direction, index)) return kInvalidArgument;
    bus = {};
    bus.mediaType = kAudio;
    bus.direction = direction;
    bus.channelCount = 2;
    copyText(bus.name, direction == kInput ? "Stereo In" : "Stereo Out");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult EffectComponent::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
    return kNotImplemented;
}

tresult EffectComponent::activateBus(MediaType type, BusDirection direction, int32 index, TBool /*state*/) {
    return isStereoMain(type, direction, index) ? kResultOk : kInvalidArgument;
}

tresult EffectComponent::setActive(TBool state) {
    if (hosted == nullptr) return kNotInitialized;
    const bool wanted = state != 0;
    if (wanted == active) return kResultOk;
    if (!wanted && processing) setProcessing(0);
    hosted->dispatch(effMainsChanged, 0, wanted ? 1 : 0);
    active = wanted;
    return kResultOk;
}

tresult EffectComponent::getState(IBStream* state) {
    if (hosted == nullptr) return kNotInitialized;
    if (state == nullptr) return kInvalidArgument;
    const std::vector<unsigned char> chunk = hosted->chunk();
    return writeAll(*state, savedState(classIdentity().vst2UniqueId, chunk)) ? kResultOk : kResultFalse;
}

tresult EffectComponent::setState(IBStream* state) {
    if (hosted == nullptr) return kNotInitialized;
    if (state == nullptr) return kInvalidArgument;
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = readToEnd(*state, stateLimit);
    } catch (...) {
        return kOutOfMemory;
    }
    if (!bytes) return kResultFalse;
    void* programChunk = nullptr;
    const auto programChunkSize = hosted->dispatch(effGetChunk, 1, 0, &programChunk);
    const EffectShape shape{classIdentity().vst2UniqueId, hosted->chunk().size(),
                            static_cast<std::size_t>(std::max<std::intptr_t>(programChunkSize, 0)),
                            hosted->record()->numParams, hosted->record()->numPrograms};
    const std::optional<StateToLoad> load = stateToLoad(*bytes, shape);
    if (!load) return kResultFalse;
    switch (load->kind) {
        case StateToLoad::Kind::bankChunk:
            return hosted->loadChunk(load->chunk) ? kResultOk : kResultFalse;
        case StateToLoad::Kind::programChunk: {
            std::vector<std::uint8_t> copy = load->chunk;
            const auto taken =
                hosted->dispatch(effSetChunk, 1, static_cast<std::intptr_t>(copy.size()), copy.data());
            return taken == static_cast<std::intptr_t>(copy.size()) ? kResultOk : kResultFalse;
        }
        case StateToLoad::Kind::programValues:
        case StateToLoad::Kind::bankPrograms: {
            const bool wholeBank = load->kind == StateToLoad::Kind::bankPrograms;
            for (std::size_t p = 0; p < load->programs.size(); ++p) {
                const presetfile::Program& program = load->programs[p];
                if (wholeBank) hosted->dispatch(effSetProgram, 0, static_cast<std::intptr_t>(p));
                const auto& values = std::get<std::vector<float>>(program.content);
                for (std::size_t i = 0; i < values.size(); ++i)
                    hosted->setParameter(static_cast<std::int32_t>(i), std::clamp(values[i], 0.0f, 1.0f));
                char name[effectTextSize] = {};
                program.name.copy(name, sizeof name - 1);
                hosted->dispatch(effSetProgramName, 0, 0, name);
            }
            if (wholeBank) hosted->dispatch(effSetProgram, 0, load->currentProgram);
            return kResultOk;
        }
    }
    return kResultFalse;
}

// ---- IAudioProcessor -------------------------------------------------------

tresult EffectComponent::setBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                            SpeakerArrangement* outputs, int32 outputCount) {
    const bool stereoInOut = inputCount == 1 && outputCount == 1 && inputs != nullptr && outputs != nullptr &&
                             inputs[0] == kStereoArrangement && outputs[0] == kStereoArrangement;
    return stereoInOut ? kResultTrue : kResultFalse;
}

tresult EffectComponent::getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement& arrangement) {
    if (!isStereoMain(kAudio, direction, index)) return kInvalidArgument;
    arrangement = kStereoArrangement;
    return kResultOk;
}

tresult EffectComponent::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 EffectComponent::getLatencySamples() { return 0; }

tresult EffectComponent::setupProcessing(ProcessSetup& setup) {
    if (hosted == nullptr) return kNotInitialized;
    if (active) return kResultFalse;
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!(setup.sampleRate > 0.0) || setup.maxSamplesPerBlock <= 0) return kInvalidArgument;
    sampleRate = setup.sampleRate;
    maxBlockSize = setup.maxSamplesPerBlock;
    hosted->prepare(sampleRate, maxBlockSize);
    formatter->prepare(sampleRate, maxBlockSize);
    return kResultOk;
}

tresult EffectComponent::setProcessing(TBool state) {
    if (hosted == nullptr) return kNotInitialized;
    const bool wanted = state != 0;
    if (wanted && !active) return kResultFalse;
    if (wanted == processing) return kResultOk;
    hosted->dispatch(wanted ? effStartProcess : effStopProcess);
    processing = wanted;
    return kResultOk;
}

std::size_t EffectComponent::collectChanges(IParameterChanges* parameters, int32 frames) {
    if (parameters == nullptr) return 0;
    std::size_t count = 0;
    const int32 queues = parameters->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = parameters->getParameterData(q);
        if (queue == nullptr) continue;
        const ParamID id = queue->getParameterId();
        if (!isParameter(id) || description.parameters[id].role != ParameterRole::control) continue;
        const int32 points = queue->getPointCount();
        for (int32 p = 0; p < points && count < changes.size(); ++p) {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) != kResultOk || std::isnan(value)) continue;
            // Sorted as they come, by insertion: a block brings few changes,
            // mostly in order already, and nothing here may take memory.
            ParameterChange change{static_cast<std::uint32_t>(std::clamp(offset, 0, std::max(frames, 0))),
                                   static_cast<std::int32_t>(id),
                                   static_cast<float>(std::clamp(value, 0.0, 1.0))};
            std::size_t at = count++;
            while (at > 0 && changes[at - 1].offset > change.offset) {
                changes[at] = changes[at - 1];
                --at;
            }
            changes[at] = change;
        }
    }
    return count;
}

void EffectComponent::applyTime(const ProcessContext* context) {
    if (context == nullptr) {
        hosted->setTime(nullptr);
        return;
    }
    TimePosition position;
    const uint32 state = context->state;
    position.samplePosition = static_cast<double>(context->projectTimeSamples);
    if (state & ProcessContext::kTempoValid) position.tempo = context->tempo;
    position.quarterNotes = (state & ProcessContext::kProjectTimeMusicValid)
                                ? context->projectTimeMusic
                                : position.samplePosition / sampleRate * position.tempo / 60.0;
    if (state & ProcessContext::kBarPositionValid) position.barStartQuarterNotes = context->barPositionMusic;
    if (state & ProcessContext::kTimeSigValid) {
        position.beatsPerBar = context->timeSigNumerator;
        position.beatUnit = context->timeSigDenominator;
    }
    position.playing = (state & ProcessContext::kPlaying) != 0;
    hosted->setTime(&position);
}

void EffectComponent::reportMeters(IParameterChanges* outputs) {
    if (outputs == nullptr || description.meterValue == nullptr) return;
    for (std::size_t i = 0; i < description.parameters.size(); ++i) {
        if (description.parameters[i].role != ParameterRole::meter) continue;
        const auto index = static_cast<std::int32_t>(i);
        int32 queueIndex = 0;
        IParamValueQueue* queue = outputs->addParameterData(static_cast<ParamID>(i), queueIndex);
        if (queue == nullptr) continue;
        int32 pointIndex = 0;
        queue->addPoint(0, description.meterValue(hosted->record(), index), pointIndex);
    }
}

tresult EffectComponent::process(ProcessData& data) {
    if (hosted == nullptr) return kNotInitialized;
    const int32 frames = std::max(data.numSamples, 0);
    const std::size_t count = collectChanges(data.inputParameterChanges, frames);
    const std::span<const ParameterChange> blockChanges(changes.data(), count);

    const bool hasAudio = frames > 0 && data.symbolicSampleSize == kSample32 && data.numInputs >= 1 &&
                          data.numOutputs >= 1 && data.inputs != nullptr && data.outputs != nullptr &&
                          data.inputs[0].numChannels == 2 && data.outputs[0].numChannels == 2 &&
                          data.inputs[0].channelBuffers32 != nullptr &&
                          data.outputs[0].channelBuffers32 != nullptr &&
                          data.inputs[0].channelBuffers32[0] != nullptr &&
                          data.inputs[0].channelBuffers32[1] != nullptr &&
                          data.outputs[0].channelBuffers32[0] != nullptr &&
                          data.outputs[0].channelBuffers32[1] != nullptr;
    if (!hasAudio) {
        // Nothing to render: the changes still land, in their order.
        for (const ParameterChange& change : blockChanges) hosted->setParameter(change.index, change.value);
        return kResultOk;
    }
    applyTime(data.processContext);
    hosted->render(data.inputs[0].channelBuffers32, data.outputs[0].channelBuffers32,
                   static_cast<std::uint32_t>(frames), blockChanges, {});
    data.outputs[0].silenceFlags = 0;
    reportMeters(data.outputParameterChanges);
    return kResultOk;
}

uint32 EffectComponent::getTailSamples() { return classIdentity().tailFrames; }

// ---- IEditController -------------------------------------------------------

bool EffectComponent::isParameter(ParamID id) const { return id < description.parameters.size(); }

tresult EffectComponent::setComponentState(IBStream* /*state*/) {
    // The component that took the state is this object.
    return kResultOk;
}

int32 EffectComponent::getParameterCount() { return static_cast<int32>(description.parameters.size()); }

tresult EffectComponent::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (hosted == nullptr) return kNotInitialized;
    if (paramIndex < 0 || !isParameter(static_cast<ParamID>(paramIndex))) return kInvalidArgument;
    const ParameterDescription& parameter = description.parameters[static_cast<std::size_t>(paramIndex)];
    info = {};
    info.id = static_cast<ParamID>(paramIndex);
    char text[effectTextSize] = {};
    hosted->dispatch(effGetParamName, paramIndex, 0, text);
    // A meter the effect leaves unnamed is named by its description.
    const char* title = text[0] != 0 ? text : parameter.name;
    copyText(info.title, title);
    copyText(info.shortTitle, title);
    char units[effectTextSize] = {};
    hosted->dispatch(effGetParamLabel, paramIndex, 0, units);
    copyText(info.units, units);
    info.stepCount = 0;
    info.defaultNormalizedValue = parameter.defaultValue;
    info.unitId = kRootUnitId;
    info.flags = parameter.role == ParameterRole::control ? ParameterInfo::kCanAutomate : ParameterInfo::kIsReadOnly;
    return kResultOk;
}

tresult EffectComponent::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) {
    if (formatter == nullptr) return kNotInitialized;
    if (!isParameter(id) || text == nullptr || std::isnan(valueNormalized)) return kInvalidArgument;
    const auto index = static_cast<std::int32_t>(id);
    formatter->setParameter(index, static_cast<float>(std::clamp(valueNormalized, 0.0, 1.0)));
    char display[effectTextSize] = {};
    formatter->dispatch(effGetParamDisplay, index, 0, display);
    std::size_t i = 0;
    for (; display[i] != 0 && i + 1 < 128; ++i) text[i] = static_cast<unsigned char>(display[i]);
    text[i] = 0;
    return kResultOk;
}

tresult EffectComponent::getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) {
    if (formatter == nullptr) return kNotInitialized;
    if (!isParameter(id) || text == nullptr) return kInvalidArgument;
    const std::string wanted = narrowed(text);
    char* end = nullptr;
    const double number = std::strtod(wanted.c_str(), &end);
    if (end == wanted.c_str() || !std::isfinite(number)) return kResultFalse;
    // The value whose display reads nearest to the text: the effect's own
    // display is the only statement of its scale.
    const auto index = static_cast<std::int32_t>(id);
    double best = -1.0;
    double bestDistance = 0.0;
    for (int step = 0; step <= textSearchSteps; ++step) {
        const double value = static_cast<double>(step) / textSearchSteps;
        formatter->setParameter(index, static_cast<float>(value));
        char display[effectTextSize] = {};
        formatter->dispatch(effGetParamDisplay, index, 0, display);
        char* shownEnd = nullptr;
        const double shown = std::strtod(display, &shownEnd);
        if (shownEnd == display || !std::isfinite(shown)) continue;
        const double distance = std::abs(shown - number);
        if (best < 0.0 || distance < bestDistance) {
            best = value;
            bestDistance = distance;
        }
    }
    if (best < 0.0) return kResultFalse;
    valueNormalized = best;
    return kResultOk;
}

ParamValue EffectComponent::normalizedParamToPlain(ParamID /*id*/, ParamValue valueNormalized) {
    return valueNormalized;
}

ParamValue EffectComponent::plainParamToNormalized(ParamID /*id*/, ParamValue plainValue) { return plainValue; }

ParamValue EffectComponent::getParamNormalized(ParamID id) {
    if (hosted == nullptr || !isParameter(id)) return 0.0;
    const auto index = static_cast<std::int32_t>(id);
    if (description.parameters[id].role == ParameterRole::meter && description.meterValue != nullptr)
        return description.meterValue(hosted->record(), index);
    return hosted->getParameter(index);
}

tresult EffectComponent::setParamNormalized(ParamID id, ParamValue value) {
    if (hosted == nullptr) return kNotInitialized;
    if (!isParameter(id) || std::isnan(value)) return kInvalidArgument;
    if (description.parameters[id].role != ParameterRole::control) return kResultFalse;
    const auto index = static_cast<std::int32_t>(id);
    const auto wanted = static_cast<float>(std::clamp(value, 0.0, 1.0));
    // The host echoes to the controller what it sent the processor; the value
    // the effect already has is not set again, so a change the block applied
    // at its offset is not moved.
    if (hosted->getParameter(index) != wanted) hosted->setParameter(index, wanted);
    return kResultOk;
}

tresult EffectComponent::setComponentHandler(IComponentHandler* newHandler) {
    if (newHandler != nullptr) newHandler->addRef();
    releaseHandler();
    handler = newHandler;
    return kResultOk;
}

void EffectComponent::releaseHandler() {
    if (handler != nullptr) handler->release();
    handler = nullptr;
}

IPlugView* EffectComponent::createView(FIDString /*name*/) { return nullptr; }

// ---- the editor's edits ----------------------------------------------------

void EffectComponent::parameterEdited(std::int32_t index, float value) {
    if (handler != nullptr && index >= 0) handler->performEdit(static_cast<ParamID>(index), value);
}

void EffectComponent::editBegun(std::int32_t index) {
    if (handler != nullptr && index >= 0) handler->beginEdit(static_cast<ParamID>(index));
}

void EffectComponent::editEnded(std::int32_t index) {
    if (handler != nullptr && index >= 0) handler->endEdit(static_cast<ParamID>(index));
}

}  // namespace vst3
