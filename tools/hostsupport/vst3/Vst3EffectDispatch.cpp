// The dispatcher's opcodes as the class's calls: set-up and switching, texts,
// programs, the state as a chunk, and the editor's view.
#include "Utf16Text.h"
#include "Vst3Effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

using namespace vst3;

namespace {

// The host's buffers, less their terminating zero.
constexpr std::size_t nameBound = 32;
constexpr std::size_t vendorBound = 64;
constexpr std::size_t parameterTextBound = 8;
constexpr std::size_t programNameBound = 24;
// What effGetVstVersion answers.
constexpr std::intptr_t interfaceVersion = 2400;
// What effGetPlugCategory answers.
constexpr std::intptr_t effectCategory = 1;

#if defined(_WIN32)
// The view must support this window type, and the host's parent window is attached as this type.
constexpr char platformType[] = "HWND";
#else
constexpr char platformType[] = "X11EmbedWindowID";
#endif

// "1.2.3" as 1230: major thousands, then one digit each.
std::intptr_t vendorVersionOf(const std::string& version) {
    // Missing parts stay 0 and each part after the first is capped at 9. For example, "2.15.3"
    // gives 2000 + 900 + 30 + 0 = 2930, and an empty version gives 0.
    unsigned part[4] = {0, 0, 0, 0};
    std::sscanf(version.c_str(), "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]);
    return static_cast<std::intptr_t>(part[0] * 1000 + std::min(part[1], 9u) * 100 + std::min(part[2], 9u) * 10 +
                                      std::min(part[3], 9u));
}

}  // namespace

// A record this class did not make answers 0. An exception from dispatch becomes 0, so it never
// crosses into the host.
std::intptr_t Vst3Effect::dispatchCall(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt) {
    Vst3Effect* bridge = behind(effect);
    if (bridge == nullptr) return 0;
    try {
        return bridge->dispatch(opcode, index, value, ptr, opt);
    } catch (const std::exception&) {
        return 0;
    }
}

std::intptr_t Vst3Effect::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                   float opt) {
    switch (opcode) {
        // The record is a member of the deleted bridge, so the host must not touch it after this
        // opcode.
        case effClose:
            shutDown();
            delete this;
            return 1;
        case effSetSampleRate:
            // A rate of zero or below is ignored. The stored rate reaches the processor only at
            // the next activation.
            if (opt > 0.0f) sampleRate = opt;
            return 1;
        case effSetBlockSize:
            if (value > 0) maxBlock = static_cast<std::int32_t>(value);
            return 1;
        case effMainsChanged: {
            // setupProcessing gets the current rate and block size before setActive. `active`
            // holds only when setActive succeeds. Switching off stops processing first, and a
            // repeated switch either way does nothing.
            if (value != 0 && !active) {
                ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
                processor->setupProcessing(setup);
                active = component->setActive(1) == kResultOk;
            } else if (value == 0 && active) {
                if (processing) processor->setProcessing(0);
                component->setActive(0);
                active = processing = false;
            }
            return 1;
        }
        case effStartProcess:
            // Processing starts only on an active component, and only a successful setProcessing
            // marks it started.
            if (active && !processing) processing = processor->setProcessing(1) == kResultOk;
            return 1;
        case effStopProcess:
            if (processing) processor->setProcessing(0);
            processing = false;
            return 1;
        case effGetParamName:
        case effGetParamLabel:
        case effGetParamDisplay:
            return parameterText(opcode, index, static_cast<char*>(ptr));
        case effCanBeAutomated:
            return index >= 0 && static_cast<std::size_t>(index) < parameters.size() &&
                   (parameters[static_cast<std::size_t>(index)].info.flags & ParameterInfo::kCanAutomate) != 0;
        case effSetProgram:
            // Always answers 0, whether or not setProgram took the program.
            setProgram(static_cast<std::int32_t>(value));
            return 0;
        case effGetProgram:
            return currentProgram();
        case effGetProgramName:
            copyBounded(static_cast<char*>(ptr), programName(currentProgram()), programNameBound);
            return 1;
        case effGetProgramNameIndexed:
            // An index is checked against the program list's count before its name is asked for.
            if (index < 0 || index >= programCount) return 0;
            copyBounded(static_cast<char*>(ptr), programName(index), programNameBound);
            return 1;
        case effGetChunk:
            return chunk(static_cast<void**>(ptr));
        case effSetChunk:
            return loadChunk(ptr, value);
        case effEditGetRect:
            return editorRect(static_cast<ERect**>(ptr));
        case effEditOpen:
            return openEditor(ptr);
        case effEditClose:
            closeEditor();
            return 1;
        case effEditIdle:
            serviceRunLoop();
            return 1;
        case effGetEffectName:
        case effGetProductString:
            copyBounded(static_cast<char*>(ptr), className, nameBound);
            return 1;
        case effGetVendorString:
            copyBounded(static_cast<char*>(ptr), vendor, vendorBound);
            return 1;
        case effGetVendorVersion:
            return vendorVersionOf(version);
        case effGetPlugCategory:
            return effectCategory;
        case effGetVstVersion:
            return interfaceVersion;
        case effGetTailSize:
            return static_cast<std::intptr_t>(processor->getTailSamples());
        // Answers 1 only for that string, and -1 for any other string or a null pointer.
        case effCanDo:
            // The class hears the host's time through every block's process context.
            return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "receiveVstTimeInfo") == 0 ? 1 : -1;
        default:
            return 0;
    }
}

// An index out of range gives an empty text and 0. The display is formatted from getParameter's
// current value; when the controller cannot format it, the text is empty but the answer is still
// 1. Every text is cut to 8 characters.
std::intptr_t Vst3Effect::parameterText(std::int32_t opcode, std::int32_t index, char* text) {
    if (text == nullptr) return 0;
    if (index < 0 || static_cast<std::size_t>(index) >= parameters.size()) {
        text[0] = 0;
        return 0;
    }
    const Parameter& parameter = parameters[static_cast<std::size_t>(index)];
    std::string words;
    if (opcode == effGetParamName) {
        words = utf8FromUtf16(parameter.info.title, 128);
    } else if (opcode == effGetParamLabel) {
        words = utf8FromUtf16(parameter.info.units, 128);
    } else {
        String128 shown{};
        if (controller->getParamStringByValue(parameter.id, getParameter(index), shown) == kResultOk)
            words = utf8FromUtf16(shown, 128);
    }
    copyBounded(text, words, parameterTextBound);
    return 1;
}

// The normalized value is scaled by the step count, rounded and clamped. For example, 4 steps and
// 0.6 give 2.4, which becomes program 2.
std::int32_t Vst3Effect::currentProgram() {
    if (!hasProgramParameter || programSteps < 1) return 0;
    const double at = controller->getParamNormalized(programParameter) * programSteps;
    return static_cast<std::int32_t>(std::clamp(std::lround(at), 0L, static_cast<long>(programSteps)));
}

// For example, program 3 of 4 steps gives 0.75. The controller takes it at once, so currentProgram
// sees it; the processor gets it at the next block's start.
void Vst3Effect::setProgram(std::int32_t program) {
    if (!hasProgramParameter || programSteps < 1 || program < 0 || program > programSteps) return;
    const ParamValue value = static_cast<ParamValue>(program) / programSteps;
    controller->setParamNormalized(programParameter, value);
    pendingProgramValue.store(value);
    programPending.store(true);
}

std::string Vst3Effect::programName(std::int32_t program) {
    String128 name{};
    if (units == nullptr || programList == kNoProgramListId ||
        units->getProgramName(programList, program, name) != kResultOk)
        return {};
    return utf8FromUtf16(name, 128);
}

// The state is kept in savedChunk, so the pointer handed to the host stays valid until the next
// effGetChunk or effClose.
std::intptr_t Vst3Effect::chunk(void** data) {
    if (data == nullptr) return 0;
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) {
        *data = nullptr;
        return 0;
    }
    savedChunk = std::move(stream.bytes);
    *data = savedChunk.data();
    return static_cast<std::intptr_t>(savedChunk.size());
}

// The host's bytes are copied into the stream. Only a separate controller gets the state again,
// from the rewound stream; a single-object class already has it. The answer is 1 whatever the
// controller does with it.
std::intptr_t Vst3Effect::loadChunk(const void* data, std::intptr_t size) {
    if (data == nullptr || size <= 0) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    MemoryStream stream(std::vector<std::uint8_t>(bytes, bytes + size));
    if (component->setState(&stream) != kResultOk) return 0;
    if (separateController) {
        stream.position = 0;
        controller->setComponentState(&stream);
    }
    return 1;
}

// An existing view is reused, and a new one is made only when none is held.
bool Vst3Effect::makeView() {
    if (view == nullptr) view = controller->createView(kEditorViewType);
    return view != nullptr;
}

// Height and width are narrowed into the record's 16-bit fields. The host gets a pointer to the
// member viewRect, which the next call overwrites.
std::intptr_t Vst3Effect::editorRect(ERect** rect) {
    if (rect == nullptr) return 0;
    *rect = nullptr;
    ViewRect size{};
    if (!makeView() || view->getSize(&size) != kResultOk) return 0;
    viewRect = {0, 0, static_cast<std::int16_t>(size.bottom - size.top),
                static_cast<std::int16_t>(size.right - size.left)};
    *rect = &viewRect;
    return 1;
}

// Only one attach is allowed at a time. The frame is set before attached so the view can already
// call resizeView, and it is cleared again when attaching fails.
std::intptr_t Vst3Effect::openEditor(void* parent) {
    if (viewAttached || !makeView()) return 0;
    if (view->isPlatformTypeSupported(platformType) != kResultTrue) return 0;
    view->setFrame(this);
    viewAttached = view->attached(parent, platformType) == kResultOk;
    if (!viewAttached) view->setFrame(nullptr);
    return viewAttached ? 1 : 0;
}

// removed is called only on an attached view. The view is then released, so the next makeView
// creates a fresh one.
void Vst3Effect::closeEditor() {
    if (view == nullptr) return;
    if (viewAttached) view->removed();
    viewAttached = false;
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
    // A view that went without unregistering leaves nothing to call.
    timers.clear();
    eventHandlers.clear();
}
