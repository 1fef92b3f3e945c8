// One block's parameter changes, input or output, in storage sized when the
// plug-in is opened: filling, handing over and reading them on the audio
// thread allocates nothing. A queue keeps its points in offset order; a point
// past its capacity replaces the last one, so the latest value always lands.
#pragma once

#include "Vst3Interfaces.h"

#include <cstddef>
#include <vector>

class FixedParameterChanges final : public vst3::IParameterChanges {
public:
    FixedParameterChanges(std::size_t queueCapacity, std::size_t pointsPerQueue);

    FixedParameterChanges(const FixedParameterChanges&) = delete;
    FixedParameterChanges& operator=(const FixedParameterChanges&) = delete;

    /// Empties every queue for the next block.
    void clear() { used = 0; }

    /// Adds one point for `id`, as the host's side fills the list.
    bool add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);

    /// The last value given for `id` in this block, if any.
    bool lastValue(vst3::ParamID id, vst3::ParamValue& value) const;

    vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VT_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VT_VST3_CALL release() override { return 1; }
    vst3::int32 VT_VST3_CALL getParameterCount() override { return static_cast<vst3::int32>(used); }
    vst3::IParamValueQueue* VT_VST3_CALL getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VT_VST3_CALL addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

private:
    struct Point {
        vst3::int32 offset;
        vst3::ParamValue value;
    };

    class Queue final : public vst3::IParamValueQueue {
    public:
        vst3::ParamID id = 0;
        Point* points = nullptr;
        vst3::int32 capacity = 0;
        vst3::int32 count = 0;

        vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
        vst3::uint32 VT_VST3_CALL addRef() override { return 1; }
        vst3::uint32 VT_VST3_CALL release() override { return 1; }
        vst3::ParamID VT_VST3_CALL getParameterId() override { return id; }
        vst3::int32 VT_VST3_CALL getPointCount() override { return count; }
        vst3::tresult VT_VST3_CALL getPoint(vst3::int32 index, vst3::int32& offset, vst3::ParamValue& value) override;
        vst3::tresult VT_VST3_CALL addPoint(vst3::int32 offset, vst3::ParamValue value, vst3::int32& index) override;
    };

    Queue* queueFor(vst3::ParamID id, vst3::int32& index);

    std::vector<Point> storage;
    std::vector<Queue> queues;
    std::size_t used = 0;
};
