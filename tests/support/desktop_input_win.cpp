#include "desktop_input_win.h"

#include <vector>

#include "wait_until.h"

namespace DesktopInput {

namespace {

void Send(INPUT input) { ::SendInput(1, &input, sizeof(input)); }

INPUT Mouse(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

// Absolute positions run from 0 to 65535 over the primary screen; the middle of
// each pixel's span lands on that pixel whatever the rounding.
LONG Normalised(LONG pixel, int extent) { return static_cast<LONG>((pixel * 65536LL + 32768) / extent); }

}  // namespace

void MoveTo(POINT screen) {
    INPUT input = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    input.mi.dx = Normalised(screen.x, ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalised(screen.y, ::GetSystemMetrics(SM_CYSCREEN));
    Send(input);
}

void Button(DWORD flag) { Send(Mouse(flag)); }

void Click(POINT screen) {
    MoveTo(screen);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
}

void ArriveAndClick(POINT screen) {
    MoveTo(POINT{screen.x - 2, screen.y});
    MoveTo(screen);
    WaitUntil([&] {
        POINT now = {};
        return ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
    });
    // A dialog's controls learn what lies under the pointer from the moves: let the
    // window take them before the press.
    ::Sleep(100);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
}

void Wheel(int delta) {
    INPUT input = Mouse(MOUSEEVENTF_WHEEL);
    input.mi.mouseData = static_cast<DWORD>(delta);
    Send(input);
}

void Chord(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace DesktopInput
