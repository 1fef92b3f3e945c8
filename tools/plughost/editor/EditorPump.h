// The host's side of open editors, as a host's GUI thread does it: the
// windows' messages run, and every editor gets effEditIdle about every
// 30 ms, all on the thread that opened them. Editors whose windows live on
// their own connections (X11) read and paint only in that call.
#pragma once

#include "OpenEditor.h"
#include "PixelImage.h"

#include <chrono>
#include <functional>
#include <vector>

/// How often editors are idled: within the range real hosts use (every 5 to 66 ms).
constexpr std::chrono::milliseconds kEditorIdleInterval{30};

class EditorPump {
public:
    using Clock = std::chrono::steady_clock;

    explicit EditorPump(std::vector<OpenEditor*> editors);

    /// Runs messages and idles until `end`, or until `done` answers true
    /// (asked after every round).
    void runUntil(Clock::time_point end, const std::function<bool()>& done = {});

    /// Idles until every window's picture has stayed the same across a few
    /// idles (at most a few seconds, for editors that never stop moving), so
    /// that what follows sees what the editors have drawn. Answers the last
    /// pictures, one per editor.
    std::vector<PixelImage> settle();

private:
    /// Waits for messages until the next idle is due, then idles every open editor.
    void round(Clock::time_point end);

    std::vector<OpenEditor*> editors;
    Clock::time_point nextIdle;
};
