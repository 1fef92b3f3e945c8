#include "Vst3Instance.h"

#include "ReplacementClassId.h"
#include "StereoBlock.h"

#include <cstring>

using namespace vst3;

namespace {

// The factory's one class, whatever its id.
bool firstClassId(IPluginFactory& factory, TUID cid) {
    PClassInfo info{};
    if (factory.countClasses() < 1 || factory.getClassInfo(0, &info) != kResultOk) return false;
    std::memcpy(cid, info.cid, sizeof(TUID));
    return true;
}

}  // namespace

Vst3Instance::Vst3Instance(IPluginFactory& factory) {
    TUID cid{};
    if (!firstClassId(factory, cid)) return;
    void* object = nullptr;
    if (factory.createInstance(cid, IComponent::iid.data(), &object) != kResultOk) return;
    component = static_cast<IComponent*>(object);
    if (component->queryInterface(IAudioProcessor::iid.data(), &object) == kResultOk)
        processor = static_cast<IAudioProcessor*>(object);
    if (component->queryInterface(IEditController::iid.data(), &object) == kResultOk)
        controller = static_cast<IEditController*>(object);
}

Vst3Instance::~Vst3Instance() {
    if (initialized) component->terminate();
    if (controller != nullptr) controller->release();
    if (processor != nullptr) processor->release();
    if (component != nullptr) component->release();
}

bool Vst3Instance::start(double rate, int32 maxBlock) {
    if (component->initialize(nullptr) != kResultOk) return false;
    initialized = true;
    SpeakerArrangement stereo = kStereoArrangement;
    SpeakerArrangement stereoOut = kStereoArrangement;
    if (processor->setBusArrangements(&stereo, 1, &stereoOut, 1) != kResultTrue) return false;
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    if (processor->setupProcessing(setup) != kResultOk) return false;
    if (component->setActive(1) != kResultOk) return false;
    return processor->setProcessing(1) == kResultOk;
}

void Vst3Instance::stop() {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
    initialized = false;
}

tresult Vst3Instance::process(float* const inputs[2], float* const outputs[2], int32 frames, ChangeList* changes,
                              ProcessContext* context, ChangeList* outputChanges) {
    StereoBlock block(inputs, outputs, frames);
    block.data.inputParameterChanges = changes;
    block.data.outputParameterChanges = outputChanges;
    block.data.processContext = context;
    return processor->process(block.data);
}

std::vector<std::uint8_t> Vst3Instance::state() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) return {};
    return stream.bytes;
}

tresult Vst3Instance::setState(std::vector<std::uint8_t> bytes) {
    MemoryStream stream(std::move(bytes));
    return component->setState(&stream);
}

std::vector<double> Vst3Instance::values() {
    std::vector<double> all;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
        all.push_back(controller->getParamNormalized(static_cast<ParamID>(i)));
    return all;
}
