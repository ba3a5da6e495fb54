#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "core/lock_order.h"
#include "core/window_timer_table.h"

namespace Orvik {

class ControlLists;
class MControl;

// The window timers of a dialog's controls: each control timer (a control and its
// own key) runs on a window timer of the dialog whose id this part hands out, and
// its ticks reach the control's OnTimer on the window's thread. A control's tick may
// set or stop timers, its own included.
class ControlTimers {
public:
    ControlTimers(ControlLists& lists, const std::atomic<HWND>& window);
    ControlTimers(const ControlTimers&) = delete;
    ControlTimers& operator=(const ControlTimers&) = delete;

    // 1 when started (or a stopped one restarted), 0 when already running or when
    // the system refuses it.
    int Set(MControl* control, unsigned key, unsigned interval);
    // Stops a running timer; its id is kept for a restart. 1 if it was running.
    int Kill(MControl* control, unsigned key);
    // Stops and forgets every timer of `control`.
    void Kill(MControl* control);
    // Stops and forgets every timer of `control` and of the controls inside it.
    void Forget(MControl* control);
    void Clear();
    // Keeps window timer `id` for the dialog's own use: no control timer gets it, and
    // one that has it moves to another id.
    void Reserve(unsigned id);
    // Runs the control timers due on window timer `id`.
    void Dispatch(UINT id);

private:
    // Stops and forgets the control timers `match` picks.
    void StopWhere(const std::function<bool(const WindowTimerTable::Record&)>& match);
    bool HasWindow() const;

    ControlLists& lists_;
    const std::atomic<HWND>& window_;
    // Re-entered when a control's tick sets or stops a timer.
    RankedMutex<std::recursive_mutex> lock_{LockRank::WindowTimers, "window timers"};
    WindowTimerTable timers_;
};

}  // namespace Orvik
