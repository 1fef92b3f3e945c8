/*
 * Writes the editor command's event lines to an optional file. Each method builds one text line
 * and hands it to write, which locks, writes and flushes it, so a watcher sees whole lines as they
 * happen. Without a path, every call still builds its line and write drops it.
 */
#include "EditorLog.h"

#include "HostError.h"

#include <cerrno>
#include <cstring>

EditorLog::EditorLog(const std::optional<std::string>& path) {
    if (!path) return;
    // Binary mode: no CRLF from the Windows runtime.
    file = std::fopen(path->c_str(), "wb");
    if (file == nullptr) throw HostError(ExitCode::fileError, "cannot write " + *path + ": " + std::strerror(errno));
}

EditorLog::~EditorLog() {
    if (file != nullptr) std::fclose(file);
}

void EditorLog::window(int instance, int x, int y, int width, int height) {
    write("window " + std::to_string(instance) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
          std::to_string(width) + " " + std::to_string(height));
}

void EditorLog::automate(int instance, std::int32_t index, float value) {
    char text[32];
    // Nine significant digits read back as the same float: 0.1f prints as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    write("automate " + std::to_string(instance) + " " + std::to_string(index) + " " + text);
}

void EditorLog::beginEdit(int instance, std::int32_t index) {
    write("begin " + std::to_string(instance) + " " + std::to_string(index));
}

void EditorLog::endEdit(int instance, std::int32_t index) {
    write("end " + std::to_string(instance) + " " + std::to_string(index));
}

void EditorLog::ready() { write("ready"); }

void EditorLog::closed() { write("closed"); }

void EditorLog::write(const std::string& line) {
    if (file == nullptr) return;
    // The lock keeps lines reported from different threads from interleaving within the file.
    const std::lock_guard<std::mutex> guard(lock);
    std::fputs((line + "\n").c_str(), file);
    // Flushing after each line lets a script reading the file react to every event before the next
    // one arrives.
    std::fflush(file);
}
