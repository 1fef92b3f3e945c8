// Everything a process call carries: the set-up before it, the buffers, the
// parameter changes and events of the block and the host's time and tempo.
#pragma once

#include "Vst3Base.h"
#include "Vst3Component.h"

#include "Vst3PackBegin.h"

namespace vst3 {

using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;

/// Left and right speakers: the arrangement of a stereo bus.
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
inline constexpr SpeakerArrangement kStereoArrangement = kSpeakerL | kSpeakerR;

enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

inline constexpr uint32 kNoTail = 0;
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct ProcessContext {
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

/// The changes of one parameter within a block, in the order of their offsets.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID VT_VST3_CALL getParameterId() = 0;
    virtual int32 VT_VST3_CALL getPointCount() = 0;
    virtual tresult VT_VST3_CALL getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult VT_VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

    static constexpr Uid iid = uidFromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    virtual int32 VT_VST3_CALL getParameterCount() = 0;
    virtual IParamValueQueue* VT_VST3_CALL getParameterData(int32 index) = 0;
    virtual IParamValueQueue* VT_VST3_CALL addParameterData(const ParamID& id, int32& index) = 0;

    static constexpr Uid iid = uidFromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
    ~IParameterChanges() = default;
};

/// Events are never read by our effects, so the event record stays opaque.
struct Event;

class IEventList : public FUnknown {
public:
    virtual int32 VT_VST3_CALL getEventCount() = 0;
    virtual tresult VT_VST3_CALL getEvent(int32 index, Event& event) = 0;
    virtual tresult VT_VST3_CALL addEvent(Event& event) = 0;

    static constexpr Uid iid = uidFromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
    ~IEventList() = default;
};

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    virtual tresult VT_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                                    SpeakerArrangement* outputs, int32 outputCount) = 0;
    virtual tresult VT_VST3_CALL getBusArrangement(BusDirection direction, int32 index,
                                                   SpeakerArrangement& arrangement) = 0;
    virtual tresult VT_VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 VT_VST3_CALL getLatencySamples() = 0;
    virtual tresult VT_VST3_CALL setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult VT_VST3_CALL setProcessing(TBool state) = 0;
    virtual tresult VT_VST3_CALL process(ProcessData& data) = 0;
    virtual uint32 VT_VST3_CALL getTailSamples() = 0;

    static constexpr Uid iid = uidFromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

/// Which parts of the process context the component wants filled in.
class IProcessContextRequirements : public FUnknown {
public:
    enum Flags : uint32 {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };

    virtual uint32 VT_VST3_CALL getProcessContextRequirements() = 0;

    static constexpr Uid iid = uidFromWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

protected:
    ~IProcessContextRequirements() = default;
};

/// The subcategories of our two effect classes.
inline constexpr char kFxModulation[] = "Fx|Modulation";
inline constexpr char kFxDynamics[] = "Fx|Dynamics";

}  // namespace vst3

#include "Vst3PackEnd.h"
