// The editor command's log for whoever watches the windows (a user's script,
// a GUI test): one line per event, each written through at once, with "\n"
// endings on every system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

class EditorLog {
public:
    /// Without a path nothing is written. Throws HostError when the file cannot be opened.
    explicit EditorLog(const std::optional<std::string>& path);
    ~EditorLog();

    EditorLog(const EditorLog&) = delete;
    EditorLog& operator=(const EditorLog&) = delete;

    /// `window K X Y W H`: where instance K's client area lies on the screen.
    void window(int instance, int x, int y, int width, int height);
    /// `automate K INDEX VALUE`: instance K reported a parameter change.
    void automate(int instance, std::int32_t index, float value);
    /// `begin K INDEX` and `end K INDEX`: instance K began or ended a user's
    /// edit of a parameter.
    void beginEdit(int instance, std::int32_t index);
    void endEdit(int instance, std::int32_t index);
    /// `ready`: every window is open and painted.
    void ready();
    /// `closed`: the editors and effects are closed.
    void closed();

private:
    void write(const std::string& line);

    std::FILE* file = nullptr;
    // Plug-ins may report automation from any thread.
    std::mutex lock;
};
