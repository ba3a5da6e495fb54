#pragma once

#include <windows.h>

#include <chrono>

// Real mouse input through SendInput: the system moves the cursor and delivers the
// messages to whatever window lies under it, as for a user's hand on the mouse.
// Points are in `window`'s client coordinates.
bool MoveMouseTo(HWND window, POINT client);
bool ClickAt(HWND window, POINT client);

// Dispatches this thread's messages until `condition` holds or `timeout` passes;
// tells whether it held. For tests whose window lives on the test thread.
template <typename Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Dispatches this thread's messages for `duration`.
inline void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}
