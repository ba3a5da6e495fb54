#include "core/control_ticker.h"

#include <algorithm>

#include "core/control_lists.h"
#include "core/mcontrol.h"

namespace Orvik {

void ControlTicker::Add(MControl* control) {
    const std::lock_guard hold(lock_);
    controls_.push_back(control);
}

bool ControlTicker::RemoveFirst(MControl* control) {
    const std::lock_guard hold(lock_);
    const auto found = std::find(controls_.begin(), controls_.end(), control);
    if (found == controls_.end()) {
        return false;
    }
    controls_.erase(found);
    return true;
}

void ControlTicker::Drop(MControl* control) {
    const std::lock_guard hold(lock_);
    std::erase_if(controls_, [control](MControl* timed) { return timed == control || control->Contains(timed); });
}

void ControlTicker::Tick() {
    // The walk is counted before the copy is taken, so a control removed after the
    // copy stays alive until the tick ends.
    const ControlLists::Walk walk(lists_);
    std::vector<MControl*> due;
    {
        const std::lock_guard hold(lock_);
        due = controls_;
    }
    for (MControl* control : due) {
        if (control != nullptr && !control->IsRemoved()) {
            control->OnTimer();
        }
    }
}

}  // namespace Orvik
