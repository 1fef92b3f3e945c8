// Renders one plug-in through either of its builds, a VST 3 binary (a path
// ending in .vst3 or lying in a bundle) or a VST 2 library, at the render
// tests' settings, tempo and blocks, and writes the output as raw
// little-endian floats, left then right: what the Windows build under Wine
// and the native build are compared by.
//
//     vst3_render_dump <Swirl|Warden> <binary or library> <output file>
#include "HostObjects.h"
#include "PluginCases.h"
#include "TestSignals.h"
#include "Transport.h"
#include "Vst2Reference.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

using namespace vst3;

namespace {

constexpr double rate = 44100.0;
constexpr std::size_t blocks[] = {512, 1000, 37, 2048, 4096};
constexpr Transport transport{130.0, true};

bool isVst3(const std::string& path) {
    return path.find(".vst3") != std::string::npos;
}

bool renderVst3(const PluginCase& plugin, const std::string& path, std::vector<float>& left,
                std::vector<float>& right) {
    Vst3Module module(path);
    if (module.factory() == nullptr) {
        std::fprintf(stderr, "%s\n", module.error().c_str());
        return false;
    }
    Vst3Instance instance(*module.factory());
    if (!instance.created() || !instance.start(rate, 4096)) return false;
    const std::vector<float> inLeft = noise(left.size(), 11u, 0.5f), inRight = noise(left.size(), 23u, 0.5f);
    std::size_t at = 0;
    for (std::size_t frames : blocks) {
        ChangeList changes;
        if (at == 0)
            for (const auto& [index, value] : plugin.settings) changes.add(static_cast<ParamID>(index), {{0, value}});
        ProcessContext context = vst3Context(static_cast<double>(at), rate, transport);
        float* inputs[2] = {const_cast<float*>(inLeft.data()) + at, const_cast<float*>(inRight.data()) + at};
        float* outputs[2] = {left.data() + at, right.data() + at};
        if (instance.process(inputs, outputs, static_cast<int32>(frames), &changes, &context) != kResultOk) return false;
        at += frames;
    }
    return true;
}

bool renderVst2(const PluginCase& plugin, const std::string& path, std::vector<float>& left,
                std::vector<float>& right) {
    PluginLibrary library(path);
    if (!library.loaded()) {
        std::fprintf(stderr, "%s is %s\n", path.c_str(), library.error().c_str());
        return false;
    }
    Vst2Reference reference(library, rate, 4096);
    if (!reference.created()) return false;
    for (const auto& [index, value] : plugin.settings) reference.set(index, value);
    const std::vector<float> inLeft = noise(left.size(), 11u, 0.5f), inRight = noise(left.size(), 23u, 0.5f);
    std::size_t at = 0;
    for (std::size_t frames : blocks) {
        reference.time = vst2Time(static_cast<double>(at), rate, transport);
        float* inputs[2] = {const_cast<float*>(inLeft.data()) + at, const_cast<float*>(inRight.data()) + at};
        float* outputs[2] = {left.data() + at, right.data() + at};
        reference.process(inputs, outputs, static_cast<std::int32_t>(frames));
        at += frames;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <Swirl|Warden> <binary or library> <output file>\n", argv[0]);
        return 2;
    }
    const PluginCase* plugin = nullptr;
    for (const PluginCase& candidate : pluginCases())
        if (std::strcmp(candidate.name, argv[1]) == 0) plugin = &candidate;
    if (plugin == nullptr) {
        std::fprintf(stderr, "no plug-in named %s\n", argv[1]);
        return 2;
    }
    const std::size_t length = std::accumulate(std::begin(blocks), std::end(blocks), std::size_t{0});
    std::vector<float> left(length), right(length);
    const std::string path = argv[2];
    if (!(isVst3(path) ? renderVst3(*plugin, path, left, right) : renderVst2(*plugin, path, left, right))) {
        std::fprintf(stderr, "%s did not render\n", path.c_str());
        return 1;
    }
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) return 1;
    // Both systems we build for are little-endian, so the floats go out as they lie.
    const bool written = std::fwrite(left.data(), sizeof(float), length, file) == length &&
                         std::fwrite(right.data(), sizeof(float), length, file) == length;
    return std::fclose(file) == 0 && written ? 0 : 1;
}
