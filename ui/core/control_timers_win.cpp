/*
 * Maps each control timer, a control and a key, onto a window timer id from WindowTimerTable.
 * SetTimer and KillTimer are called on the dialog's window under a recursive lock. A stopped timer
 * keeps its record and id until Kill for the whole control, Forget, Clear or Reserve removes it.
 * Dispatch copies the records running on an id. Inside a walk, it rechecks each record under the
 * lock, then calls OnTimer without holding it, so a tick may set or stop timers.
 */
#include "core/control_timers.h"

#include "core/control_lists.h"
#include "core/mcontrol.h"

namespace Orvik {

ControlTimers::ControlTimers(ControlLists& lists, const std::atomic<HWND>& window) : lists_(lists), window_(window) {}

bool ControlTimers::HasWindow() const {
    const HWND window = window_;
    return window != nullptr && ::IsWindow(window);
}

int ControlTimers::Set(MControl* control, unsigned key, unsigned interval) {
    const std::lock_guard hold(lock_);
    if (WindowTimerTable::Record* record = timers_.Find(control, key)) {
        // An existing record restarts only if it is stopped; a running one gives 0 and keeps its
        // interval. A refused SetTimer leaves it stopped.
        if (!record->stopped || !HasWindow() || ::SetTimer(window_, record->id, interval, nullptr) == 0) {
            return 0;
        }
        record->stopped = false;
        record->interval = interval;
        return 1;
    }
    // A record is added only after SetTimer succeeds, so a refusal leaves no record.
    const std::optional<unsigned> id = timers_.NextId();
    if (!id || !HasWindow() || ::SetTimer(window_, *id, interval, nullptr) == 0) {
        return 0;
    }
    timers_.Add({control, key, *id, interval, false});
    return 1;
}

int ControlTimers::Kill(MControl* control, unsigned key) {
    const std::lock_guard hold(lock_);
    WindowTimerTable::Record* record = timers_.Find(control, key);
    if (record == nullptr || record->stopped) {
        return 0;
    }
    // Without a window no system call is made, but the record is still marked stopped.
    if (HasWindow()) {
        ::KillTimer(window_, record->id);
    }
    record->stopped = true;
    return 1;
}

void ControlTimers::Kill(MControl* control) {
    StopWhere([control](const WindowTimerTable::Record& record) { return record.control == control; });
}

void ControlTimers::Clear() {
    StopWhere([](const WindowTimerTable::Record&) { return true; });
}

void ControlTimers::StopWhere(const std::function<bool(const WindowTimerTable::Record&)>& match) {
    const std::lock_guard hold(lock_);
    // Take removes the matching records and returns them; only the running ones need KillTimer.
    for (const auto& record : timers_.Take(match)) {
        if (!record.stopped && HasWindow()) {
            ::KillTimer(window_, record.id);
        }
    }
}

void ControlTimers::Reserve(unsigned id) {
    const std::lock_guard hold(lock_);
    timers_.Reserve(id);
    WindowTimerTable::Record* holder = timers_.Holding(id);
    if (holder == nullptr) {
        return;
    }
    // The holder moves to a new id. A running timer is killed on the old id and set on the new one
    // with its interval; a stopped one only takes the new id for a restart.
    const std::optional<unsigned> moved = timers_.NextId();
    if (!holder->stopped && HasWindow()) {
        ::KillTimer(window_, holder->id);
        if (moved) {
            ::SetTimer(window_, *moved, holder->interval, nullptr);
        }
    }
    if (moved) {
        holder->id = *moved;
    } else {
        // No id left: the control's timer stops rather than tick on the dialog's.
        const MControl* control = holder->control;
        const unsigned key = holder->key;
        timers_.Take([&](const auto& record) { return record.control == control && record.key == key; });
    }
}

void ControlTimers::Dispatch(UINT id) {
    // The walk keeps controls retired during a tick alive until the round ends, so tick.control
    // can still be read.
    const ControlLists::Walk walk(lists_);
    std::vector<WindowTimerTable::Record> due;
    {
        const std::lock_guard hold(lock_);
        due = timers_.Running(id);
    }
    for (const auto& tick : due) {
        // An earlier tick of this round may have stopped or deleted this control.
        bool stillDue = false;
        {
            const std::lock_guard hold(lock_);
            const WindowTimerTable::Record* record = timers_.Find(tick.control, tick.key);
            // The id is checked too, since Reserve may have moved the timer to another id.
            stillDue = record != nullptr && !record->stopped && record->id == id;
        }
        if (stillDue && !tick.control->IsRemoved()) {
            tick.control->OnTimer();
        }
    }
}

void ControlTimers::Forget(MControl* control) {
    StopWhere([control](const WindowTimerTable::Record& record) {
        // Contains covers the controls inside it, as in ControlTicker::Drop.
        return record.control == control || control->Contains(record.control);
    });
}

}  // namespace Orvik
