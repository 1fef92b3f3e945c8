// The controller side: parameters as the host lists and edits them, the
// host's handler for edits made in the plug-in, and the units with their
// program lists.
#pragma once

#include "Vst3Base.h"
#include "Vst3Processing.h"
#include "Vst3Stream.h"

#include "Vst3PackBegin.h"

namespace vst3 {

class IPlugView;

using UnitID = int32;
using ProgramListID = int32;

inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

enum RestartFlags : int32 {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
};

/// The view type a host asks the controller for.
inline constexpr char kEditorViewType[] = "editor";

/// The host's side of an edit made in the plug-in.
class IComponentHandler : public FUnknown {
public:
    virtual tresult VT_VST3_CALL beginEdit(ParamID id) = 0;
    virtual tresult VT_VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult VT_VST3_CALL endEdit(ParamID id) = 0;
    virtual tresult VT_VST3_CALL restartComponent(int32 flags) = 0;

    static constexpr Uid iid = uidFromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

class IEditController : public IPluginBase {
public:
    virtual tresult VT_VST3_CALL setComponentState(IBStream* state) = 0;
    virtual tresult VT_VST3_CALL setState(IBStream* state) = 0;
    virtual tresult VT_VST3_CALL getState(IBStream* state) = 0;
    virtual int32 VT_VST3_CALL getParameterCount() = 0;
    virtual tresult VT_VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult VT_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) = 0;
    virtual tresult VT_VST3_CALL getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) = 0;
    virtual ParamValue VT_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue VT_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue VT_VST3_CALL getParamNormalized(ParamID id) = 0;
    virtual tresult VT_VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult VT_VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* VT_VST3_CALL createView(FIDString name) = 0;

    static constexpr Uid iid = uidFromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

/// The plug-in's structure: units and the program lists they use.
class IUnitInfo : public FUnknown {
public:
    virtual int32 VT_VST3_CALL getUnitCount() = 0;
    virtual tresult VT_VST3_CALL getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 VT_VST3_CALL getProgramListCount() = 0;
    virtual tresult VT_VST3_CALL getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult VT_VST3_CALL getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult VT_VST3_CALL getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                                String128 attributeValue) = 0;
    virtual tresult VT_VST3_CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult VT_VST3_CALL getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                     String128 name) = 0;
    virtual UnitID VT_VST3_CALL getSelectedUnit() = 0;
    virtual tresult VT_VST3_CALL selectUnit(UnitID unitId) = 0;
    virtual tresult VT_VST3_CALL getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                              UnitID& unitId) = 0;
    virtual tresult VT_VST3_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

    static constexpr Uid iid = uidFromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

protected:
    ~IUnitInfo() = default;
};

/// The host's side of unit and program list changes.
class IUnitHandler : public FUnknown {
public:
    virtual tresult VT_VST3_CALL notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult VT_VST3_CALL notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

    static constexpr Uid iid = uidFromWords(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

protected:
    ~IUnitHandler() = default;
};

}  // namespace vst3

#include "Vst3PackEnd.h"
