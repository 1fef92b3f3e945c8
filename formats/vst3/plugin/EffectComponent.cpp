#include "EffectComponent.h"

#include "ClassIdentity.h"
#include "EditorView.h"
#include "SavedState.h"
#include "StreamBytes.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vst3 {
namespace {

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
    EffectComponent* component = nullptr;
    try {
        component = new EffectComponent();
    } catch (...) {
        return kOutOfMemory;
    }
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
    else if (IUnitInfo::iid.matches(iid))
        found = static_cast<IUnitInfo*>(this);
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
    const auto program = static_cast<std::int32_t>(hosted->dispatch(effGetProgram));
    return writeAll(*state, savedState(classIdentity().vst2UniqueId, chunk, program)) ? kResultOk : kResultFalse;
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
            if (!hosted->loadChunk(load->chunk)) return kResultFalse;
            // The bank holds every program's values as they were left, the
            // chosen one's too, so choosing it brings back what was playing.
            if (load->selectsProgram && hosted->dispatch(effGetProgram) != load->currentProgram)
                hosted->dispatch(effSetProgram, 0, load->currentProgram);
            return kResultOk;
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

namespace {

// Sorted as they come, by insertion: a block brings few changes, mostly in
// order already, and nothing here may take memory.
template <std::size_t N>
void insertByOffset(std::array<ParameterChange, N>& into, std::size_t& count, const ParameterChange& change) {
    if (count == into.size()) return;
    std::size_t at = count++;
    while (at > 0 && into[at - 1].offset > change.offset) {
        into[at] = into[at - 1];
        --at;
    }
    into[at] = change;
}

}  // namespace

std::size_t EffectComponent::collectChanges(IParameterChanges* parameters, int32 frames) {
    programChangeCount = 0;
    if (parameters == nullptr) return 0;
    std::size_t count = 0;
    const int32 queues = parameters->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = parameters->getParameterData(q);
        if (queue == nullptr) continue;
        const ParamID id = queue->getParameterId();
        const bool program = isProgramParameter(id);
        if (!program && (!isParameter(id) || description.parameters[id].role != ParameterRole::control)) continue;
        const int32 points = queue->getPointCount();
        for (int32 p = 0; p < points; ++p) {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) != kResultOk || std::isnan(value)) continue;
            const auto at = static_cast<std::uint32_t>(std::clamp(offset, 0, std::max(frames, 0)));
            const ParamValue kept = std::clamp(value, 0.0, 1.0);
            if (program)
                insertByOffset(programChanges, programChangeCount, {at, programOfValue(kept), 0.0f});
            else
                insertByOffset(changes, count, {at, static_cast<std::int32_t>(id), static_cast<float>(kept)});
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
        // Nothing to render: the changes still land, a program before the
        // values that follow it.
        std::size_t next = 0;
        for (std::size_t p = 0; p < programChangeCount; ++p) {
            for (; next < count && changes[next].offset < programChanges[p].offset; ++next)
                hosted->setParameter(changes[next].index, changes[next].value);
            hosted->dispatch(effSetProgram, 0, programChanges[p].index);
        }
        for (const ParameterChange& change : blockChanges.subspan(next))
            hosted->setParameter(change.index, change.value);
        return kResultOk;
    }
    applyTime(data.processContext);
    renderSplitAtPrograms(data.inputs[0].channelBuffers32, data.outputs[0].channelBuffers32, frames, count);
    data.outputs[0].silenceFlags = 0;
    reportMeters(data.outputParameterChanges);
    return kResultOk;
}

void EffectComponent::renderSplitAtPrograms(float* const inputs[2], float* const outputs[2], int32 frames,
                                            std::size_t changeCount) {
    // The core keeps the transport moving from one render to the next, so
    // pieces rendered one after another sound as the whole block would.
    std::uint32_t done = 0;
    std::size_t next = 0;
    auto renderUpTo = [&](std::uint32_t end, bool includeEnd) {
        const std::size_t first = next;
        while (next < changeCount && (changes[next].offset < end || (includeEnd && changes[next].offset == end)))
            changes[next++].offset -= done;
        float* pieceInputs[2] = {inputs[0] + done, inputs[1] + done};
        float* pieceOutputs[2] = {outputs[0] + done, outputs[1] + done};
        hosted->render(pieceInputs, pieceOutputs, end - done,
                       std::span<const ParameterChange>(changes.data() + first, next - first), {});
        done = end;
    };
    for (std::size_t p = 0; p < programChangeCount; ++p) {
        renderUpTo(programChanges[p].offset, false);
        hosted->dispatch(effSetProgram, 0, programChanges[p].index);
    }
    renderUpTo(static_cast<std::uint32_t>(frames), true);
}

uint32 EffectComponent::getTailSamples() { return classIdentity().tailFrames; }

// ---- IEditController -------------------------------------------------------

bool EffectComponent::isParameter(ParamID id) const { return id < description.parameters.size(); }

int32 EffectComponent::listedPrograms() const {
    const int32 programs = hosted != nullptr ? hosted->record()->numPrograms : 0;
    return programs > 1 ? programs : 0;
}

int32 EffectComponent::programOfValue(ParamValue value) const {
    const int32 programs = listedPrograms();
    return std::min(programs - 1, static_cast<int32>(value * programs));
}

ParamValue EffectComponent::valueOfProgram(int32 program) const {
    return static_cast<ParamValue>(program) / static_cast<ParamValue>(listedPrograms() - 1);
}

tresult EffectComponent::setComponentState(IBStream* /*state*/) {
    // The component that took the state is this object.
    return kResultOk;
}

int32 EffectComponent::getParameterCount() {
    return static_cast<int32>(description.parameters.size()) + (listedPrograms() > 0 ? 1 : 0);
}

tresult EffectComponent::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (hosted == nullptr) return kNotInitialized;
    if (paramIndex < 0) return kInvalidArgument;
    if (isProgramParameter(static_cast<ParamID>(paramIndex))) {
        info = {};
        info.id = programParameterId();
        copyText(info.title, "Program");
        copyText(info.shortTitle, "Program");
        info.stepCount = listedPrograms() - 1;
        info.unitId = kRootUnitId;
        info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList | ParameterInfo::kCanAutomate;
        return kResultOk;
    }
    if (!isParameter(static_cast<ParamID>(paramIndex))) return kInvalidArgument;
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
    if (isProgramParameter(id) && text != nullptr && !std::isnan(valueNormalized))
        return getProgramName(0, programOfValue(std::clamp(valueNormalized, 0.0, 1.0)), text);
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

ParamValue EffectComponent::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    if (isProgramParameter(id)) return programOfValue(std::clamp(valueNormalized, 0.0, 1.0));
    return valueNormalized;
}

ParamValue EffectComponent::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    if (isProgramParameter(id))
        return valueOfProgram(std::clamp(static_cast<int32>(plainValue), 0, listedPrograms() - 1));
    return plainValue;
}

ParamValue EffectComponent::getParamNormalized(ParamID id) {
    if (hosted != nullptr && isProgramParameter(id))
        return valueOfProgram(static_cast<int32>(hosted->dispatch(effGetProgram)));
    if (hosted == nullptr || !isParameter(id)) return 0.0;
    const auto index = static_cast<std::int32_t>(id);
    if (description.parameters[id].role == ParameterRole::meter && description.meterValue != nullptr)
        return description.meterValue(hosted->record(), index);
    return hosted->getParameter(index);
}

tresult EffectComponent::setParamNormalized(ParamID id, ParamValue value) {
    if (hosted == nullptr) return kNotInitialized;
    if (isProgramParameter(id) && !std::isnan(value)) {
        const int32 program = programOfValue(std::clamp(value, 0.0, 1.0));
        if (hosted->dispatch(effGetProgram) != program) hosted->dispatch(effSetProgram, 0, program);
        return kResultOk;
    }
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
    IComponentHandler* previous = handler.exchange(newHandler);
    if (previous != nullptr) previous->release();
    return kResultOk;
}

void EffectComponent::releaseHandler() {
    if (IComponentHandler* previous = handler.exchange(nullptr)) previous->release();
}

IPlugView* EffectComponent::createView(FIDString name) {
    if (hosted == nullptr || name == nullptr || std::strcmp(name, kEditorViewType) != 0) return nullptr;
    if ((hosted->record()->flags & effFlagsHasEditor) == 0) return nullptr;
    try {
        return new EditorView(*static_cast<IComponent*>(this), hosted);
    } catch (...) {
        return nullptr;
    }
}

// ---- IUnitInfo -------------------------------------------------------------

namespace {

// The one program list's id, when there is one.
constexpr ProgramListID programListId = 0;

}  // namespace

int32 EffectComponent::getUnitCount() { return 1; }

tresult EffectComponent::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    info = {};
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyText(info.name, "Root");
    info.programListId = listedPrograms() > 0 ? programListId : kNoProgramListId;
    return kResultOk;
}

int32 EffectComponent::getProgramListCount() { return listedPrograms() > 0 ? 1 : 0; }

tresult EffectComponent::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0 || listedPrograms() == 0) return kInvalidArgument;
    info = {};
    info.id = programListId;
    copyText(info.name, "Programs");
    info.programCount = listedPrograms();
    return kResultOk;
}

tresult EffectComponent::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    if (listId != programListId || programIndex < 0 || programIndex >= listedPrograms() || name == nullptr)
        return kInvalidArgument;
    char text[effectTextSize] = {};
    if (hosted->dispatch(effGetProgramNameIndexed, programIndex, 0, text) == 0) return kResultFalse;
    std::size_t i = 0;
    for (; text[i] != 0 && i + 1 < 128; ++i) name[i] = static_cast<unsigned char>(text[i]);
    name[i] = 0;
    return kResultOk;
}

tresult EffectComponent::getProgramInfo(ProgramListID, int32, CString, String128) { return kNotImplemented; }

tresult EffectComponent::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }

tresult EffectComponent::getProgramPitchName(ProgramListID, int32, int16, String128) { return kNotImplemented; }

UnitID EffectComponent::getSelectedUnit() { return kRootUnitId; }

tresult EffectComponent::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

tresult EffectComponent::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId) {
    unitId = kRootUnitId;
    return kResultOk;
}

tresult EffectComponent::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

// ---- the editor's edits ----------------------------------------------------

void EffectComponent::parameterEdited(std::int32_t index, float value) {
    IComponentHandler* host = handler.load();
    if (host != nullptr && index >= 0) host->performEdit(static_cast<ParamID>(index), value);
}

void EffectComponent::editBegun(std::int32_t index) {
    IComponentHandler* host = handler.load();
    if (host != nullptr && index >= 0) host->beginEdit(static_cast<ParamID>(index));
}

void EffectComponent::editEnded(std::int32_t index) {
    IComponentHandler* host = handler.load();
    if (host != nullptr && index >= 0) host->endEdit(static_cast<ParamID>(index));
}

}  // namespace vst3
