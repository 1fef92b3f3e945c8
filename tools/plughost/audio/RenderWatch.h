// What watches an effect while render runs it: its editor, kept open for
// plug-ins that move their meters only while it shows, and the log of chosen
// parameters after every block.
#pragma once

#include "Effect.h"
#include "OpenEditor.h"
#include "ParameterLog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RenderWatchSettings {
    bool openEditor = false;
    std::optional<std::string> logPath;
    std::vector<std::int32_t> loggedParameters;
    double sampleRate = 44100.0;
};

class RenderWatch {
public:
    /// Opens the editor and creates the log as the settings ask; throws HostError.
    RenderWatch(Effect& effect, const RenderWatchSettings& settings);

    /// After each block: the log's line, and the editor window's messages.
    void afterBlock(std::int64_t framesDone);

    /// Closes the editor and the log; throws HostError when the log did not reach its file.
    void finish();

private:
    Effect& effect;
    std::unique_ptr<OpenEditor> editor;
    std::unique_ptr<ParameterLog> log;
};
