// What an open editor inside an X11 window costs: the host's idle call when
// nothing happened, a full resend of the panel after the display exposed it,
// and Warden's audio call with its editor open and the meter moving against
// the same call with the editor closed. Run on a display: $DISPLAY or
// xvfb-run -a -s "-screen 0 1024x768x24".
#include "HostInterface.h"
#include "HostSide.h"
#include "PluginLibrary.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

std::intptr_t VT_CALLBACK quietHost(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A display connection of the benchmark's own with one mapped parent window.
struct Display {
    Display() {
        // A busy server refuses a connection for a moment now and then.
        for (int attempt = 0; attempt < 20; ++attempt) {
            connection = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(connection) == 0) break;
            xcb_disconnect(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (xcb_connection_has_error(connection) != 0) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        parent = xcb_generate_id(connection);
        const std::uint32_t values[] = {1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 800, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, parent);
        sync();
    }
    ~Display() { xcb_disconnect(connection); }
    bool ok() const { return parent != 0; }
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }
    xcb_window_t child() {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
        const xcb_window_t found = tree != nullptr && xcb_query_tree_children_length(tree) > 0
                                       ? xcb_query_tree_children(tree)[0]
                                       : 0;
        std::free(tree);
        return found;
    }
    xcb_connection_t* connection = nullptr;
    xcb_window_t parent = 0;
};

void* parentArgument(xcb_window_t window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

struct OpenEditor {
    explicit OpenEditor(const char* file) : library(file), effect{library.createEffect(&quietHost)} {
        if (!display.ok()) std::fprintf(stderr, "no display connection\n");
        if (effect.effect == nullptr) std::fprintf(stderr, "no effect from %s\n", file);
        opened = display.ok() && effect.effect != nullptr &&
                 effect.dispatch(effEditOpen, 0, 0, parentArgument(display.parent)) == 1;
        for (int n = 0; n < 10; ++n) effect.dispatch(effEditIdle);
    }
    ~OpenEditor() {
        if (opened) effect.dispatch(effEditClose);
        if (effect.effect != nullptr) effect.close();
    }
    Display display;
    PluginLibrary library;
    HostSide effect;
    bool opened = false;
};

void IdleWithNothingToDo(benchmark::State& state) {
    OpenEditor editor(SWIRL_LIBRARY);
    if (!editor.opened) return state.SkipWithError("no editor on the display (is DISPLAY set?)");
    for (auto _ : state) editor.effect.dispatch(effEditIdle);
}
BENCHMARK(IdleWithNothingToDo);

// The display asks for the whole panel again (as when the host's window is
// uncovered); timed: the request, the idle that answers it with the panel's
// pixels, and the round trip until the display has them.
void FullRepaintAfterExpose(benchmark::State& state) {
    OpenEditor editor(SWIRL_LIBRARY);
    if (!editor.opened) return state.SkipWithError("no editor on the display (is DISPLAY set?)");
    const xcb_window_t child = editor.display.child();
    for (auto _ : state) {
        xcb_clear_area(editor.display.connection, 1, child, 0, 0, 0, 0);
        editor.display.sync();
        editor.effect.dispatch(effEditIdle);
        editor.display.sync();
    }
}
BENCHMARK(FullRepaintAfterExpose)->Unit(benchmark::kMicrosecond);

// Warden's audio call on a signal whose loud and quiet passages swing the
// meter, with the editor closed (argument 0) or open (1) and idled by a host
// thread every 30 ms meanwhile.
void WardenAudioCall(benchmark::State& state) {
    OpenEditor editor(WARDEN_LIBRARY);
    if (!editor.opened) return state.SkipWithError("no editor on the display (is DISPLAY set?)");
    const bool open = state.range(0) == 1;
    if (!open) editor.effect.dispatch(effEditClose);
    editor.opened = open;
    std::atomic<bool> hosting{true};
    std::thread host([&] {
        while (hosting) {
            if (open) editor.effect.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    constexpr int block = 512;
    std::vector<float> loud(block), quiet(block), left(block), right(block);
    for (int n = 0; n < block; ++n) {
        loud[n] = 1.5f * std::sin(0.05f * static_cast<float>(n));
        quiet[n] = 0.01f * std::sin(0.05f * static_cast<float>(n));
    }
    editor.effect.set(1, 0.0f);  // fastest attack and release: the meter swings each passage
    editor.effect.set(2, 0.0f);
    std::int64_t blocks = 0;
    for (auto _ : state) {
        const std::vector<float>& input = (blocks / 2) % 2 == 0 ? loud : quiet;
        float* inputs[2] = {const_cast<float*>(input.data()), const_cast<float*>(input.data())};
        float* outputs[2] = {left.data(), right.data()};
        editor.effect.effect->processReplacing(editor.effect.effect, inputs, outputs, block);
        ++blocks;
    }
    hosting = false;
    host.join();
    state.SetItemsProcessed(blocks * block);
}
BENCHMARK(WardenAudioCall)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
