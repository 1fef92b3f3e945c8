// Opening and closing the class, and the host objects it calls back.
#include "Vst3Effect.h"

#include "Utf16Text.h"

#include <cstdio>
#include <cstring>

using namespace vst3;

namespace {

// Most points one parameter gets in one block: the host's changes land at the
// block's start, a component's output rarely has more than one.
constexpr std::size_t pointsPerQueue = 16;

// Asks `object` for `Interface` by its iid. A null object, or any answer other than kResultOk,
// gives null. A pointer it returns carries a reference that the caller gives back with release or
// releaseInto, as the factory2 lookup in create does.
template <class Interface>
Interface* interfaceOf(FUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.data(), &found) != kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

// Releases and nulls the pointer, so a second call does nothing. This lets shutDown run after a
// create that stopped partway.
template <class Interface>
void releaseInto(Interface*& held) {
    if (held != nullptr) held->release();
    held = nullptr;
}

// The factory's fixed-size char fields need not end in a zero. strnlen stops at `capacity`, so a
// full 64-byte field gives 64 characters without reading past the field.
std::string narrowField(const char* field, std::size_t capacity) {
    return std::string(field, strnlen(field, capacity));
}

}  // namespace

// When create fails, shutDown undoes only what was reached, since each interface stays null and
// each started flag stays false until its step succeeds. The record handed back is a member of the
// bridge, so it lives until effClose deletes the bridge.
AEffect* Vst3Effect::open(IPluginFactory& factory, HostCallback host, const std::string& hostName,
                          std::string& error) {
    auto* bridge = new Vst3Effect(factory, host, hostName);
    if (!bridge->create(error)) {
        bridge->shutDown();
        delete bridge;
        return nullptr;
    }
    return &bridge->record;
}

// Only the constructor sets the dispatcher to dispatchCall, so that pointer marks a record as one
// of this class's. Its `object` then holds the bridge.
Vst3Effect* Vst3Effect::behind(const AEffect* effect) {
    if (effect == nullptr || effect->dispatcher != &Vst3Effect::dispatchCall) return nullptr;
    return static_cast<Vst3Effect*>(effect->object);
}

// Both audio entries point at the one replacing call. `object` lets the static callbacks find the
// bridge through behind.
Vst3Effect::Vst3Effect(IPluginFactory& f, HostCallback h, std::string name)
    : factory(f), host(h), hostName(std::move(name)) {
    record.magic = kEffectMagic;
    record.dispatcher = &Vst3Effect::dispatchCall;
    record.process = &Vst3Effect::processCall;
    record.processReplacing = &Vst3Effect::processCall;
    record.setParameter = &Vst3Effect::setParameterCall;
    record.getParameter = &Vst3Effect::getParameterCall;
    record.ioRatio = 1.0f;
    record.object = this;
}

Vst3Effect::~Vst3Effect() = default;

// Each step needs the ones before it. The processor and controller come from the component.
// readPrograms uses `units` and the program parameter found by readParameters. describeRecord uses
// the parameter list, programCount and the processor.
bool Vst3Effect::create(std::string& error) {
    PClassInfo info{};
    int32 found = -1;
    // The loop stops at the first class whose category matches, and classes whose info cannot be
    // read are skipped. Because of this, `info` still holds the chosen class when the loop ends.
    for (int32 i = 0; i < factory.countClasses() && found < 0; ++i) {
        if (factory.getClassInfo(i, &info) != kResultOk) continue;
        if (std::strncmp(info.category, kVstAudioEffectClass, sizeof info.category) == 0) found = i;
    }
    if (found < 0) {
        error = "the factory lists no audio effect class";
        return false;
    }
    std::memcpy(classId, info.cid, sizeof classId);
    className = narrowField(info.name, sizeof info.name);
    PFactoryInfo factoryInfo{};
    if (factory.getFactoryInfo(&factoryInfo) == kResultOk)
        vendor = narrowField(factoryInfo.vendor, sizeof factoryInfo.vendor);
    // The second factory interface is optional. The version comes only from here, so without it
    // the record's version falls back to 1. A class vendor replaces the factory vendor only when
    // it is not empty.
    if (auto* second = interfaceOf<IPluginFactory2>(&factory)) {
        PClassInfo2 more{};
        if (second->getClassInfo2(found, &more) == kResultOk) {
            version = narrowField(more.version, sizeof more.version);
            const std::string classVendor = narrowField(more.vendor, sizeof more.vendor);
            if (!classVendor.empty()) vendor = classVendor;
        }
        second->release();
    }

    void* object = nullptr;
    if (factory.createInstance(classId, IComponent::iid.data(), &object) != kResultOk || object == nullptr) {
        error = "the factory made no component of class " + classIdText();
        return false;
    }
    component = static_cast<IComponent*>(object);
    // The component is given this bridge as its host context. componentStarted is set only after
    // initialize succeeds, so shutDown terminates only a component that accepted it.
    if (component->initialize(static_cast<IHostApplication*>(this)) != kResultOk) {
        error = "the component refused to initialize";
        return false;
    }
    componentStarted = true;
    processor = interfaceOf<IAudioProcessor>(component);
    if (processor == nullptr) {
        error = "the component has no audio processor";
        return false;
    }
    if (!takeController(classId, error)) return false;
    // Edits made in the editor reach beginEdit, performEdit and endEdit through this handler.
    controller->setComponentHandler(this);
    // `units` may be null; readPrograms then leaves the record with no programs.
    units = interfaceOf<IUnitInfo>(controller);

    // arrangeStereo runs before describeRecord, but its answer is applied afterwards, because
    // describeRecord always writes two channels each way.
    const bool stereo = arrangeStereo();
    readParameters();
    readPrograms();
    describeRecord();
    if (!stereo) record.numInputs = record.numOutputs = 0;
    return true;
}

// A class whose component is also its controller answers here at once. Otherwise the controller
// class named by the component is created from the same factory. A controller id equal to the
// component's own class id is refused.
bool Vst3Effect::takeController(const TUID componentClass, std::string& error) {
    controller = interfaceOf<IEditController>(component);
    if (controller != nullptr) return true;
    TUID controllerClass{};
    void* object = nullptr;
    if (component->getControllerClassId(controllerClass) != kResultOk ||
        std::memcmp(controllerClass, componentClass, sizeof(TUID)) == 0 ||
        factory.createInstance(controllerClass, IEditController::iid.data(), &object) != kResultOk ||
        object == nullptr) {
        error = "the component has no edit controller";
        return false;
    }
    // `controller` is stored before initialize, so shutDown releases it even when initialize
    // fails. separateController later makes loadChunk pass the state on.
    controller = static_cast<IEditController*>(object);
    separateController = true;
    if (controller->initialize(static_cast<IHostApplication*>(this)) != kResultOk) {
        error = "the edit controller refused to initialize";
        return false;
    }
    controllerStarted = true;
    componentPoint = interfaceOf<IConnectionPoint>(component);
    controllerPoint = interfaceOf<IConnectionPoint>(controller);
    // The points are joined only when both sides offer one, and each side is connected to the
    // other.
    if (componentPoint != nullptr && controllerPoint != nullptr) {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
    }
    // The controller learns the component's starting state as it would after a load.
    MemoryStream state;
    // getState leaves the stream's position at its end. Rewinding lets setComponentState read the
    // state from its first byte.
    if (component->getState(&state) == kResultOk) {
        state.position = 0;
        controller->setComponentState(&state);
    }
    return true;
}

// The class needs at least one audio bus each way and must accept one stereo arrangement on each.
// Only the first bus each way is activated. Without 32-bit sample support the answer is also
// false; the class stays open, with no channels in the record.
bool Vst3Effect::arrangeStereo() {
    if (component->getBusCount(kAudio, kInput) < 1 || component->getBusCount(kAudio, kOutput) < 1) return false;
    SpeakerArrangement in = kStereoArrangement;
    SpeakerArrangement out = kStereoArrangement;
    if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue) return false;
    component->activateBus(kAudio, kInput, 0, 1);
    component->activateBus(kAudio, kOutput, 0, 1);
    return processor->canProcessSampleSize(kSample32) == kResultTrue;
}

// Only the first parameter flagged as a program change is taken out of the list; any later one
// stays a plain parameter. A record index is a place in `parameters`. For example, a controller
// list of gain, program and mix becomes gain 0 and mix 1.
void Vst3Effect::readParameters() {
    const int32 count = controller->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk) continue;
        if ((info.flags & ParameterInfo::kIsProgramChange) != 0 && !hasProgramParameter) {
            hasProgramParameter = true;
            programParameter = info.id;
            programSteps = info.stepCount;
            continue;
        }
        parameters.push_back({info.id, info});
    }
    const std::size_t n = parameters.size();
    // These arrays are sized once, here, so the audio call can index them by record index without
    // allocating. With no parameters, n is 0.
    pendingValues = std::make_unique<std::atomic<double>[]>(n);
    pendingFlags = std::make_unique<std::atomic<bool>[]>(n);
    outputValues = std::make_unique<std::atomic<double>[]>(n);
    outputSeen = std::make_unique<std::atomic<bool>[]>(n);
    // Every parameter may change in one block, and the program with them.
    inputChanges = std::make_unique<FixedParameterChanges>(n + 1, pointsPerQueue);
    outputChanges = std::make_unique<FixedParameterChanges>(n + 1, pointsPerQueue);
}

// The program parameter's unit is found by scanning the controller's list again, and that unit's
// program list id is taken. The list loop then takes the first list when no id was set, or else
// the list with that id. When no list matches, the id is reset and programCount stays 0.
void Vst3Effect::readPrograms() {
    if (units == nullptr) return;
    // The program list of the program parameter's unit, else the first list.
    if (hasProgramParameter) {
        UnitID unit = kRootUnitId;
        ParameterInfo info{};
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
            if (controller->getParameterInfo(i, info) == kResultOk && info.id == programParameter) unit = info.unitId;
        for (int32 u = 0; u < units->getUnitCount(); ++u) {
            UnitInfo unitInfo{};
            if (units->getUnitInfo(u, unitInfo) == kResultOk && unitInfo.id == unit)
                programList = unitInfo.programListId;
        }
    }
    for (int32 l = 0; l < units->getProgramListCount(); ++l) {
        ProgramListInfo list{};
        if (units->getProgramListInfo(l, list) != kResultOk) continue;
        if (programList == kNoProgramListId || list.id == programList) {
            programList = list.id;
            programCount = list.programCount;
            return;
        }
    }
    programList = kNoProgramListId;
}

void Vst3Effect::describeRecord() {
    record.numParams = static_cast<std::int32_t>(parameters.size());
    record.numPrograms = programCount;
    record.numInputs = 2;
    record.numOutputs = 2;
    record.initialDelay = static_cast<std::int32_t>(processor->getLatencySamples());
    // A VST 3 class always keeps its state as one opaque stream.
    record.flags = effFlagsCanReplacing | effFlagsProgramChunks;
    // The view is made only to learn whether one exists, then released. openEditor makes it again
    // through makeView.
    if (makeView()) {
        record.flags |= effFlagsHasEditor;
        releaseInto(view);
    }
    const auto words = wordsOfUid(Uid{std::to_array(classId)});
    // A class that replaces an effect record carries that record's identifier
    // after "VST"; any other class gets one folded from its id.
    if ((words[0] >> 8) == 0x565354)
        record.uniqueID = static_cast<std::int32_t>(((words[0] & 0xFF) << 24) | (words[1] >> 8));
    else
        record.uniqueID = static_cast<std::int32_t>(words[0] ^ words[1] ^ words[2] ^ words[3]);
    // Only the leading major number is kept, so "3.1.0" gives 3. An empty or non-numeric version
    // gives 1.
    unsigned major = 0;
    record.version = std::sscanf(version.c_str(), "%u", &major) == 1 ? static_cast<std::int32_t>(major) : 1;
}

std::string Vst3Effect::classIdText() const {
    const auto words = wordsOfUid(Uid{std::to_array(classId)});
    // Thirty-two digits and the terminating zero fill the 33 chars exactly.
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(words[0]),
                  static_cast<unsigned>(words[1]), static_cast<unsigned>(words[2]), static_cast<unsigned>(words[3]));
    return text;
}

// The editor is closed first, and processing is stopped before the component is deactivated. Next
// the handler is cleared and the connection points are parted. The controller is terminated before
// the component, and all interfaces are released last.
void Vst3Effect::shutDown() {
    closeEditor();
    if (processing) processor->setProcessing(0);
    if (active) component->setActive(0);
    processing = active = false;
    if (controller != nullptr) controller->setComponentHandler(nullptr);
    if (componentPoint != nullptr && controllerPoint != nullptr) {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    releaseInto(componentPoint);
    releaseInto(controllerPoint);
    releaseInto(units);
    if (controllerStarted) controller->terminate();
    if (componentStarted) component->terminate();
    controllerStarted = componentStarted = false;
    releaseInto(controller);
    releaseInto(processor);
    releaseInto(component);
}

// FUnknown is answered with the IHostApplication base, so both iids give the same pointer. An
// unknown iid sets `*object` to null and answers kNoInterface. No count is kept, since addRef and
// release always answer 1.
tresult Vst3Effect::queryInterface(const TUID iid, void** object) {
    if (object == nullptr) return kInvalidArgument;
    if (FUnknown::iid.matches(iid) || IHostApplication::iid.matches(iid))
        *object = static_cast<IHostApplication*>(this);
    else if (IComponentHandler::iid.matches(iid))
        *object = static_cast<IComponentHandler*>(this);
    else if (IPlugFrame::iid.matches(iid))
        *object = static_cast<IPlugFrame*>(this);
#if !defined(_WIN32)
    else if (linux_ui::IRunLoop::iid.matches(iid))
        *object = static_cast<linux_ui::IRunLoop*>(this);
#endif
    else
        *object = nullptr;
    return *object != nullptr ? kResultOk : kNoInterface;
}

// Ids outside the list, the program parameter among them, are not passed to the host. The call
// still answers kResultOk.
tresult Vst3Effect::beginEdit(ParamID id) {
    const int index = indexOf(id);
    if (index >= 0) host(&record, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    return kResultOk;
}

// The program parameter goes to the pending program value and is not reported to the host. Any
// other known id is queued for the next block and sent to the host as automation, narrowed to
// float.
tresult Vst3Effect::performEdit(ParamID id, ParamValue value) {
    if (hasProgramParameter && id == programParameter) {
        pendingProgramValue.store(value);
        programPending.store(true);
        return kResultOk;
    }
    const int index = indexOf(id);
    if (index < 0) return kInvalidArgument;
    queueChange(index, value);
    host(&record, audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
    return kResultOk;
}

tresult Vst3Effect::endEdit(ParamID id) {
    const int index = indexOf(id);
    if (index >= 0) host(&record, audioMasterEndEdit, index, 0, nullptr, 0.0f);
    return kResultOk;
}

// A latency change re-reads the delay before the host is told that its I/O changed. Value or title
// changes ask the host to redraw. Other flags are accepted without effect.
tresult Vst3Effect::restartComponent(int32 flags) {
    if ((flags & kLatencyChanged) != 0 && processor != nullptr)
        record.initialDelay = static_cast<std::int32_t>(processor->getLatencySamples());
    if ((flags & (kLatencyChanged | kIoChanged)) != 0) host(&record, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
    if ((flags & (kParamValuesChanged | kParamTitlesChanged)) != 0)
        host(&record, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    return kResultOk;
}

// Only the bridge's current view may resize. The host is asked first, and a zero answer leaves the
// view at its old size. For example, left 10 and right 410 give a width of 400.
tresult Vst3Effect::resizeView(IPlugView* resized, ViewRect* size) {
    if (resized == nullptr || size == nullptr || resized != view) return kInvalidArgument;
    const int32 width = size->right - size->left;
    const int32 height = size->bottom - size->top;
    if (host(&record, audioMasterSizeWindow, width, height, nullptr, 0.0f) == 0) return kResultFalse;
    viewRect = {0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    return view->onSize(size);
}

// Each byte of hostName becomes one UTF-16 unit. At most 127 units are copied, so a 200-byte name
// ends with its zero at unit 127.
tresult Vst3Effect::getName(String128 name) {
    std::size_t i = 0;
    for (; i < hostName.size() && i + 1 < 128; ++i) name[i] = static_cast<unsigned char>(hostName[i]);
    name[i] = 0;
    return kResultOk;
}

tresult Vst3Effect::createInstance(TUID /*cid*/, TUID /*iid*/, void** object) {
    // Messages between a component and its controller are not carried; the
    // two halves still meet through the state the host hands each.
    if (object != nullptr) *object = nullptr;
    return kNotImplemented;
}

// A linear search; an unknown id, or the program parameter's id, gives -1.
int Vst3Effect::indexOf(ParamID id) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return static_cast<int>(i);
    return -1;
}
