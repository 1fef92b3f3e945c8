// The host's own windows have little to say: a close request, a map. The
// editors' events go to the editors' connections, read in their idle calls.
#include "MessageLoop.h"

#include "X11Connection.h"

int runWindowMessages(std::chrono::milliseconds longest) { return X11Connection::get().readEvents(longest); }

void settleWindowMessages() {
    X11Connection& x = X11Connection::get();
    x.sync();
    x.readEvents(std::chrono::milliseconds(0));
}
