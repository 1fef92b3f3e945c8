// The processing component as the host first meets it: its buses, its
// activation and its state; the connection and messages through which a
// component and a separate controller talk, and the host application that
// makes those messages.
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

/// Keyed values that travel in a message. String sizes are in bytes.
class IAttributeList : public FUnknown {
public:
    using AttrID = const char*;

    virtual tresult VT_VST3_CALL setInt(AttrID id, int64 value) = 0;
    virtual tresult VT_VST3_CALL getInt(AttrID id, int64& value) = 0;
    virtual tresult VT_VST3_CALL setFloat(AttrID id, double value) = 0;
    virtual tresult VT_VST3_CALL getFloat(AttrID id, double& value) = 0;
    virtual tresult VT_VST3_CALL setString(AttrID id, const TChar* text) = 0;
    virtual tresult VT_VST3_CALL getString(AttrID id, TChar* text, uint32 sizeInBytes) = 0;
    virtual tresult VT_VST3_CALL setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    virtual tresult VT_VST3_CALL getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

    static constexpr Uid iid = uidFromWords(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

protected:
    ~IAttributeList() = default;
};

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

/// The host's side handed to initialize(): its name, and the objects it
/// makes for a plug-in (messages among them).
class IHostApplication : public FUnknown {
public:
    virtual tresult VT_VST3_CALL getName(String128 name) = 0;
    virtual tresult VT_VST3_CALL createInstance(TUID cid, TUID iid, void** object) = 0;

    static constexpr Uid iid = uidFromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
    ~IHostApplication() = default;
};

}  // namespace vst3

#include "Vst3PackEnd.h"
