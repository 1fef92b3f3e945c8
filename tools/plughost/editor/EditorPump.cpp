#include "EditorPump.h"

#include "MessageLoop.h"

#include <algorithm>

namespace {

// Three unchanged pictures in a row, 90 ms: an editor that repaints from its
// idle has had its chances to finish.
constexpr int kSteadyRounds = 3;
// About 3 s at the idle interval.
constexpr int kSettleRounds = 100;

bool samePictures(const std::vector<PixelImage>& a, const std::vector<PixelImage>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].pixels != b[i].pixels) return false;
    return true;
}

}  // namespace

EditorPump::EditorPump(std::vector<OpenEditor*> open) : editors(std::move(open)), nextIdle(Clock::now()) {}

void EditorPump::runUntil(Clock::time_point end, const std::function<bool()>& done) {
    while (Clock::now() < end) {
        round(end);
        if (done && done()) return;
    }
}

std::vector<PixelImage> EditorPump::settle() {
    std::vector<PixelImage> pictures;
    int steady = 0;
    for (int r = 0; r < kSettleRounds && steady < kSteadyRounds; ++r) {
        round(Clock::time_point::max());
        settleWindowMessages();
        std::vector<PixelImage> now;
        for (OpenEditor* editor : editors) now.push_back(editor->window().pixels());
        steady = samePictures(now, pictures) ? steady + 1 : 0;
        pictures = std::move(now);
    }
    return pictures;
}

void EditorPump::round(Clock::time_point end) {
    for (Clock::time_point now = Clock::now(); now < nextIdle && now < end; now = Clock::now())
        runWindowMessages(std::chrono::ceil<std::chrono::milliseconds>(std::min(nextIdle, end) - now));
    if (Clock::now() < nextIdle) return;
    for (OpenEditor* editor : editors) editor->idle();
    // A round made late (a slow editor, a busy machine) does not make the
    // next ones come in a bunch to catch up.
    nextIdle = std::max(nextIdle, Clock::now()) + kEditorIdleInterval;
}
