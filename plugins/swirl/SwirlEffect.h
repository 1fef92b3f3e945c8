// The plug-in class: a step flanger followed by a step phaser, eight
// parameters, and a bank of eight programs the host keeps as chunks.
#pragma once

#include "ExtendedEffect.h"
#include "ProgramBank.h"
#include "StepFlanger.h"
#include "StepPhaser.h"
#include "SwirlIdentity.h"
#include "SwirlParameters.h"
#include "TempoSync.h"

#include <memory>

class SwirlEffect : public ExtendedEffect {
public:
    explicit SwirlEffect(HostCallback hostCallback);
    ~SwirlEffect() override;

    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    std::int32_t getProgram() override;
    void setProgram(std::int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(std::int32_t index, char* label) override;
    void getParameterDisplay(std::int32_t index, char* text) override;
    void getParameterName(std::int32_t index, char* text) override;
    std::int32_t getChunk(void** data, bool isPreset) override;
    std::int32_t setChunk(void* data, std::int32_t byteSize, bool isPreset) override;
    bool canParameterBeAutomated(std::int32_t index) override;
    bool getParameterDefault(std::int32_t index, float* value) override;
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    std::int32_t getVendorVersion() override;
    std::int32_t canDo(char* text) override;

private:
    /// The record of the current program.
    ProgramRecord& currentRecord();
    static bool isParameter(std::int32_t index) { return index >= 0 && index < swirl::parameterCount; }
    static bool isProgram(std::int32_t index) { return index >= 0 && index < swirl::programCount; }

    /// Each stage's block preamble with the current program's settings.
    StepFlanger::BlockRun flangerRun(float* params, float level, const TempoSync& sync);
    StepPhaser::BlockRun phaserRun(float* params, float level, const TempoSync& sync);

    std::unique_ptr<ProgramBank> bank;
    std::unique_ptr<StepPhaser> phaser;
    std::unique_ptr<StepFlanger> flanger;
};
