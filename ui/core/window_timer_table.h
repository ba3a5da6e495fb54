#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace Orvik {

class MControl;

// Which window timer of one window ticks which control timer (a control and its own
// key). Ids are handed out from 17 upwards, cycling below 240, and never one that
// the window already uses: a record's id (a stopped record keeps its id for a
// restart) or an id reserved for the window's own timers. The table only keeps the
// books; its owner starts and stops the system timers.
class WindowTimerTable {
public:
    struct Record {
        MControl* control;
        unsigned key;
        unsigned id;
        unsigned interval;
        bool stopped;
    };

    // The record of that control timer, stopped or not; null if none.
    Record* Find(const MControl* control, unsigned key);
    // The record holding window timer `id`; null if none.
    Record* Holding(unsigned id);
    // The next free id, or none when every id below 240 is taken. Each call moves on,
    // so an id handed out and given back is not the very next one handed out again.
    std::optional<unsigned> NextId();
    void Add(const Record& record);
    // Removes and returns the records `match` picks.
    std::vector<Record> Take(const std::function<bool(const Record&)>& match);
    // Running records of window timer `id`, in the order they were added.
    std::vector<Record> Running(unsigned id) const;

    // Keeps `id` out of the ids handed out from now on.
    void Reserve(unsigned id) { reserved_.insert(id); }
    bool IsReserved(unsigned id) const { return reserved_.count(id) != 0; }

private:
    static constexpr unsigned kIdCycle = 240;

    bool InUse(unsigned id) const;

    std::vector<Record> records_;
    std::set<unsigned> reserved_;
    // The first id handed out is (4096 + 1) mod 240 = 17.
    unsigned lastId_ = 4096;
};

}  // namespace Orvik
