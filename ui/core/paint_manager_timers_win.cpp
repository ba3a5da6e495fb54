/*
 * Passes a control's window-timer calls through to the timer table and routes each window-timer
 * tick: the caret timer stops here, the painter takes the ids its panel claims, and every other id
 * goes to the table's Dispatch.
 */
#include "core/control_timers.h"
#include "core/dialog_painter.h"
#include "core/paint_manager.h"

namespace Orvik {

namespace {

// The caret of edit controls blinks on this window timer.
constexpr UINT kCaretTimer = 6553;

}  // namespace

int PaintManager::SetTimer(MControl* control, unsigned key, unsigned interval) {
    return timers_->Set(control, key, interval);
}
int PaintManager::KillTimer(MControl* control, unsigned key) { return timers_->Kill(control, key); }
void PaintManager::KillTimer(MControl* control) { timers_->Kill(control); }
void PaintManager::ClearTimers() { timers_->Clear(); }
void PaintManager::ReserveTimerId(unsigned id) { timers_->Reserve(id); }

void PaintManager::OnTimer(UINT id) {
    if (id == kCaretTimer) {
        return;
    }
    if (painter_->OnPanelTimer(id)) {
        return;
    }
    timers_->Dispatch(id);
}

}  // namespace Orvik
