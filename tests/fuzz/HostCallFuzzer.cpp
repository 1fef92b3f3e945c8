// Drives a built plug-in library as a careless host might: the input decides a
// sequence of host calls on up to two instances, each with any arguments a
// host can pass (every dispatcher opcode up to 100, pointers either null or to
// a record of the size the opcode implies, any parameter index and float, any
// block size up to 4096 and any sample bits, chunks of any size and content,
// mouse messages into open editors, time records with any fields or none, and
// effClose at any point). Besides the sanitizers' findings it aborts when
// - a refused chunk changed a value, or a chunk handed back unchanged does not
//   come out byte for byte the same;
// - after in-range parameters, finite input gives output that is not finite;
// - closing every instance leaves a window or a window class behind.
#include "FuzzInput.h"
#include "HostInterface.h"
#include "PluginLibrary.h"

#include <vtplatform/PlatformHost.h>
#include <windows.h>

#include <array>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const PluginLibrary* library = nullptr;

// Host windows lie below one another on the screen, so a pointer position
// names one of them.
constexpr int hostWindowWidth = 800;
constexpr int hostWindowHeight = 120;
constexpr int largestBlock = 4096;
// Two instances' closing sample rates, parameter values and levels.
constexpr std::size_t endingBytes = 2 * (1 + 8 + 1);

// What the host answers to audioMasterGetTime; the callback is a plain
// function, so the record lives here.
struct TimeAnswer {
    bool present = false;
    VstTimeInfo record{};
};
TimeAnswer timeAnswer;

std::intptr_t VT_CALLBACK hostCallback(AEffect* /*effect*/, std::int32_t opcode, std::int32_t /*index*/,
                                       std::intptr_t /*value*/, void* /*ptr*/, float /*opt*/) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetTime:
            return timeAnswer.present ? reinterpret_cast<std::intptr_t>(&timeAnswer.record) : 0;
        default:
            return 0;
    }
}

// With VT_FUZZ_TRACE set, every call is printed: to read a finding's sequence.
const bool tracing = std::getenv("VT_FUZZ_TRACE") != nullptr;

__attribute__((format(printf, 1, 2))) void trace(const char* format, ...) {
    if (!tracing) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "host-call fuzzer: %s\n", what);
    std::abort();
}

struct Instance {
    AEffect* effect = nullptr;
    HWND parent = nullptr;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt) {
        const std::intptr_t answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
        if (opcode == effClose) effect = nullptr;
        return answer;
    }
};

/// Size of the text buffer an opcode writes into: the interface's limit plus
/// the terminator. Zero for opcodes that write no text.
std::size_t textBufferSize(std::int32_t opcode) {
    switch (opcode) {
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
            return 9;
        case effGetProgramName:
        case effGetProgramNameIndexed:
            return 25;
        case effGetEffectName:
            return 33;
        case effGetVendorString:
        case effGetProductString:
        case effShellGetNextPlugin:
            return 65;
        default:
            return 0;
    }
}

bool readsText(std::int32_t opcode) {
    return opcode == effSetProgramName || opcode == effString2Parameter || opcode == effCanDo;
}

std::vector<char> textFrom(FuzzInput& input) {
    std::vector<char> text(input.byte() % 40);
    for (char& c : text) c = static_cast<char>(input.byte());
    text.push_back(0);
    return text;
}

/// Every byte of a chunk the plug-in hands out must be readable.
std::vector<unsigned char> chunkOf(Instance& instance, bool preset) {
    void* data = nullptr;
    const std::intptr_t size = instance.dispatch(effGetChunk, preset ? 1 : 0, 0, &data, 0.0f);
    if (size < 0 || (size > 0 && data == nullptr)) fail("getChunk answered a size without data");
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

/// The values and stored bytes a host can read back.
std::vector<unsigned char> stateOf(Instance& instance) {
    std::vector<unsigned char> state = chunkOf(instance, false);
    for (std::int32_t i = 0; i < instance.effect->numParams; ++i) {
        const float value = instance.effect->getParameter(instance.effect, i);
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        state.insert(state.end(), bytes, bytes + sizeof value);
    }
    const std::intptr_t program = instance.dispatch(effGetProgram, 0, 0, nullptr, 0.0f);
    state.push_back(static_cast<unsigned char>(program));
    return state;
}

void dispatchAnything(Instance& instance, FuzzInput& input) {
    const auto opcode = static_cast<std::int32_t>(input.byte() % 101);
    const std::int32_t index = input.index();
    auto value = input.raw<std::intptr_t>();
    const float opt = input.edgyFloat();
    const bool withPointer = input.byte() % 2 == 1;
    trace("dispatch %d index %d value %lld opt %g %s\n", opcode, index, static_cast<long long>(value),
          static_cast<double>(opt), withPointer ? "with pointer" : "null");
    if (!withPointer) {
        // 42 and 69 take value as a pointer as well.
        if (opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement) value = 0;
        instance.dispatch(opcode, index, value, nullptr, opt);
        return;
    }
    switch (opcode) {
        case effEditGetRect: {
            ERect* rect = nullptr;
            if (instance.dispatch(opcode, index, value, &rect, opt) != 0 && rect != nullptr) {
                volatile std::int16_t right = rect->right;
                static_cast<void>(right);
            }
            return;
        }
        case effEditOpen:
            instance.dispatch(opcode, index, value, instance.parent, opt);
            return;
        case effGetChunk:
            chunkOf(instance, index != 0);
            return;
        case effSetChunk: {
            std::vector<unsigned char> chunk(static_cast<std::size_t>(value) % 1024);
            for (unsigned char& b : chunk) b = input.byte();
            instance.dispatch(opcode, index, static_cast<std::intptr_t>(chunk.size()), chunk.data(), opt);
            return;
        }
        case effSetSpeakerArrangement: {
            VstSpeakerArrangement in{};
            VstSpeakerArrangement out{};
            in.numChannels = 2;
            out.numChannels = 2;
            instance.dispatch(opcode, index, reinterpret_cast<std::intptr_t>(&in), &out, opt);
            return;
        }
        case effGetSpeakerArrangement: {
            VstSpeakerArrangement* in = nullptr;
            VstSpeakerArrangement* out = nullptr;
            instance.dispatch(opcode, index, reinterpret_cast<std::intptr_t>(&in), &out, opt);
            return;
        }
        default:
            break;
    }
    if (readsText(opcode)) {
        std::vector<char> text = textFrom(input);
        instance.dispatch(opcode, index, value, text.data(), opt);
    } else if (const std::size_t size = textBufferSize(opcode); size != 0) {
        std::vector<char> text(size, 'x');
        instance.dispatch(opcode, index, value, text.data(), opt);
    } else {
        // Records the plug-ins leave alone (events, pins, offline tasks, MIDI
        // names, bank information): zeroed, as large as the largest of them.
        std::vector<unsigned char> record(512, 0);
        instance.dispatch(opcode, index, value, record.data(), opt);
    }
}

void setChunk(Instance& instance, FuzzInput& input) {
    const bool preset = input.byte() % 2 == 1;
    static constexpr std::size_t likelySizes[] = {0, 1, 4, 8, 15, 16, 17, 31, 32, 33, 447, 448, 449};
    const std::uint8_t selector = input.byte();
    const std::size_t size = selector < sizeof likelySizes / sizeof likelySizes[0]
                                 ? likelySizes[selector]
                                 : input.raw<std::uint16_t>() % 2048;
    std::vector<unsigned char> chunk(size);
    for (unsigned char& b : chunk) b = input.byte();
    trace("setChunk %zu bytes%s\n", size, preset ? " preset" : "");
    const std::vector<unsigned char> before = stateOf(instance);
    const std::intptr_t answer = instance.dispatch(effSetChunk, preset ? 1 : 0,
                                                   static_cast<std::intptr_t>(size), chunk.data(), 0.0f);
    if (answer == 0 && stateOf(instance) != before) fail("a refused chunk changed the plug-in's state");
}

void roundTripChunk(Instance& instance, FuzzInput& input) {
    const bool preset = input.byte() % 2 == 1;
    void* data = nullptr;
    const std::intptr_t size = instance.dispatch(effGetChunk, preset ? 1 : 0, 0, &data, 0.0f);
    if (size <= 0) return;
    const std::vector<unsigned char> before = chunkOf(instance, preset);
    // Hosts may hand back the very pointer they were given.
    if (instance.dispatch(effSetChunk, preset ? 1 : 0, size, data, 0.0f) != size)
        fail("the plug-in refused its own chunk");
    if (chunkOf(instance, preset) != before) fail("a chunk came back changed");
}

void setParameter(Instance& instance, FuzzInput& input) {
    const std::int32_t index = input.index();
    const float value = input.edgyFloat();
    trace("setParameter %d %g\n", index, static_cast<double>(value));
    instance.effect->setParameter(instance.effect, index, value);
}

void getParameter(Instance& instance, FuzzInput& input) {
    volatile float value = instance.effect->getParameter(instance.effect, input.index());
    static_cast<void>(value);
}

std::int32_t blockSize(FuzzInput& input) {
    const std::uint8_t selector = input.byte();
    if (selector == 0) return -1;
    if (selector == 1) return INT32_MIN;
    if (selector == 2) return -largestBlock;
    if (selector < 128) return selector % 65;
    return input.raw<std::uint16_t>() % (largestBlock + 1);
}

void process(Instance& instance, FuzzInput& input) {
    const std::int32_t frames = blockSize(input);
    const std::uint8_t layout = input.byte() % 4;
    std::vector<float> pattern(1 + input.byte() % 16);
    for (float& sample : pattern) sample = input.edgyFloat();
    trace("process %d frames, layout %d, pattern of %zu\n", frames, layout, pattern.size());
    const std::size_t length = frames > 0 ? static_cast<std::size_t>(frames) : 0;
    std::array<std::vector<float>, 4> buffers;
    for (std::size_t channel = 0; channel < buffers.size(); ++channel) {
        buffers[channel].resize(length);
        for (std::size_t i = 0; i < length; ++i) buffers[channel][i] = pattern[(i + channel) % pattern.size()];
    }
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    switch (layout) {
        case 0:
            instance.effect->processReplacing(instance.effect, inputs, outputs, frames);
            break;
        case 1:
            // In place: the host's output buffers are its input buffers.
            instance.effect->processReplacing(instance.effect, inputs, inputs, frames);
            break;
        case 2:
            inputs[1] = nullptr;
            instance.effect->processReplacing(instance.effect, inputs, outputs, frames);
            break;
        default:
            instance.effect->processReplacing(instance.effect, nullptr, nullptr, frames);
            break;
    }
}

void setTime(FuzzInput& input) {
    const std::uint8_t kind = input.byte() % 3;
    timeAnswer.present = kind != 0;
    VstTimeInfo& time = timeAnswer.record;
    time = VstTimeInfo{};
    if (kind == 1) {
        time.samplePos = input.raw<std::uint16_t>() * 512.0;
        time.sampleRate = 44100.0;
        time.tempo = 60.0 + input.byte();
        time.flags = kVstTransportPlaying | kVstTempoValid;
    } else if (kind == 2) {
        time.samplePos = input.edgyDouble();
        time.sampleRate = input.edgyDouble();
        time.ppqPos = input.edgyDouble();
        time.tempo = input.edgyDouble();
        time.barStartPos = input.edgyDouble();
        time.flags = input.raw<std::int32_t>();
    }
    trace("time %d: position %g rate %g tempo %g flags %d\n", kind, time.samplePos, time.sampleRate, time.tempo,
          time.flags);
}

void mouse(FuzzInput& input) {
    static constexpr UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL};
    const UINT message = messages[input.byte() % 4];
    const int x = input.raw<std::uint16_t>() % (hostWindowWidth + 100) - 50;
    const int y = input.raw<std::uint16_t>() % (2 * hostWindowHeight + 100) - 50;
    const int wheel = input.raw<std::int16_t>();
    trace("mouse %u at %d, %d wheel %d\n", message, x, y, wheel);
    vtplatform::deliverMouse(message, x, y, wheel);
}

/// Finite input with every parameter and the sample rate in range must give
/// finite output, whatever came before.
void checkFiniteOutput(Instance& instance, FuzzInput& input) {
    static constexpr float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, rates[input.byte() % 4]);
    for (std::int32_t i = 0; i < instance.effect->numParams; ++i)
        instance.effect->setParameter(instance.effect, i, input.byte() / 255.0f);
    constexpr std::int32_t frames = 512;
    std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
    // Up to four times full scale, never silence.
    const float amplitude = (1 + input.byte()) / 64.0f;
    trace("closing check at level %g\n", static_cast<double>(amplitude));
    for (int block = 0; block < 8; ++block) {
        for (std::int32_t i = 0; i < frames; ++i) {
            const float t = static_cast<float>(block * frames + i);
            left[i] = amplitude * std::sin(t * 0.031f);
            right[i] = amplitude * std::sin(t * 0.017f + 1.0f);
        }
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        instance.effect->processReplacing(instance.effect, inputs, outputs, frames);
        for (std::int32_t i = 0; i < frames; ++i)
            if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i]))
                fail("finite input and in-range parameters gave output that is not finite");
    }
}

void runSequence(FuzzInput& input, FuzzInput& ending) {
    std::array<Instance, 2> instances;
    for (std::size_t n = 0; n < instances.size(); ++n) {
        instances[n].parent = vtplatform::createHostWindow(hostWindowWidth, hostWindowHeight);
        vtplatform::setWindowScreenPosition(instances[n].parent, 0, static_cast<int>(n) * hostWindowHeight);
    }
    timeAnswer = TimeAnswer{};
    for (int step = 0; step < 400 && !input.empty(); ++step) {
        const std::uint8_t action = input.byte();
        Instance& instance = instances[(action >> 7) & 1];
        const int what = action & 0x7F;
        if (what < 8) {
            if (instance.effect == nullptr) instance.effect = library->createEffect(hostCallback);
            trace("instance %d created\n", (action >> 7) & 1);
            continue;
        }
        if (what < 16) {
            setTime(input);
            continue;
        }
        if (what < 26) {
            mouse(input);
            continue;
        }
        if (what < 30) {
            trace("posted messages\n");
            vtplatform::runPostedMessages();
            continue;
        }
        if (instance.effect == nullptr) continue;
        trace("instance %d: ", (action >> 7) & 1);
        if (what < 60)
            dispatchAnything(instance, input);
        else if (what < 80)
            setParameter(instance, input);
        else if (what < 85)
            getParameter(instance, input);
        else if (what < 110)
            process(instance, input);
        else if (what < 120)
            setChunk(instance, input);
        else
            roundTripChunk(instance, input);
    }
    for (Instance& instance : instances) {
        if (instance.effect == nullptr) continue;
        checkFiniteOutput(instance, ending);
        instance.dispatch(effClose, 0, 0, nullptr, 0.0f);
    }
    for (Instance& instance : instances) DestroyWindow(instance.parent);
    vtplatform::runPostedMessages();
    if (vtplatform::windowCount() != 0) fail("a window outlived every instance");
    if (vtplatform::registeredClassCount() != 0) fail("a window class outlived every instance");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Loaded once and kept: the sequences exercise instances, not loading.
    library = new PluginLibrary(PLUGIN_LIBRARY);
    if (!library->loaded()) fail((PLUGIN_LIBRARY " is " + library->error()).c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last bytes choose the closing parameter values and level, so the
    // sequence before them cannot use them up.
    const std::size_t endingSize = size < endingBytes ? size : endingBytes;
    FuzzInput input(data, size - endingSize);
    FuzzInput ending(data + size - endingSize, endingSize);
    runSequence(input, ending);
    return 0;
}
