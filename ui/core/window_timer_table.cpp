/*
 * Keeps the books for one window's timers in a flat vector of records, looked up by control and
 * key or by window timer id, beside a set of reserved ids. NextId steps round the cycle from the
 * last id handed out, skipping ids that any record or reservation holds.
 */
#include "core/window_timer_table.h"

#include <algorithm>

namespace Orvik {

WindowTimerTable::Record* WindowTimerTable::Find(const MControl* control, unsigned key) {
    const auto found = std::find_if(records_.begin(), records_.end(), [&](const Record& record) {
        return record.control == control && record.key == key;
    });
    // The pointer points into the vector, so it holds only until the next Add or Take.
    return found != records_.end() ? &*found : nullptr;
}

WindowTimerTable::Record* WindowTimerTable::Holding(unsigned id) {
    const auto found =
        std::find_if(records_.begin(), records_.end(), [id](const Record& record) { return record.id == id; });
    return found != records_.end() ? &*found : nullptr;
}

bool WindowTimerTable::InUse(unsigned id) const {
    return IsReserved(id) ||
           std::any_of(records_.begin(), records_.end(), [id](const Record& record) { return record.id == id; });
}

std::optional<unsigned> WindowTimerTable::NextId() {
    // At most kIdCycle tries, so a full table gives none instead of looping forever.
    for (unsigned tries = 0; tries < kIdCycle; ++tries) {
        // From 4096 this gives 17; after 239 it wraps to 0.
        lastId_ = (lastId_ + 1) % kIdCycle;
        if (!InUse(lastId_)) {
            return lastId_;
        }
    }
    return std::nullopt;
}

void WindowTimerTable::Add(const Record& record) { records_.push_back(record); }

std::vector<WindowTimerTable::Record> WindowTimerTable::Take(const std::function<bool(const Record&)>& match) {
    std::vector<Record> taken;
    std::copy_if(records_.begin(), records_.end(), std::back_inserter(taken), match);
    std::erase_if(records_, match);
    return taken;
}

std::vector<WindowTimerTable::Record> WindowTimerTable::Running(unsigned id) const {
    std::vector<Record> running;
    std::copy_if(records_.begin(), records_.end(), std::back_inserter(running),
                 [id](const Record& record) { return record.id == id && !record.stopped; });
    return running;
}

}  // namespace Orvik
