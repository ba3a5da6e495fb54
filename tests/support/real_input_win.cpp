/*
 * Converts client points of a window to screen points and hands them to DesktopInput. When the
 * conversion fails, nothing is sent and the call returns false.
 */
#include "real_input_win.h"

#include "desktop_input_win.h"

namespace {

bool ToScreen(HWND window, POINT client, POINT& screen) {
    screen = client;
    return ::ClientToScreen(window, &screen) != FALSE;
}

}  // namespace

bool MoveMouseTo(HWND window, POINT client) {
    POINT screen;
    if (!ToScreen(window, client, screen)) {
        return false;
    }
    DesktopInput::MoveTo(screen);
    return true;
}

bool ClickAt(HWND window, POINT client) {
    POINT screen;
    if (!ToScreen(window, client, screen)) {
        return false;
    }
    DesktopInput::Click(screen);
    return true;
}
