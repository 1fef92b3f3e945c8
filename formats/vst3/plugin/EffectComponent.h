// The plug-in as one VST 3 object: the processing component, its audio
// processor and its edit controller together, so the controller and the
// editor reach the effect directly, as in the VST 2 build, and no state has
// to travel between two halves. It drives the library's effect through the
// shared adapter core.
#pragma once

#include "EditListener.h"
#include "EffectDescription.h"
#include "HostedEffect.h"
#include "Vst3Interfaces.h"

#include <array>
#include <atomic>
#include <memory>

namespace vst3 {

class EffectComponent final : public IComponent,
                              public IAudioProcessor,
                              public IEditController,
                              public IUnitInfo,
                              EditListener {
public:
    /// A new component answering `iid`, counted once for the caller.
    static tresult create(FIDString iid, void** object);

    // FUnknown
    tresult VT_VST3_CALL queryInterface(const TUID iid, void** object) override;
    uint32 VT_VST3_CALL addRef() override;
    uint32 VT_VST3_CALL release() override;

    // IPluginBase, shared by the component and the controller
    tresult VT_VST3_CALL initialize(FUnknown* context) override;
    tresult VT_VST3_CALL terminate() override;

    // IComponent
    tresult VT_VST3_CALL getControllerClassId(TUID classId) override;
    tresult VT_VST3_CALL setIoMode(IoMode mode) override;
    int32 VT_VST3_CALL getBusCount(MediaType type, BusDirection direction) override;
    tresult VT_VST3_CALL getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) override;
    tresult VT_VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult VT_VST3_CALL activateBus(MediaType type, BusDirection direction, int32 index, TBool state) override;
    tresult VT_VST3_CALL setActive(TBool state) override;
    tresult VT_VST3_CALL setState(IBStream* state) override;
    tresult VT_VST3_CALL getState(IBStream* state) override;

    // IAudioProcessor
    tresult VT_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                            SpeakerArrangement* outputs, int32 outputCount) override;
    tresult VT_VST3_CALL getBusArrangement(BusDirection direction, int32 index,
                                           SpeakerArrangement& arrangement) override;
    tresult VT_VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 VT_VST3_CALL getLatencySamples() override;
    tresult VT_VST3_CALL setupProcessing(ProcessSetup& setup) override;
    tresult VT_VST3_CALL setProcessing(TBool state) override;
    tresult VT_VST3_CALL process(ProcessData& data) override;
    uint32 VT_VST3_CALL getTailSamples() override;

    // IEditController. Its state calls are the component's: one object, one
    // state, so a host that restores both halves loads the same bytes twice.
    tresult VT_VST3_CALL setComponentState(IBStream* state) override;
    int32 VT_VST3_CALL getParameterCount() override;
    tresult VT_VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult VT_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) override;
    tresult VT_VST3_CALL getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) override;
    ParamValue VT_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue VT_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue VT_VST3_CALL getParamNormalized(ParamID id) override;
    tresult VT_VST3_CALL setParamNormalized(ParamID id, ParamValue value) override;
    tresult VT_VST3_CALL setComponentHandler(IComponentHandler* handler) override;
    IPlugView* VT_VST3_CALL createView(FIDString name) override;

    // IUnitInfo: one root unit, using the effect's programs as its program
    // list when it has more than one.
    int32 VT_VST3_CALL getUnitCount() override;
    tresult VT_VST3_CALL getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 VT_VST3_CALL getProgramListCount() override;
    tresult VT_VST3_CALL getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult VT_VST3_CALL getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult VT_VST3_CALL getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                        String128 attributeValue) override;
    tresult VT_VST3_CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult VT_VST3_CALL getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                             String128 name) override;
    UnitID VT_VST3_CALL getSelectedUnit() override;
    tresult VT_VST3_CALL selectUnit(UnitID unitId) override;
    tresult VT_VST3_CALL getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                      UnitID& unitId) override;
    tresult VT_VST3_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

private:
    EffectComponent();
    ~EffectComponent();

    // EditListener: the user's gestures in the editor, passed to the host.
    void parameterEdited(std::int32_t index, float value) override;
    void editBegun(std::int32_t index) override;
    void editEnded(std::int32_t index) override;

    bool isParameter(ParamID id) const;
    /// The effect's programs, or 0 when it has only one and so no program list.
    int32 listedPrograms() const;
    /// The id of the program-change parameter, after the effect's own.
    ParamID programParameterId() const { return static_cast<ParamID>(description.parameters.size()); }
    bool isProgramParameter(ParamID id) const { return listedPrograms() > 0 && id == programParameterId(); }
    int32 programOfValue(ParamValue value) const;
    ParamValue valueOfProgram(int32 program) const;
    /// Renders the block in pieces split at its program changes.
    void renderSplitAtPrograms(float* const inputs[2], float* const outputs[2], int32 frames,
                               std::size_t changeCount);
    /// Reads the block's parameter changes into `changes`, in the order of their offsets.
    /// Program changes go to `programChanges`, their count to `programChangeCount`.
    std::size_t collectChanges(IParameterChanges* parameters, int32 frames);
    void reportMeters(IParameterChanges* outputs);
    void applyTime(const ProcessContext* context);
    void releaseHandler();

    // The most changes one block applies; further points of a crowded block
    // are dropped rather than stored anywhere that would need memory.
    static constexpr std::size_t maxChangesPerBlock = 4096;

    std::atomic<uint32> references{1};
    const EffectDescription& description;
    // Shared with an editor view, which may outlive a terminate.
    std::shared_ptr<HostedEffect> hosted;
    // A second instance that only formats values, so showing a value never
    // touches the one that plays.
    std::unique_ptr<HostedEffect> formatter;
    // Read by the editor's own thread when the host offers no run loop.
    std::atomic<IComponentHandler*> handler{nullptr};
    // Until the host's set-up says otherwise.
    double sampleRate = 44100.0;
    int32 maxBlockSize = 1024;
    bool active = false;
    bool processing = false;
    std::array<ParameterChange, maxChangesPerBlock> changes{};
    // Program changes of the block, by offset; their index is the program.
    std::array<ParameterChange, maxChangesPerBlock> programChanges{};
    std::size_t programChangeCount = 0;
};

}  // namespace vst3
