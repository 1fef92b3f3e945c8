// The host's side of the calls a component makes back: the block's
// parameter changes and the handler that hears the editor's edits.
// Objects live on the test's stack; their counts are not what ends them.
#pragma once

#include "MemoryStream.h"
#include "Vst3Interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

struct Point {
    vst3::int32 offset;
    vst3::ParamValue value;
};

/// The points of one parameter within a block.
class ValueQueue final : public vst3::IParamValueQueue {
public:
    ValueQueue(vst3::ParamID id, std::vector<Point> points) : id(id), points(std::move(points)) {}

    vst3::ParamID id;
    std::vector<Point> points;

    vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VT_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VT_VST3_CALL release() override { return 1; }
    vst3::ParamID VT_VST3_CALL getParameterId() override { return id; }
    vst3::int32 VT_VST3_CALL getPointCount() override { return static_cast<vst3::int32>(points.size()); }
    vst3::tresult VT_VST3_CALL getPoint(vst3::int32 index, vst3::int32& offset, vst3::ParamValue& value) override;
    vst3::tresult VT_VST3_CALL addPoint(vst3::int32 offset, vst3::ParamValue value, vst3::int32& index) override;
};

/// A block's changes, input or output. Queues are reserved up front so the
/// pointers handed out stay valid while a component adds to them.
class ChangeList final : public vst3::IParameterChanges {
public:
    ChangeList() { queues.reserve(64); }

    std::vector<ValueQueue> queues;

    void add(vst3::ParamID id, std::vector<Point> points) { queues.emplace_back(id, std::move(points)); }

    vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VT_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VT_VST3_CALL release() override { return 1; }
    vst3::int32 VT_VST3_CALL getParameterCount() override { return static_cast<vst3::int32>(queues.size()); }
    vst3::IParamValueQueue* VT_VST3_CALL getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VT_VST3_CALL addParameterData(const vst3::ParamID& id, vst3::int32& index) override;
};

/// Records the edits it hears, each as "begin 2", "perform 2 0.5", "end 2".
class RecordingHandler final : public vst3::IComponentHandler {
public:
    std::vector<std::string> heard;
    int references = 0;

    vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VT_VST3_CALL addRef() override { return static_cast<vst3::uint32>(++references); }
    vst3::uint32 VT_VST3_CALL release() override { return static_cast<vst3::uint32>(--references); }
    vst3::tresult VT_VST3_CALL beginEdit(vst3::ParamID id) override;
    vst3::tresult VT_VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VT_VST3_CALL endEdit(vst3::ParamID id) override;
    vst3::tresult VT_VST3_CALL restartComponent(vst3::int32 /*flags*/) override { return vst3::kResultOk; }
};
