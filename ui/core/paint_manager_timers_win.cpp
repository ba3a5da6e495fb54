#include "core/paint_manager.h"

#include "core/control_lists.h"
#include "core/mcontrol.h"

namespace Orvik {

namespace {

// The caret of edit controls blinks on this window timer.
constexpr UINT kCaretTimer = 6553;

}  // namespace

int PaintManager::SetTimer(MControl* control, unsigned key, unsigned interval) {
    const std::lock_guard hold(timerLock_);
    if (WindowTimerTable::Record* record = timers_.Find(control, key)) {
        if (!record->stopped || !HasWindow() || ::SetTimer(window_, record->id, interval, nullptr) == 0) {
            return 0;
        }
        record->stopped = false;
        record->interval = interval;
        return 1;
    }
    const std::optional<unsigned> id = timers_.NextId();
    if (!id || !HasWindow() || ::SetTimer(window_, *id, interval, nullptr) == 0) {
        return 0;
    }
    timers_.Add({control, key, *id, interval, false});
    return 1;
}

int PaintManager::KillTimer(MControl* control, unsigned key) {
    const std::lock_guard hold(timerLock_);
    WindowTimerTable::Record* record = timers_.Find(control, key);
    if (record == nullptr || record->stopped) {
        return 0;
    }
    if (HasWindow()) {
        ::KillTimer(window_, record->id);
    }
    record->stopped = true;
    return 1;
}

void PaintManager::KillTimer(MControl* control) {
    StopTimersWhere([control](const WindowTimerTable::Record& record) { return record.control == control; });
}

void PaintManager::ClearTimers() {
    StopTimersWhere([](const WindowTimerTable::Record&) { return true; });
}

void PaintManager::StopTimersWhere(const std::function<bool(const WindowTimerTable::Record&)>& match) {
    const std::lock_guard hold(timerLock_);
    for (const auto& record : timers_.Take(match)) {
        if (!record.stopped && HasWindow()) {
            ::KillTimer(window_, record.id);
        }
    }
}

void PaintManager::ReserveTimerId(unsigned id) {
    const std::lock_guard hold(timerLock_);
    timers_.Reserve(id);
    WindowTimerTable::Record* holder = timers_.Holding(id);
    if (holder == nullptr) {
        return;
    }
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

void PaintManager::OnTimer(UINT id) {
    if (id == kCaretTimer) {
        return;
    }
    if (id == MessagePanel::kHoldTimer || id == MessagePanel::kFadeTimer || id == MessagePanel::kProgressTimer) {
        Apply(panel_.OnTimer(id));
        return;
    }
    DispatchControlTimers(id);
}

void PaintManager::DispatchControlTimers(UINT id) {
    const ControlLists::Walk walk(*lists_);
    std::vector<WindowTimerTable::Record> due;
    {
        const std::lock_guard hold(timerLock_);
        due = timers_.Running(id);
    }
    for (const auto& tick : due) {
        // An earlier tick of this round may have stopped or deleted this control.
        bool stillDue = false;
        {
            const std::lock_guard hold(timerLock_);
            const WindowTimerTable::Record* record = timers_.Find(tick.control, tick.key);
            stillDue = record != nullptr && !record->stopped && record->id == id;
        }
        if (stillDue && !tick.control->IsRemoved()) {
            tick.control->OnTimer();
        }
    }
}

}  // namespace Orvik
