// The drag is made with the display's real pointer, so any editor gets it
// as a user's drag, on its own connection; the editor is idled after every
// step, as a host's idle timer would while the user moves.
#include "PointerDrag.h"

#include "XTestPointer.h"

void dragVertically(HostWindow& window, int x, int y, int dy) {
    XTestPointer pointer(X11Connection::get());
    const int step = dy < 0 ? -1 : 1;
    // The pointer arrives over the point before it presses, as a user's would.
    pointer.moveTo(window, x, y);
    window.idleEditor();
    pointer.press(PointerButton::left);
    window.idleEditor();
    for (int moved = 0; moved != dy;) {
        moved += step;
        pointer.moveTo(window, x, y + moved);
        window.idleEditor();
    }
    pointer.release(PointerButton::left);
    window.idleEditor();
}
