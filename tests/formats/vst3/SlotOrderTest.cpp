// The order of every interface's methods in its table, checked the way a host
// written in C reaches them: the object's table read as an array, slot N
// called with the documented calling convention and the method's own
// arguments. Each fake method records its name and the arguments that
// arrived, so a slot in the wrong place, or arguments passed the wrong way,
// shows as a wrong name or wrong values.
#include "Vst3Interfaces.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Spelled out here rather than taken from the records, so a record declared
// with the wrong convention no longer matches its caller.
#if defined(_WIN32) && defined(__i386__)
#define TEST_HOST_CALL __attribute__((stdcall))
#else
#define TEST_HOST_CALL
#endif

namespace {

using namespace vst3;

/// What one call left behind in the fake.
struct SlotLog {
    std::string method;
    std::vector<double> arguments;
};

/// Converts to whatever the method returns: the fakes return zeroes.
struct Zero {
    template <class T>
    operator T() const {
        return T{};
    }
};

template <class Interface>
class Fake : public Interface {
public:
    SlotLog log;

    tresult VT_VST3_CALL queryInterface(const TUID, void** object) override {
        hit("queryInterface", {object != nullptr ? 1.0 : 0.0});
        return kResultOk;
    }
    uint32 VT_VST3_CALL addRef() override { return hit("addRef"); }
    uint32 VT_VST3_CALL release() override { return hit("release"); }

protected:
    Zero hit(const char* method, std::vector<double> arguments = {}) {
        log = {method, std::move(arguments)};
        return {};
    }
};

template <class R, class... Args>
R callSlot(void* object, std::size_t slot, Args... args) {
    using Function = R(TEST_HOST_CALL*)(void*, Args...);
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<Function>(table[slot])(object, args...);
}

struct SlotCase {
    std::size_t slot;
    const char* method;
    std::function<void(void*, std::size_t)> call;
    std::vector<double> arguments = {};
};

/// Runs every case against a fresh fake, then checks FUnknown's three slots.
template <class FakeType>
void expectSlots(const std::vector<SlotCase>& cases) {
    std::vector<SlotCase> all = {
        {0, "queryInterface", [](void* o, std::size_t s) {
             void* out = nullptr;
             callSlot<tresult>(o, s, FUnknown::iid.data(), &out);
         }, {1.0}},
        {1, "addRef", [](void* o, std::size_t s) { callSlot<uint32>(o, s); }},
        {2, "release", [](void* o, std::size_t s) { callSlot<uint32>(o, s); }},
    };
    all.insert(all.end(), cases.begin(), cases.end());
    for (const SlotCase& c : all) {
        FakeType fake;
        c.call(static_cast<void*>(static_cast<typename FakeType::Interface*>(&fake)), c.slot);
        EXPECT_EQ(fake.log.method, c.method) << "slot " << c.slot;
        EXPECT_EQ(fake.log.arguments, c.arguments) << c.method;
    }
}

// The fakes: every method records itself, and where its arguments are of a
// kind whose passing differs between conventions (doubles, 64-bit integers,
// 16-bit values, several of them), its arguments too.

struct FakeFactory : Fake<IPluginFactory3> {
    using Interface = IPluginFactory3;
    tresult VT_VST3_CALL getFactoryInfo(PFactoryInfo*) override { return hit("getFactoryInfo"); }
    int32 VT_VST3_CALL countClasses() override { return hit("countClasses"); }
    tresult VT_VST3_CALL getClassInfo(int32 i, PClassInfo*) override { return hit("getClassInfo", {double(i)}); }
    tresult VT_VST3_CALL createInstance(FIDString, FIDString, void**) override { return hit("createInstance"); }
    tresult VT_VST3_CALL getClassInfo2(int32 i, PClassInfo2*) override { return hit("getClassInfo2", {double(i)}); }
    tresult VT_VST3_CALL getClassInfoUnicode(int32 i, PClassInfoW*) override {
        return hit("getClassInfoUnicode", {double(i)});
    }
    tresult VT_VST3_CALL setHostContext(FUnknown*) override { return hit("setHostContext"); }
};

TEST(Vst3SlotOrder, PluginFactoryUpToVersionThree) {
    expectSlots<FakeFactory>({
        {3, "getFactoryInfo", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (PFactoryInfo*)nullptr); }},
        {4, "countClasses", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {5, "getClassInfo", [](void* o, std::size_t s) { callSlot<tresult>(o, s, int32{7}, (PClassInfo*)nullptr); },
         {7}},
        {6, "createInstance",
         [](void* o, std::size_t s) {
             callSlot<tresult>(o, s, (FIDString) nullptr, (FIDString) nullptr, (void**)nullptr);
         }},
        {7, "getClassInfo2", [](void* o, std::size_t s) { callSlot<tresult>(o, s, int32{8}, (PClassInfo2*)nullptr); },
         {8}},
        {8, "getClassInfoUnicode",
         [](void* o, std::size_t s) { callSlot<tresult>(o, s, int32{9}, (PClassInfoW*)nullptr); }, {9}},
        {9, "setHostContext", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (FUnknown*)nullptr); }},
    });
}

struct FakeComponent : Fake<IComponent> {
    using Interface = IComponent;
    tresult VT_VST3_CALL initialize(FUnknown*) override { return hit("initialize"); }
    tresult VT_VST3_CALL terminate() override { return hit("terminate"); }
    tresult VT_VST3_CALL getControllerClassId(TUID) override { return hit("getControllerClassId"); }
    tresult VT_VST3_CALL setIoMode(IoMode mode) override { return hit("setIoMode", {double(mode)}); }
    int32 VT_VST3_CALL getBusCount(MediaType t, BusDirection d) override {
        return hit("getBusCount", {double(t), double(d)});
    }
    tresult VT_VST3_CALL getBusInfo(MediaType t, BusDirection d, int32 i, BusInfo& bus) override {
        return hit("getBusInfo", {double(t), double(d), double(i), double(bus.channelCount)});
    }
    tresult VT_VST3_CALL getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return hit("getRoutingInfo"); }
    tresult VT_VST3_CALL activateBus(MediaType t, BusDirection d, int32 i, TBool on) override {
        return hit("activateBus", {double(t), double(d), double(i), double(on)});
    }
    tresult VT_VST3_CALL setActive(TBool on) override { return hit("setActive", {double(on)}); }
    tresult VT_VST3_CALL setState(IBStream*) override { return hit("setState"); }
    tresult VT_VST3_CALL getState(IBStream*) override { return hit("getState"); }
};

TEST(Vst3SlotOrder, Component) {
    expectSlots<FakeComponent>({
        {3, "initialize", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (FUnknown*)nullptr); }},
        {4, "terminate", [](void* o, std::size_t s) { callSlot<tresult>(o, s); }},
        {5, "getControllerClassId", [](void* o, std::size_t s) {
             char id[16];
             callSlot<tresult>(o, s, static_cast<char*>(id));
         }},
        {6, "setIoMode", [](void* o, std::size_t s) { callSlot<tresult>(o, s, int32{2}); }, {2}},
        {7, "getBusCount", [](void* o, std::size_t s) { callSlot<int32>(o, s, int32{1}, int32{0}); }, {1, 0}},
        {8, "getBusInfo",
         [](void* o, std::size_t s) {
             BusInfo bus{};
             bus.channelCount = 5;
             callSlot<tresult, int32, int32, int32, BusInfo*>(o, s, 0, 1, 3, &bus);
         },
         {0, 1, 3, 5}},
        {9, "getRoutingInfo",
         [](void* o, std::size_t s) { callSlot<tresult>(o, s, (RoutingInfo*)nullptr, (RoutingInfo*)nullptr); }},
        {10, "activateBus",
         [](void* o, std::size_t s) { callSlot<tresult, int32, int32, int32, TBool>(o, s, 0, 1, 2, 1); },
         {0, 1, 2, 1}},
        {11, "setActive", [](void* o, std::size_t s) { callSlot<tresult, TBool>(o, s, 1); }, {1}},
        {12, "setState", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IBStream*)nullptr); }},
        {13, "getState", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IBStream*)nullptr); }},
    });
}

struct FakeProcessor : Fake<IAudioProcessor> {
    using Interface = IAudioProcessor;
    tresult VT_VST3_CALL setBusArrangements(SpeakerArrangement* in, int32 ins, SpeakerArrangement* out,
                                            int32 outs) override {
        return hit("setBusArrangements", {double(in[0]), double(ins), double(out[0]), double(outs)});
    }
    tresult VT_VST3_CALL getBusArrangement(BusDirection d, int32 i, SpeakerArrangement&) override {
        return hit("getBusArrangement", {double(d), double(i)});
    }
    tresult VT_VST3_CALL canProcessSampleSize(int32 size) override {
        return hit("canProcessSampleSize", {double(size)});
    }
    uint32 VT_VST3_CALL getLatencySamples() override { return hit("getLatencySamples"); }
    tresult VT_VST3_CALL setupProcessing(ProcessSetup& setup) override {
        return hit("setupProcessing", {double(setup.maxSamplesPerBlock), setup.sampleRate});
    }
    tresult VT_VST3_CALL setProcessing(TBool on) override { return hit("setProcessing", {double(on)}); }
    tresult VT_VST3_CALL process(ProcessData& data) override { return hit("process", {double(data.numSamples)}); }
    uint32 VT_VST3_CALL getTailSamples() override { return hit("getTailSamples"); }
};

TEST(Vst3SlotOrder, AudioProcessor) {
    expectSlots<FakeProcessor>({
        {3, "setBusArrangements",
         [](void* o, std::size_t s) {
             SpeakerArrangement in = kStereoArrangement, out = kSpeakerL;
             callSlot<tresult, SpeakerArrangement*, int32, SpeakerArrangement*, int32>(o, s, &in, 1, &out, 1);
         },
         {3, 1, 1, 1}},
        {4, "getBusArrangement",
         [](void* o, std::size_t s) {
             SpeakerArrangement arrangement = 0;
             callSlot<tresult, int32, int32, SpeakerArrangement*>(o, s, 1, 0, &arrangement);
         },
         {1, 0}},
        {5, "canProcessSampleSize", [](void* o, std::size_t s) { callSlot<tresult>(o, s, int32{kSample64}); }, {1}},
        {6, "getLatencySamples", [](void* o, std::size_t s) { callSlot<uint32>(o, s); }},
        {7, "setupProcessing",
         [](void* o, std::size_t s) {
             ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
             callSlot<tresult, ProcessSetup*>(o, s, &setup);
         },
         {512, 48000}},
        {8, "setProcessing", [](void* o, std::size_t s) { callSlot<tresult, TBool>(o, s, 1); }, {1}},
        {9, "process",
         [](void* o, std::size_t s) {
             ProcessData data{};
             data.numSamples = 64;
             callSlot<tresult, ProcessData*>(o, s, &data);
         },
         {64}},
        {10, "getTailSamples", [](void* o, std::size_t s) { callSlot<uint32>(o, s); }},
    });
}

struct FakeContextRequirements : Fake<IProcessContextRequirements> {
    using Interface = IProcessContextRequirements;
    uint32 VT_VST3_CALL getProcessContextRequirements() override { return hit("getProcessContextRequirements"); }
};

TEST(Vst3SlotOrder, ProcessContextRequirements) {
    expectSlots<FakeContextRequirements>({
        {3, "getProcessContextRequirements", [](void* o, std::size_t s) { callSlot<uint32>(o, s); }},
    });
}

struct FakeQueue : Fake<IParamValueQueue> {
    using Interface = IParamValueQueue;
    ParamID VT_VST3_CALL getParameterId() override { return hit("getParameterId"); }
    int32 VT_VST3_CALL getPointCount() override { return hit("getPointCount"); }
    tresult VT_VST3_CALL getPoint(int32 i, int32&, ParamValue&) override { return hit("getPoint", {double(i)}); }
    tresult VT_VST3_CALL addPoint(int32 offset, ParamValue value, int32&) override {
        return hit("addPoint", {double(offset), value});
    }
};

TEST(Vst3SlotOrder, ParamValueQueue) {
    expectSlots<FakeQueue>({
        {3, "getParameterId", [](void* o, std::size_t s) { callSlot<ParamID>(o, s); }},
        {4, "getPointCount", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {5, "getPoint",
         [](void* o, std::size_t s) {
             int32 offset = 0;
             ParamValue value = 0;
             callSlot<tresult, int32, int32*, ParamValue*>(o, s, 2, &offset, &value);
         },
         {2}},
        {6, "addPoint",
         [](void* o, std::size_t s) {
             int32 index = 0;
             callSlot<tresult, int32, ParamValue, int32*>(o, s, 17, 0.625, &index);
         },
         {17, 0.625}},
    });
}

struct FakeChanges : Fake<IParameterChanges> {
    using Interface = IParameterChanges;
    int32 VT_VST3_CALL getParameterCount() override { return hit("getParameterCount"); }
    IParamValueQueue* VT_VST3_CALL getParameterData(int32 i) override { return hit("getParameterData", {double(i)}); }
    IParamValueQueue* VT_VST3_CALL addParameterData(const ParamID& id, int32&) override {
        return hit("addParameterData", {double(id)});
    }
};

TEST(Vst3SlotOrder, ParameterChanges) {
    expectSlots<FakeChanges>({
        {3, "getParameterCount", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {4, "getParameterData", [](void* o, std::size_t s) { callSlot<IParamValueQueue*>(o, s, int32{4}); }, {4}},
        {5, "addParameterData",
         [](void* o, std::size_t s) {
             ParamID id = 6;
             int32 index = 0;
             callSlot<IParamValueQueue*, const ParamID*, int32*>(o, s, &id, &index);
         },
         {6}},
    });
}

struct FakeEvents : Fake<IEventList> {
    using Interface = IEventList;
    int32 VT_VST3_CALL getEventCount() override { return hit("getEventCount"); }
    tresult VT_VST3_CALL getEvent(int32 i, Event&) override { return hit("getEvent", {double(i)}); }
    tresult VT_VST3_CALL addEvent(Event&) override { return hit("addEvent"); }
};

TEST(Vst3SlotOrder, EventList) {
    expectSlots<FakeEvents>({
        {3, "getEventCount", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {4, "getEvent", [](void* o, std::size_t s) { callSlot<tresult, int32, void*>(o, s, 3, nullptr); }, {3}},
        {5, "addEvent", [](void* o, std::size_t s) { callSlot<tresult, void*>(o, s, nullptr); }},
    });
}

struct FakeStream : Fake<IBStream> {
    using Interface = IBStream;
    tresult VT_VST3_CALL read(void*, int32 n, int32*) override { return hit("read", {double(n)}); }
    tresult VT_VST3_CALL write(void*, int32 n, int32*) override { return hit("write", {double(n)}); }
    tresult VT_VST3_CALL seek(int64 position, int32 mode, int64*) override {
        return hit("seek", {double(position), double(mode)});
    }
    tresult VT_VST3_CALL tell(int64*) override { return hit("tell"); }
};

TEST(Vst3SlotOrder, Stream) {
    expectSlots<FakeStream>({
        {3, "read", [](void* o, std::size_t s) { callSlot<tresult, void*, int32, int32*>(o, s, nullptr, 12, nullptr); },
         {12}},
        {4, "write",
         [](void* o, std::size_t s) { callSlot<tresult, void*, int32, int32*>(o, s, nullptr, 13, nullptr); }, {13}},
        {5, "seek",
         [](void* o, std::size_t s) {
             callSlot<tresult, int64, int32, int64*>(o, s, int64{1} << 33, IBStream::kIBSeekEnd, nullptr);
         },
         {8589934592.0, 2}},
        {6, "tell", [](void* o, std::size_t s) { callSlot<tresult, int64*>(o, s, nullptr); }},
    });
}

struct FakeMessage : Fake<IMessage> {
    using Interface = IMessage;
    FIDString VT_VST3_CALL getMessageID() override { return hit("getMessageID"); }
    void VT_VST3_CALL setMessageID(FIDString) override { hit("setMessageID"); }
    IAttributeList* VT_VST3_CALL getAttributes() override { return hit("getAttributes"); }
};

struct FakeConnection : Fake<IConnectionPoint> {
    using Interface = IConnectionPoint;
    tresult VT_VST3_CALL connect(IConnectionPoint*) override { return hit("connect"); }
    tresult VT_VST3_CALL disconnect(IConnectionPoint*) override { return hit("disconnect"); }
    tresult VT_VST3_CALL notify(IMessage*) override { return hit("notify"); }
};

TEST(Vst3SlotOrder, MessageAndConnectionPoint) {
    expectSlots<FakeMessage>({
        {3, "getMessageID", [](void* o, std::size_t s) { callSlot<FIDString>(o, s); }},
        {4, "setMessageID", [](void* o, std::size_t s) { callSlot<void>(o, s, (FIDString) "id"); }},
        {5, "getAttributes", [](void* o, std::size_t s) { callSlot<IAttributeList*>(o, s); }},
    });
    expectSlots<FakeConnection>({
        {3, "connect", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IConnectionPoint*)nullptr); }},
        {4, "disconnect", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IConnectionPoint*)nullptr); }},
        {5, "notify", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IMessage*)nullptr); }},
    });
}

struct FakeHandler : Fake<IComponentHandler> {
    using Interface = IComponentHandler;
    tresult VT_VST3_CALL beginEdit(ParamID id) override { return hit("beginEdit", {double(id)}); }
    tresult VT_VST3_CALL performEdit(ParamID id, ParamValue v) override { return hit("performEdit", {double(id), v}); }
    tresult VT_VST3_CALL endEdit(ParamID id) override { return hit("endEdit", {double(id)}); }
    tresult VT_VST3_CALL restartComponent(int32 flags) override { return hit("restartComponent", {double(flags)}); }
};

TEST(Vst3SlotOrder, ComponentHandler) {
    expectSlots<FakeHandler>({
        {3, "beginEdit", [](void* o, std::size_t s) { callSlot<tresult>(o, s, ParamID{2}); }, {2}},
        {4, "performEdit", [](void* o, std::size_t s) { callSlot<tresult>(o, s, ParamID{2}, 0.375); }, {2, 0.375}},
        {5, "endEdit", [](void* o, std::size_t s) { callSlot<tresult>(o, s, ParamID{2}); }, {2}},
        {6, "restartComponent", [](void* o, std::size_t s) { callSlot<tresult>(o, s, int32{kParamValuesChanged}); },
         {4}},
    });
}

struct FakeController : Fake<IEditController> {
    using Interface = IEditController;
    tresult VT_VST3_CALL initialize(FUnknown*) override { return hit("initialize"); }
    tresult VT_VST3_CALL terminate() override { return hit("terminate"); }
    tresult VT_VST3_CALL setComponentState(IBStream*) override { return hit("setComponentState"); }
    tresult VT_VST3_CALL setState(IBStream*) override { return hit("setState"); }
    tresult VT_VST3_CALL getState(IBStream*) override { return hit("getState"); }
    int32 VT_VST3_CALL getParameterCount() override { return hit("getParameterCount"); }
    tresult VT_VST3_CALL getParameterInfo(int32 i, ParameterInfo&) override {
        return hit("getParameterInfo", {double(i)});
    }
    tresult VT_VST3_CALL getParamStringByValue(ParamID id, ParamValue v, String128) override {
        return hit("getParamStringByValue", {double(id), v});
    }
    tresult VT_VST3_CALL getParamValueByString(ParamID id, TChar* text, ParamValue&) override {
        return hit("getParamValueByString", {double(id), double(text[0])});
    }
    ParamValue VT_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue v) override {
        hit("normalizedParamToPlain", {double(id), v});
        return 0.0;
    }
    ParamValue VT_VST3_CALL plainParamToNormalized(ParamID id, ParamValue v) override {
        hit("plainParamToNormalized", {double(id), v});
        return 0.0;
    }
    ParamValue VT_VST3_CALL getParamNormalized(ParamID id) override {
        hit("getParamNormalized", {double(id)});
        return 0.0;
    }
    tresult VT_VST3_CALL setParamNormalized(ParamID id, ParamValue v) override {
        return hit("setParamNormalized", {double(id), v});
    }
    tresult VT_VST3_CALL setComponentHandler(IComponentHandler*) override { return hit("setComponentHandler"); }
    IPlugView* VT_VST3_CALL createView(FIDString) override { return hit("createView"); }
};

TEST(Vst3SlotOrder, EditController) {
    expectSlots<FakeController>({
        {3, "initialize", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (FUnknown*)nullptr); }},
        {4, "terminate", [](void* o, std::size_t s) { callSlot<tresult>(o, s); }},
        {5, "setComponentState", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IBStream*)nullptr); }},
        {6, "setState", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IBStream*)nullptr); }},
        {7, "getState", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IBStream*)nullptr); }},
        {8, "getParameterCount", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {9, "getParameterInfo",
         [](void* o, std::size_t s) {
             ParameterInfo info{};
             callSlot<tresult, int32, ParameterInfo*>(o, s, 3, &info);
         },
         {3}},
        {10, "getParamStringByValue",
         [](void* o, std::size_t s) {
             String128 text{};
             callSlot<tresult, ParamID, ParamValue, TChar*>(o, s, 1, 0.5, text);
         },
         {1, 0.5}},
        {11, "getParamValueByString",
         [](void* o, std::size_t s) {
             TChar text[] = u"7";
             ParamValue value = 0;
             callSlot<tresult, ParamID, TChar*, ParamValue*>(o, s, 4, text, &value);
         },
         {4, double(u'7')}},
        {12, "normalizedParamToPlain", [](void* o, std::size_t s) { callSlot<ParamValue>(o, s, ParamID{5}, 0.25); },
         {5, 0.25}},
        {13, "plainParamToNormalized", [](void* o, std::size_t s) { callSlot<ParamValue>(o, s, ParamID{6}, 3.5); },
         {6, 3.5}},
        {14, "getParamNormalized", [](void* o, std::size_t s) { callSlot<ParamValue>(o, s, ParamID{7}); }, {7}},
        {15, "setParamNormalized", [](void* o, std::size_t s) { callSlot<tresult>(o, s, ParamID{8}, 0.125); },
         {8, 0.125}},
        {16, "setComponentHandler",
         [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IComponentHandler*)nullptr); }},
        {17, "createView", [](void* o, std::size_t s) { callSlot<IPlugView*>(o, s, (FIDString)kEditorViewType); }},
    });
}

struct FakeUnitInfo : Fake<IUnitInfo> {
    using Interface = IUnitInfo;
    int32 VT_VST3_CALL getUnitCount() override { return hit("getUnitCount"); }
    tresult VT_VST3_CALL getUnitInfo(int32 i, UnitInfo&) override { return hit("getUnitInfo", {double(i)}); }
    int32 VT_VST3_CALL getProgramListCount() override { return hit("getProgramListCount"); }
    tresult VT_VST3_CALL getProgramListInfo(int32 i, ProgramListInfo&) override {
        return hit("getProgramListInfo", {double(i)});
    }
    tresult VT_VST3_CALL getProgramName(ProgramListID list, int32 i, String128) override {
        return hit("getProgramName", {double(list), double(i)});
    }
    tresult VT_VST3_CALL getProgramInfo(ProgramListID list, int32 i, CString, String128) override {
        return hit("getProgramInfo", {double(list), double(i)});
    }
    tresult VT_VST3_CALL hasProgramPitchNames(ProgramListID list, int32 i) override {
        return hit("hasProgramPitchNames", {double(list), double(i)});
    }
    tresult VT_VST3_CALL getProgramPitchName(ProgramListID list, int32 i, int16 pitch, String128) override {
        return hit("getProgramPitchName", {double(list), double(i), double(pitch)});
    }
    UnitID VT_VST3_CALL getSelectedUnit() override { return hit("getSelectedUnit"); }
    tresult VT_VST3_CALL selectUnit(UnitID id) override { return hit("selectUnit", {double(id)}); }
    tresult VT_VST3_CALL getUnitByBus(MediaType t, BusDirection d, int32 bus, int32 channel, UnitID&) override {
        return hit("getUnitByBus", {double(t), double(d), double(bus), double(channel)});
    }
    tresult VT_VST3_CALL setUnitProgramData(int32 id, int32 i, IBStream*) override {
        return hit("setUnitProgramData", {double(id), double(i)});
    }
};

TEST(Vst3SlotOrder, UnitInfo) {
    expectSlots<FakeUnitInfo>({
        {3, "getUnitCount", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {4, "getUnitInfo", [](void* o, std::size_t s) { callSlot<tresult, int32, void*>(o, s, 1, nullptr); }, {1}},
        {5, "getProgramListCount", [](void* o, std::size_t s) { callSlot<int32>(o, s); }},
        {6, "getProgramListInfo", [](void* o, std::size_t s) { callSlot<tresult, int32, void*>(o, s, 2, nullptr); },
         {2}},
        {7, "getProgramName",
         [](void* o, std::size_t s) {
             String128 name{};
             callSlot<tresult, int32, int32, TChar*>(o, s, 3, 4, name);
         },
         {3, 4}},
        {8, "getProgramInfo",
         [](void* o, std::size_t s) {
             String128 value{};
             callSlot<tresult, int32, int32, CString, TChar*>(o, s, 5, 6, "name", value);
         },
         {5, 6}},
        {9, "hasProgramPitchNames", [](void* o, std::size_t s) { callSlot<tresult, int32, int32>(o, s, 7, 8); },
         {7, 8}},
        {10, "getProgramPitchName",
         [](void* o, std::size_t s) {
             String128 name{};
             callSlot<tresult, int32, int32, int16, TChar*>(o, s, 1, 2, -60, name);
         },
         {1, 2, -60}},
        {11, "getSelectedUnit", [](void* o, std::size_t s) { callSlot<UnitID>(o, s); }},
        {12, "selectUnit", [](void* o, std::size_t s) { callSlot<tresult, UnitID>(o, s, 9); }, {9}},
        {13, "getUnitByBus",
         [](void* o, std::size_t s) {
             UnitID unit = 0;
             callSlot<tresult, int32, int32, int32, int32, UnitID*>(o, s, 1, 0, 2, 3, &unit);
         },
         {1, 0, 2, 3}},
        {14, "setUnitProgramData",
         [](void* o, std::size_t s) { callSlot<tresult, int32, int32, IBStream*>(o, s, 4, -1, nullptr); }, {4, -1}},
    });
}

struct FakeUnitHandler : Fake<IUnitHandler> {
    using Interface = IUnitHandler;
    tresult VT_VST3_CALL notifyUnitSelection(UnitID id) override { return hit("notifyUnitSelection", {double(id)}); }
    tresult VT_VST3_CALL notifyProgramListChange(ProgramListID list, int32 i) override {
        return hit("notifyProgramListChange", {double(list), double(i)});
    }
};

TEST(Vst3SlotOrder, UnitHandler) {
    expectSlots<FakeUnitHandler>({
        {3, "notifyUnitSelection", [](void* o, std::size_t s) { callSlot<tresult, UnitID>(o, s, 1); }, {1}},
        {4, "notifyProgramListChange", [](void* o, std::size_t s) { callSlot<tresult, int32, int32>(o, s, 2, -1); },
         {2, -1}},
    });
}

struct FakeView : Fake<IPlugView> {
    using Interface = IPlugView;
    tresult VT_VST3_CALL isPlatformTypeSupported(FIDString) override { return hit("isPlatformTypeSupported"); }
    tresult VT_VST3_CALL attached(void*, FIDString) override { return hit("attached"); }
    tresult VT_VST3_CALL removed() override { return hit("removed"); }
    tresult VT_VST3_CALL onWheel(float distance) override { return hit("onWheel", {double(distance)}); }
    tresult VT_VST3_CALL onKeyDown(char16 key, int16 code, int16 modifiers) override {
        return hit("onKeyDown", {double(key), double(code), double(modifiers)});
    }
    tresult VT_VST3_CALL onKeyUp(char16 key, int16 code, int16 modifiers) override {
        return hit("onKeyUp", {double(key), double(code), double(modifiers)});
    }
    tresult VT_VST3_CALL getSize(ViewRect*) override { return hit("getSize"); }
    tresult VT_VST3_CALL onSize(ViewRect* rect) override { return hit("onSize", {double(rect->right)}); }
    tresult VT_VST3_CALL onFocus(TBool on) override { return hit("onFocus", {double(on)}); }
    tresult VT_VST3_CALL setFrame(IPlugFrame*) override { return hit("setFrame"); }
    tresult VT_VST3_CALL canResize() override { return hit("canResize"); }
    tresult VT_VST3_CALL checkSizeConstraint(ViewRect*) override { return hit("checkSizeConstraint"); }
};

TEST(Vst3SlotOrder, PlugView) {
    expectSlots<FakeView>({
        {3, "isPlatformTypeSupported",
         [](void* o, std::size_t s) { callSlot<tresult>(o, s, (FIDString)kPlatformTypeX11EmbedWindowID); }},
        {4, "attached", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (void*)nullptr, (FIDString) "HWND"); }},
        {5, "removed", [](void* o, std::size_t s) { callSlot<tresult>(o, s); }},
        {6, "onWheel", [](void* o, std::size_t s) { callSlot<tresult>(o, s, -1.5f); }, {-1.5}},
        {7, "onKeyDown", [](void* o, std::size_t s) { callSlot<tresult, char16, int16, int16>(o, s, u'a', -3, 4); },
         {97, -3, 4}},
        {8, "onKeyUp", [](void* o, std::size_t s) { callSlot<tresult, char16, int16, int16>(o, s, u'b', 5, -6); },
         {98, 5, -6}},
        {9, "getSize", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (ViewRect*)nullptr); }},
        {10, "onSize",
         [](void* o, std::size_t s) {
             ViewRect rect{0, 0, 785, 82};
             callSlot<tresult>(o, s, &rect);
         },
         {785}},
        {11, "onFocus", [](void* o, std::size_t s) { callSlot<tresult, TBool>(o, s, 1); }, {1}},
        {12, "setFrame", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (IPlugFrame*)nullptr); }},
        {13, "canResize", [](void* o, std::size_t s) { callSlot<tresult>(o, s); }},
        {14, "checkSizeConstraint", [](void* o, std::size_t s) { callSlot<tresult>(o, s, (ViewRect*)nullptr); }},
    });
}

struct FakeFrame : Fake<IPlugFrame> {
    using Interface = IPlugFrame;
    tresult VT_VST3_CALL resizeView(IPlugView*, ViewRect* rect) override {
        return hit("resizeView", {double(rect->bottom)});
    }
};

struct FakeEventHandler : Fake<linux_ui::IEventHandler> {
    using Interface = linux_ui::IEventHandler;
    void VT_VST3_CALL onFDIsSet(linux_ui::FileDescriptor fd) override { hit("onFDIsSet", {double(fd)}); }
};

struct FakeTimerHandler : Fake<linux_ui::ITimerHandler> {
    using Interface = linux_ui::ITimerHandler;
    void VT_VST3_CALL onTimer() override { hit("onTimer"); }
};

struct FakeRunLoop : Fake<linux_ui::IRunLoop> {
    using Interface = linux_ui::IRunLoop;
    tresult VT_VST3_CALL registerEventHandler(linux_ui::IEventHandler*, linux_ui::FileDescriptor fd) override {
        return hit("registerEventHandler", {double(fd)});
    }
    tresult VT_VST3_CALL unregisterEventHandler(linux_ui::IEventHandler*) override {
        return hit("unregisterEventHandler");
    }
    tresult VT_VST3_CALL registerTimer(linux_ui::ITimerHandler*, linux_ui::TimerInterval ms) override {
        return hit("registerTimer", {double(ms)});
    }
    tresult VT_VST3_CALL unregisterTimer(linux_ui::ITimerHandler*) override { return hit("unregisterTimer"); }
};

TEST(Vst3SlotOrder, FrameAndRunLoop) {
    expectSlots<FakeFrame>({
        {3, "resizeView",
         [](void* o, std::size_t s) {
             ViewRect rect{0, 0, 416, 82};
             callSlot<tresult>(o, s, (IPlugView*)nullptr, &rect);
         },
         {82}},
    });
    expectSlots<FakeEventHandler>({
        {3, "onFDIsSet", [](void* o, std::size_t s) { callSlot<void, int>(o, s, 11); }, {11}},
    });
    expectSlots<FakeTimerHandler>({
        {3, "onTimer", [](void* o, std::size_t s) { callSlot<void>(o, s); }},
    });
    expectSlots<FakeRunLoop>({
        {3, "registerEventHandler", [](void* o, std::size_t s) { callSlot<tresult, void*, int>(o, s, nullptr, 9); },
         {9}},
        {4, "unregisterEventHandler", [](void* o, std::size_t s) { callSlot<tresult, void*>(o, s, nullptr); }},
        {5, "registerTimer",
         [](void* o, std::size_t s) { callSlot<tresult, void*, uint64>(o, s, nullptr, (uint64{1} << 32) + 30); },
         {4294967326.0}},
        {6, "unregisterTimer", [](void* o, std::size_t s) { callSlot<tresult, void*>(o, s, nullptr); }},
    });
}

}  // namespace
