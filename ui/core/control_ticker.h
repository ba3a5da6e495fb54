#pragma once

#include <mutex>
#include <vector>

#include "core/lock_order.h"

namespace Orvik {

class ControlLists;
class MControl;

// The controls a dialog's multimedia timer ticks, in the order they registered (not
// owned), and the tick itself, on the system's timer thread.
class ControlTicker {
public:
    explicit ControlTicker(ControlLists& lists) : lists_(lists) {}
    ControlTicker(const ControlTicker&) = delete;
    ControlTicker& operator=(const ControlTicker&) = delete;

    // A control registered twice is ticked twice.
    void Add(MControl* control);
    // Removes the first registration; false if there was none.
    bool RemoveFirst(MControl* control);
    // Removes every registration of `control` and of the controls inside it.
    void Drop(MControl* control);
    // Runs OnTimer of each registered control that is still in its dialog, from a
    // copy of the list: a control's tick may remove controls or stop the timer.
    void Tick();

private:
    ControlLists& lists_;
    RankedMutex<std::mutex> lock_{LockRank::MultimediaTimer, "multimedia timer"};
    std::vector<MControl*> controls_;
};

}  // namespace Orvik
