// A module's VST 3 audio effect class shown to a host as an effect record,
// so a host written for effect records drives it with the calls it already
// makes: the dispatcher's opcodes become the component's, controller's and
// view's calls, setParameter and the editor's edits become the next block's
// parameter changes, and the host's time record becomes the process context.
//
// The record's index of a parameter is its place in the controller's list,
// less the program-change parameter, which the record shows as its programs.
// A parameter, program or chunk set from any thread lands at the start of the
// next block; the audio call reads them from atomics and fills storage sized
// when the class was opened.
#pragma once

#include "FixedParameterChanges.h"
#include "HostInterface.h"
#include "MemoryStream.h"
#include "Vst3Interfaces.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vst3Effect final : public vst3::IComponentHandler,
                         public vst3::IPlugFrame,
                         public vst3::IHostApplication,
                         public vst3::linux_ui::IRunLoop {
public:
    /// Creates and initializes the factory's first audio effect class with a
    /// stereo main bus each way and answers its record, or null with `error`
    /// saying why. effClose ends it. `hostName` is what the class is told its
    /// host is called.
    static AEffect* open(vst3::IPluginFactory& factory, HostCallback host, const std::string& hostName,
                         std::string& error);

    /// The bridge behind a record this class made; null for any other record.
    static Vst3Effect* behind(const AEffect* record);

    /// The class id as 32 hexadecimal digits in the order its text form is written.
    std::string classIdText() const;

    // FUnknown: the host objects live as long as the bridge; counts do not end them.
    vst3::tresult VT_VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VT_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VT_VST3_CALL release() override { return 1; }

    // IComponentHandler: the editor's edits, passed to the host as automation.
    vst3::tresult VT_VST3_CALL beginEdit(vst3::ParamID id) override;
    vst3::tresult VT_VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VT_VST3_CALL endEdit(vst3::ParamID id) override;
    vst3::tresult VT_VST3_CALL restartComponent(vst3::int32 flags) override;

    // IPlugFrame
    vst3::tresult VT_VST3_CALL resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    // IRunLoop, offered through the frame on Linux: a view's timers and
    // display connection are served whenever the host idles the editor, as
    // an effect record's editor is.
    vst3::tresult VT_VST3_CALL registerEventHandler(vst3::linux_ui::IEventHandler* handler,
                                                    vst3::linux_ui::FileDescriptor fd) override;
    vst3::tresult VT_VST3_CALL unregisterEventHandler(vst3::linux_ui::IEventHandler* handler) override;
    vst3::tresult VT_VST3_CALL registerTimer(vst3::linux_ui::ITimerHandler* handler,
                                             vst3::linux_ui::TimerInterval milliseconds) override;
    vst3::tresult VT_VST3_CALL unregisterTimer(vst3::linux_ui::ITimerHandler* handler) override;

    // IHostApplication
    vst3::tresult VT_VST3_CALL getName(vst3::String128 name) override;
    vst3::tresult VT_VST3_CALL createInstance(vst3::TUID cid, vst3::TUID iid, void** object) override;

private:
    struct Parameter {
        vst3::ParamID id;
        vst3::ParameterInfo info;
    };

    Vst3Effect(vst3::IPluginFactory& factory, HostCallback host, std::string hostName);
    ~Vst3Effect();

    bool create(std::string& error);
    bool takeController(const vst3::TUID componentClass, std::string& error);
    bool arrangeStereo();
    void readParameters();
    void readPrograms();
    void describeRecord();
    void shutDown();

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);
    void process(float** inputs, float** outputs, std::int32_t frames);
    void setParameter(std::int32_t index, float value);
    float getParameter(std::int32_t index);

    std::intptr_t parameterText(std::int32_t opcode, std::int32_t index, char* text);
    std::int32_t currentProgram();
    void setProgram(std::int32_t program);
    std::string programName(std::int32_t program);
    std::intptr_t chunk(void** data);
    std::intptr_t loadChunk(const void* data, std::intptr_t size);
    std::intptr_t editorRect(ERect** rect);
    std::intptr_t openEditor(void* parent);
    void closeEditor();
    bool makeView();

    void queueChange(std::int32_t index, vst3::ParamValue value);
    void fillInputChanges();
    void keepOutputValues();
    vst3::ProcessContext* hostContext();
    int indexOf(vst3::ParamID id) const;

    static std::intptr_t VT_CALLBACK dispatchCall(AEffect* record, std::int32_t opcode, std::int32_t index,
                                                  std::intptr_t value, void* ptr, float opt);
    static void VT_CALLBACK processCall(AEffect* record, float** inputs, float** outputs, std::int32_t frames);
    static void VT_CALLBACK setParameterCall(AEffect* record, std::int32_t index, float value);
    static float VT_CALLBACK getParameterCall(AEffect* record, std::int32_t index);

    AEffect record{};
    vst3::IPluginFactory& factory;
    HostCallback host;
    std::string hostName;

    vst3::TUID classId{};
    std::string className;
    std::string vendor;
    std::string version;

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;
    vst3::IConnectionPoint* componentPoint = nullptr;
    vst3::IConnectionPoint* controllerPoint = nullptr;
    bool separateController = false;
    bool componentStarted = false;
    bool controllerStarted = false;

    std::vector<Parameter> parameters;
    bool hasProgramParameter = false;
    vst3::ParamID programParameter = 0;
    vst3::int32 programSteps = 0;
    vst3::ProgramListID programList = vst3::kNoProgramListId;
    std::int32_t programCount = 0;

    double sampleRate = 44100.0;
    std::int32_t maxBlock = 1024;
    // Switched by the host's thread, read by the audio call.
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};

    // Set on any thread, taken by the audio call at the start of its block.
    std::unique_ptr<std::atomic<double>[]> pendingValues;
    std::unique_ptr<std::atomic<bool>[]> pendingFlags;
    std::atomic<double> pendingProgramValue{0.0};
    std::atomic<bool> programPending{false};
    // The last value each parameter sent out of the processor, for read-only
    // parameters such as meters.
    std::unique_ptr<std::atomic<double>[]> outputValues;
    std::unique_ptr<std::atomic<bool>[]> outputSeen;

    std::unique_ptr<FixedParameterChanges> inputChanges;
    std::unique_ptr<FixedParameterChanges> outputChanges;
    vst3::ProcessContext context{};

    std::vector<std::uint8_t> savedChunk;
    vst3::IPlugView* view = nullptr;
    bool viewAttached = false;
    ERect viewRect{};
    // What the view registered; all on the host's editor thread. The view
    // unregisters before it goes, so the pointers are not counted.
    struct EventHandler {
        vst3::linux_ui::IEventHandler* handler;
        vst3::linux_ui::FileDescriptor fd;
    };
    std::vector<vst3::linux_ui::ITimerHandler*> timers;
    std::vector<EventHandler> eventHandlers;
    void serviceRunLoop();
};
