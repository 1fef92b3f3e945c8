// One editor window living inside a window of an X11 host: a private
// connection to the host's display, the child window made on it, and what
// moves between the two: the server's events become the window's messages,
// and what the window layer draws goes to the server as images.
//
// The host does not forward events; it calls the editor's idle, which calls
// service(). A host that never does so still gets a working window: when no
// service call has come within a quarter of a second of the opening, a thread
// of the embedding's own calls service() until one comes. Only one thread
// at a time services the connection; no other thread makes requests on it.
#pragma once

#include "X11Client.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vtplatform::detail {

class X11Embedding : public std::enable_shared_from_this<X11Embedding> {
public:
    /// Connects to the display named by DISPLAY and makes a mapped-later child
    /// of `parent` at (0, 0) with the given size. Null when there is no X
    /// client library, no display, no such parent, or a pixel format the
    /// images cannot be sent in.
    static std::shared_ptr<X11Embedding> open(std::uint32_t parent, int width, int height);
    ~X11Embedding();

    X11Embedding(const X11Embedding&) = delete;
    X11Embedding& operator=(const X11Embedding&) = delete;

    /// The thread identity the window layer gives this embedding's windows:
    /// whoever services it acts as that thread meanwhile.
    DWORD threadId() const { return thread; }

    /// Names the window layer's window that the child shows, and starts the
    /// thread that pumps the connection if the host never calls idle.
    void attach(HWND window);

    void show(bool shown);

    /// Reads every waiting event and delivers it as the window's messages, runs
    /// the messages posted to the window, paints what is invalid and sends
    /// the pixels that changed. `fromHost`: the host's idle, which from then
    /// on replaces the embedding's own pump.
    void service(bool fromHost);

    /// Wakes the pump thread, if it runs, to service soon; cheap and safe from
    /// any thread.
    void wake();

    /// Makes the calling thread the one that services the connection, acting
    /// as the embedding's thread, until handBack: a pump round under way ends
    /// first, and no other thread services meanwhile. Answers the identity
    /// the caller acted as before, for handBack. Nests on one thread, and
    /// may be called from a window procedure that service() runs.
    DWORD hold();
    void handBack(DWORD previousThread);

    /// Stops the pump, lets `destroyWindows` destroy the window layer's
    /// windows while acting as the embedding's thread, then destroys the
    /// child window and closes the connection. Any thread may call it, the
    /// pump's own too.
    template <class DestroyWindows>
    void close(DestroyWindows destroyWindows);

    /// Returns once every pump that closed its own window from a message it
    /// ran has ended, but for the calling thread's own.
    static void awaitPumpsThatClosedTheirWindow();

    /// The server's window id of the child (for tests).
    std::uint32_t childWindow() const { return child; }

private:
    X11Embedding() = default;

    void startPump();
    void stopPump();
    void pump();
    /// What service() does once the calling thread has the connection.
    void serviceHeld();
    void closeConnection();
    void handleEvent(const xcb_generic_event_t& event);
    void deliverPointer(UINT message, int x, int y, int rootX, int rootY, unsigned state, int wheelDelta);
    void sendChangedPixels();
    void sendArea(const std::vector<std::uint32_t>& pixels, int left, int top, int right, int bottom);

    const X11Client* x = nullptr;
    xcb_connection_t* connection = nullptr;
    std::uint32_t child = 0;
    std::uint32_t context = 0;
    std::uint8_t depth = 0;
    bool opaqueAlpha = false;  // a 32-bit visual: the alpha byte must be set
    int width = 0;
    int height = 0;
    std::size_t largestImageBytes = 0;
    bool childGone = false;  // the host destroyed our parent, and with it the child

    DWORD thread = 0;
    HWND root = nullptr;

    // One thread at a time services the connection; recursive, because a
    // window procedure run by service() may close the editor. The pump only
    // ever tries it: a thread that holds it while closing waits for the pump.
    std::recursive_mutex serviceLock;

    // What the server shows, to send only what changed.
    std::vector<std::uint32_t> shown;
    bool exposed = false;
    RECT exposedArea{};
    unsigned long lastDrawCount = ~0ul;

    std::thread pumpThread;
    std::mutex pumpLock;
    std::condition_variable pumpWake;
    std::atomic<bool> hostIdles{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> pumping{false};
    int connectionFd = -1;
    int wakeFd = -1;
};

/// Makes the calling thread act as the given window-layer thread (0: as
/// itself) and answers the identity it acted as before.
DWORD actAs(DWORD thread);

/// While alive, the calling thread acts as the given window-layer thread:
/// GetCurrentThreadId answers it, so the windows of that thread are the
/// caller's to run and draw.
class ActingThread {
public:
    explicit ActingThread(DWORD thread);
    ~ActingThread();
    ActingThread(const ActingThread&) = delete;
    ActingThread& operator=(const ActingThread&) = delete;

private:
    DWORD previous;
};

template <class DestroyWindows>
void X11Embedding::close(DestroyWindows destroyWindows) {
    stopPump();
    std::lock_guard lock(serviceLock);
    {
        const ActingThread acting(thread);
        destroyWindows();
    }
    closeConnection();
}

}  // namespace vtplatform::detail
