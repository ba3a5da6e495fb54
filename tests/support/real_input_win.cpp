#include "real_input_win.h"

namespace {

// Absolute input counts the primary screen from 0 to 65535 on each axis.
INPUT AbsoluteMouse(POINT screen, DWORD flags) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65535LL + width / 2) / (width - 1));
    input.mi.dy = static_cast<LONG>((screen.y * 65535LL + height / 2) / (height - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return input;
}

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
    INPUT move = AbsoluteMouse(screen, 0);
    return ::SendInput(1, &move, sizeof(INPUT)) == 1;
}

bool ClickAt(HWND window, POINT client) {
    POINT screen;
    if (!ToScreen(window, client, screen)) {
        return false;
    }
    INPUT inputs[] = {AbsoluteMouse(screen, 0), AbsoluteMouse(screen, MOUSEEVENTF_LEFTDOWN),
                      AbsoluteMouse(screen, MOUSEEVENTF_LEFTUP)};
    return ::SendInput(3, inputs, sizeof(INPUT)) == 3;
}
