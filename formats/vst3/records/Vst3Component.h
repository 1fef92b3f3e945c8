// The processing component as the host first meets it: its buses, its
// activation and its state, and the connection through which a component and
// a separate controller talk.
#pragma once

#include "Vst3Base.h"
#include "Vst3Stream.h"

#include "Vst3PackBegin.h"

namespace vst3 {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;

enum MediaTypes : MediaType { kAudio = 0, kEvent = 1 };
enum BusDirections : BusDirection { kInput = 0, kOutput = 1 };
enum BusTypes : BusType { kMain = 0, kAux = 1 };
enum IoModes : IoMode { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

struct BusInfo {
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };

    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase {
public:
    virtual tresult VT_VST3_CALL getControllerClassId(TUID classId) = 0;
    virtual tresult VT_VST3_CALL setIoMode(IoMode mode) = 0;
    virtual int32 VT_VST3_CALL getBusCount(MediaType type, BusDirection direction) = 0;
    virtual tresult VT_VST3_CALL getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) = 0;
    virtual tresult VT_VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult VT_VST3_CALL activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0;
    virtual tresult VT_VST3_CALL setActive(TBool state) = 0;
    virtual tresult VT_VST3_CALL setState(IBStream* state) = 0;
    virtual tresult VT_VST3_CALL getState(IBStream* state) = 0;

    static constexpr Uid iid = uidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
    ~IComponent() = default;
};

/// Only its identity and slots are needed here: nothing of ours reads a message's attributes.
class IAttributeList;

class IMessage : public FUnknown {
public:
    virtual FIDString VT_VST3_CALL getMessageID() = 0;
    virtual void VT_VST3_CALL setMessageID(FIDString id) = 0;
    virtual IAttributeList* VT_VST3_CALL getAttributes() = 0;

    static constexpr Uid iid = uidFromWords(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
public:
    virtual tresult VT_VST3_CALL connect(IConnectionPoint* other) = 0;
    virtual tresult VT_VST3_CALL disconnect(IConnectionPoint* other) = 0;
    virtual tresult VT_VST3_CALL notify(IMessage* message) = 0;

    static constexpr Uid iid = uidFromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

protected:
    ~IConnectionPoint() = default;
};

}  // namespace vst3

#include "Vst3PackEnd.h"
