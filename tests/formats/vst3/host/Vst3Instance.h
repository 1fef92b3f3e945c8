// One instance of a module's audio effect class, made through its factory
// as hosts make it, with the interfaces a host takes from it, and blocks
// run through process() in the host's layout.
#pragma once

#include "HostObjects.h"
#include "Vst3Interfaces.h"

#include <span>
#include <vector>

class Vst3Instance {
public:
    /// Creates the factory's audio effect class; `created()` says whether it worked.
    explicit Vst3Instance(vst3::IPluginFactory& factory);
    /// Releases every interface taken, terminating first when still initialized.
    ~Vst3Instance();

    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool created() const { return component != nullptr && processor != nullptr && controller != nullptr; }

    /// initialize, stereo buses, 32-bit set-up at `rate`, active and processing.
    bool start(double rate, vst3::int32 maxBlock);
    /// setProcessing(false), setActive(false), terminate.
    void stop();

    /// One process call on `frames` frames from the inputs into the outputs.
    vst3::tresult process(float* const inputs[2], float* const outputs[2], vst3::int32 frames,
                          ChangeList* changes = nullptr, vst3::ProcessContext* context = nullptr,
                          ChangeList* outputChanges = nullptr);

    /// The state through getState, or nothing when it failed.
    std::vector<std::uint8_t> state();
    vst3::tresult setState(std::vector<std::uint8_t> bytes);

    /// Every parameter's normalized value, in id order.
    std::vector<double> values();

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    bool initialized = false;
};
