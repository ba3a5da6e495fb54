/*
 * Drives the tests' dialog and the thread's message loop. Open creates a visible top-most popup
 * and makes it the foreground window; OnMessage and OnLButtonDown record what reaches them.
 * PumpUntil removes and dispatches messages until a condition holds or time runs out; Serve runs
 * it with the dialog as translator, as the modal loop does.
 */
#include "test_dialog_win.h"

#include "core/manager.h"

TestDialog::~TestDialog() { DestroyWindow(); }

bool TestDialog::Open(Orvik::CRect rect) {
    // The instance handle is set before Create, which runs next.
    Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
    if (Create(nullptr, L"test dialog", WS_POPUP, WS_EX_TOPMOST, rect) == nullptr) {
        return false;
    }
    ShowWindow(SW_SHOW);
    ::SetForegroundWindow(GetSafeHwnd());
    Pump(50);
    return true;
}

POINT TestDialog::Screen(int x, int y) {
    POINT point{x, y};
    ClientToScreen(&point);
    return point;
}

long TestDialog::OnMessage(unsigned controlId, unsigned event, unsigned, long) {
    events.push_back({controlId, event});
    if (onEvent) {
        onEvent(events.back());
    }
    return 0;
}

int TestDialog::OnLButtonDown(unsigned, Orvik::CPoint) {
    ++lButtonDowns;
    return 0;
}

bool TestDialog::Serve(const std::function<bool()>& condition, int milliseconds) {
    return PumpUntil(condition, milliseconds, this);
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds, Orvik::MWindow* translator) {
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    for (;;) {
        MSG message;
        const bool served = ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
        if (served && (translator == nullptr || !translator->PreTranslateMessage(&message))) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (condition()) {
            return true;
        }
        // The remaining time is compared as a signed difference, so the deadline still works when
        // GetTickCount wraps past zero.
        if (static_cast<int>(until - ::GetTickCount()) <= 0) {
            return false;
        }
        // The loop sleeps only when the queue was empty, so a busy queue is drained without delay.
        if (!served) {
            ::Sleep(1);
        }
    }
}

void Pump(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}
