#include "click_win.h"

#include "wait_until.h"

namespace {

// Absolute positions run from 0 to 65535 over the primary screen; the middle of
// each pixel's span lands on that pixel whatever the rounding.
LONG Normalised(LONG pixel, int extent) { return static_cast<LONG>((pixel * 65536LL + 32768) / extent); }

void Send(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dx = dx;
    input.mi.dy = dy;
    ::SendInput(1, &input, sizeof(input));
}

void MoveTo(POINT screen) {
    Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Normalised(screen.x, ::GetSystemMetrics(SM_CXSCREEN)),
         Normalised(screen.y, ::GetSystemMetrics(SM_CYSCREEN)));
    WaitUntil([&] {
        POINT now = {};
        return ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
    });
}

}  // namespace

void ClickAt(POINT screen) {
    // As a hand does: the pointer travels onto the spot, so the window under it sees
    // it move (a dialog's controls learn what lies under the pointer from the moves;
    // a pointer that was already there when the window appeared gives none), then
    // the press.
    MoveTo(POINT{screen.x - 2, screen.y});
    MoveTo(screen);
    ::Sleep(100);
    Send(MOUSEEVENTF_LEFTDOWN);
    Send(MOUSEEVENTF_LEFTUP);
}
