// An effect and an editor that write every operation reaching them into a log,
// as "name(arguments)", and answer what the test configures. Tests drive them
// only through the effect's record, as a host does.
#pragma once

#include "ExtendedEffect.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace probe {

// A bool is written as a word rather than 1 or 0. This non-template overload wins over the
// template for bool arguments because the match is exact.
inline void describeOne(std::ostringstream& out, bool value) { out << (value ? "true" : "false"); }
// Pointers reach this overload through the template's cast, so any pointer type is logged the same
// way: its address prefixed with '@', or "null".
inline void describeOne(std::ostringstream& out, const void* value) {
    if (value == nullptr)
        out << "null";
    else
        out << '@' << value;
}
// A literal nullptr matches here exactly. The template could not handle it, because
// std::is_pointer_v is false for std::nullptr_t.
inline void describeOne(std::ostringstream& out, std::nullptr_t) { out << "null"; }
// Every other argument is passed by value. A char* therefore goes through this template and is
// logged as an address, never as its text.
template <typename T>
void describeOne(std::ostringstream& out, T value) {
    // Unary plus promotes narrow integer types to int, so a char-sized value prints as a number
    // rather than a character. Floats print as the stream formats them, for example 0.5 as "0.5".
    if constexpr (std::is_pointer_v<T>)
        describeOne(out, static_cast<const void*>(value));
    else
        out << +value;
}

/// "name(a,b,...)", pointers as their address or null.
template <typename... Args>
std::string call(const char* name, Args... args) {
    std::ostringstream out;
    out << name << '(';
    // The comma fold writes a separator before each argument except the first. For example,
    // call("setParameter", 2, 0.5f) gives "setParameter(2,0.5)", and call("open") with no
    // arguments gives "open()".
    bool first = true;
    ((out << (first ? "" : ","), describeOne(out, args), first = false), ...);
    out << ')';
    return out.str();
}

/// Logs its calls and its destruction; answers `yes` to every bool question.
class ProbeEditor : public EditorBase {
public:
    // The log is held by reference. It must outlive the editor, because the destructor still
    // appends "~editor" to it.
    ProbeEditor(EffectBase* effect, std::vector<std::string>& log) : EditorBase(effect), log(log) {}
    ~ProbeEditor() override { log.push_back("~editor"); }

    // The value logged is the address of the caller's pointer slot. The slot is then filled with
    // this editor's own rect, which stays valid only while the editor lives.
    bool getRect(ERect** out) override {
        log.push_back(call("editor.getRect", out));
        *out = &rect;
        return yes;
    }
    bool open(void* parent) override {
        log.push_back(call("editor.open", parent));
        return yes;
    }
    void close() override { log.push_back("editor.close()"); }
    void idle() override { log.push_back("editor.idle()"); }
    bool onKeyDown(VstKeyCode& key) override {
        log.push_back(call("editor.onKeyDown", key.character, key.virt, key.modifier));
        return yes;
    }
    bool onKeyUp(VstKeyCode& key) override {
        log.push_back(call("editor.onKeyUp", key.character, key.virt, key.modifier));
        return yes;
    }
    bool setKnobMode(std::int32_t mode) override {
        log.push_back(call("editor.setKnobMode", mode));
        return yes;
    }
    void updateControls(std::int32_t index, float value) override {
        log.push_back(call("editor.updateControls", index, value));
    }
    void reloadControls() override { log.push_back("editor.reloadControls()"); }
    void redrawDirty() override { log.push_back("editor.redrawDirty()"); }

    // This is the same vector the owning ProbeEffect writes to, so effect and editor entries
    // interleave in call order.
    std::vector<std::string>& log;
    ERect rect{1, 2, 83, 417};
    // A test sets this to false to make every bool operation of the editor answer false.
    bool yes = true;
};

/// Overrides every operation an opcode or a record entry reaches. Integer
/// operations answer `answer`, bool operations `yes`.
class ProbeEffect : public ExtendedEffect {
public:
    // The log is shared by reference with any editor attached later.
    ProbeEffect(HostCallback callback, std::vector<std::string>& log, std::int32_t programs = 4)
        : ExtendedEffect(callback, programs, 6), log(log) {}
    // The destructor appends "~effect", so the log must outlive the effect.
    ~ProbeEffect() override { log.push_back("~effect"); }

    /// Attaches a probe editor logging into the same log.
    ProbeEditor* attachEditor() {
        // The editor is created with the effect's log. It is then handed to setEditor, so tests
        // observe it only through the record, as a host would.
        auto* e = new ProbeEditor(this, log);
        setEditor(e);
        return e;
    }
    // This record is the only entry point tests use. Its dispatcher and function entries route
    // into the overrides below.
    AEffect* record() { return getEffectRecord(); }

    // Reached through EffectBase's dispatcher and the record's entries.
    void open() override { note("open"); }
    void close() override { note("close"); }
    void suspend() override { note("suspend"); }
    void resume() override { note("resume"); }
    void setSampleRate(float rate) override { note("setSampleRate", rate); }
    void setBlockSize(std::int32_t size) override { note("setBlockSize", size); }
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) override {
        note("processReplacing", inputs, outputs, frames);
    }
    void processDoubleReplacing(double** inputs, double** outputs, std::int32_t frames) override {
        note("processDoubleReplacing", inputs, outputs, frames);
    }
    void process(float** inputs, float** outputs, std::int32_t frames) override {
        note("process", inputs, outputs, frames);
    }
    void setParameter(std::int32_t index, float value) override { note("setParameter", index, value); }
    // This answers parameterAnswer rather than answer, so a float result can be configured
    // independently of the integer results.
    float getParameter(std::int32_t index) override {
        note("getParameter", index);
        return parameterAnswer;
    }
    std::int32_t getProgram() override { return noteInt("getProgram"); }
    void setProgram(std::int32_t program) override { note("setProgram", program); }
    // Only the pointer is logged, not the characters it points to. A test compares addresses, or
    // "null", to see which buffer was passed through.
    void setProgramName(char* name) override { note("setProgramName", name); }
    void getProgramName(char* name) override { note("getProgramName", name); }
    void getParameterLabel(std::int32_t index, char* label) override { note("getParameterLabel", index, label); }
    void getParameterDisplay(std::int32_t index, char* text) override { note("getParameterDisplay", index, text); }
    void getParameterName(std::int32_t index, char* text) override { note("getParameterName", index, text); }
    // The data pointer is logged but never written. The caller's slot keeps whatever it held while
    // the configured size is returned.
    std::int32_t getChunk(void** data, bool isPreset) override { return noteInt("getChunk", data, isPreset); }
    std::int32_t setChunk(void* data, std::int32_t size, bool isPreset) override {
        return noteInt("setChunk", data, size, isPreset);
    }

    // Reached through ExtendedEffect's dispatcher.
    std::int32_t processEvents(VstEvents* events) override { return noteInt("processEvents", events); }
    bool canParameterBeAutomated(std::int32_t index) override { return noteBool("canParameterBeAutomated", index); }
    bool stringToParameter(std::int32_t index, char* text) override {
        return noteBool("stringToParameter", index, text);
    }
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) override {
        return noteBool("getProgramNameIndexed", category, index, text);
    }
    bool getInputProperties(std::int32_t index, void* properties) override {
        return noteBool("getInputProperties", index, properties);
    }
    bool getOutputProperties(std::int32_t index, void* properties) override {
        return noteBool("getOutputProperties", index, properties);
    }
    std::int32_t getPlugCategory() override { return noteInt("getPlugCategory"); }
    bool offlineNotify(void* files, std::int32_t count, bool start) override {
        return noteBool("offlineNotify", files, count, start);
    }
    bool offlinePrepare(void* tasks, std::int32_t count) override { return noteBool("offlinePrepare", tasks, count); }
    bool offlineRun(void* tasks, std::int32_t count) override { return noteBool("offlineRun", tasks, count); }
    bool processVariableIo(void* varIo) override { return noteBool("processVariableIo", varIo); }
    bool setSpeakerArrangement(void* input, void* output) override {
        return noteBool("setSpeakerArrangement", input, output);
    }
    bool setBypass(bool onOff) override { return noteBool("setBypass", onOff); }
    bool getEffectName(char* text) override { return noteBool("getEffectName", text); }
    bool getVendorString(char* text) override { return noteBool("getVendorString", text); }
    bool getProductString(char* text) override { return noteBool("getProductString", text); }
    std::int32_t getVendorVersion() override {
        // When this flag is set, the throw happens before anything is logged. The log then shows
        // no getVendorVersion entry, and the exception propagates to whoever dispatched the call.
        if (throwFromVendorVersion) throw std::runtime_error("probe");
        return noteInt("getVendorVersion");
    }
    // The int32 answer is widened to intptr_t on return, so this operation can only answer values
    // in the 32-bit range.
    std::intptr_t vendorSpecific(std::int32_t index, std::intptr_t value, void* ptr, float opt) override {
        return noteInt("vendorSpecific", index, value, ptr, opt);
    }
    std::int32_t canDo(char* text) override { return noteInt("canDo", text); }
    std::int32_t getTailSize() override { return noteInt("getTailSize"); }
    bool getParameterProperties(std::int32_t index, void* properties) override {
        return noteBool("getParameterProperties", index, properties);
    }
    std::int32_t getVstVersion() override { return noteInt("getVstVersion"); }
    std::int32_t getMidiProgramName(std::int32_t channel, void* name) override {
        return noteInt("getMidiProgramName", channel, name);
    }
    std::int32_t getCurrentMidiProgram(std::int32_t channel, void* name) override {
        return noteInt("getCurrentMidiProgram", channel, name);
    }
    std::int32_t getMidiProgramCategory(std::int32_t channel, void* category) override {
        return noteInt("getMidiProgramCategory", channel, category);
    }
    bool hasMidiProgramsChanged(std::int32_t channel) override { return noteBool("hasMidiProgramsChanged", channel); }
    bool getMidiKeyName(std::int32_t channel, void* keyName) override {
        return noteBool("getMidiKeyName", channel, keyName);
    }
    bool beginSetProgram() override { return noteBool("beginSetProgram"); }
    bool endSetProgram() override { return noteBool("endSetProgram"); }
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override {
        return noteBool("getSpeakerArrangement", input, output);
    }
    std::int32_t shellGetNextPlugin(char* name) override { return noteInt("shellGetNextPlugin", name); }
    std::int32_t startProcess() override { return noteInt("startProcess"); }
    std::int32_t stopProcess() override { return noteInt("stopProcess"); }
    std::int32_t setTotalSampleToProcess(std::int32_t value) override {
        return noteInt("setTotalSampleToProcess", value);
    }
    bool setPanLaw(std::int32_t type, float value) override { return noteBool("setPanLaw", type, value); }
    std::int32_t beginLoadBank(void* info) override { return noteInt("beginLoadBank", info); }
    std::int32_t beginLoadProgram(void* info) override { return noteInt("beginLoadProgram", info); }
    bool setProcessPrecision(std::int32_t precision) override { return noteBool("setProcessPrecision", precision); }
    std::int32_t getNumMidiInputChannels() override { return noteInt("getNumMidiInputChannels"); }
    std::int32_t getNumMidiOutputChannels() override { return noteInt("getNumMidiOutputChannels"); }

    std::vector<std::string>& log;
    // This is returned by every operation routed through noteInt, including the wider
    // vendorSpecific. It starts at zero.
    std::int32_t answer = 0;
    // This is returned by every operation routed through noteBool. It starts at false, unlike the
    // editor's flag, which starts at true.
    bool yes = false;
    float parameterAnswer = 0.0f;
    bool throwFromVendorVersion = false;

private:
    // This is the common path for every override. It appends exactly one formatted entry per call,
    // in the order the calls arrive.
    template <typename... Args>
    void note(const char* name, Args... args) {
        log.push_back(call(name, args...));
    }
    // The entry is logged before answer is read, so a test that changes answer between calls
    // affects only later results.
    template <typename... Args>
    std::int32_t noteInt(const char* name, Args... args) {
        note(name, args...);
        return answer;
    }
    // This works like noteInt, but the answer comes from yes.
    template <typename... Args>
    bool noteBool(const char* name, Args... args) {
        note(name, args...);
        return yes;
    }
};

/// An effect that keeps every frame default.
class PlainEffect : public ExtendedEffect {
public:
    // With defaults of 3 programs and 5 parameters, this effect gives tests an unprobed effect
    // whose behaviour comes entirely from ExtendedEffect.
    explicit PlainEffect(HostCallback callback, std::int32_t programs = 3, std::int32_t parameters = 5)
        : ExtendedEffect(callback, programs, parameters) {}
    // The buffers are left untouched. Whatever the caller placed in the outputs remains there
    // after processing.
    void processReplacing(float**, float**, std::int32_t) override {}
};

/// An effect built on EffectBase alone, which knows opcodes 0 to 24 only.
class BaseOnlyEffect : public EffectBase {
public:
    // The program and parameter counts are fixed here at 3 and 5, matching PlainEffect's defaults.
    explicit BaseOnlyEffect(HostCallback callback) : EffectBase(callback, 3, 5) {}
    void processReplacing(float**, float**, std::int32_t) override {}
};

}  // namespace probe
