#pragma once

#include <cstring>
#include <mutex>
#include <set>

// Every test control deleted in a test executable: its memory is kept and
// overwritten rather than freed, so a call into a deleted control faults at once
// (its table of virtual functions is gone) instead of reading stale fields, and no
// later control takes its address. A test control class sends its deletions here:
//   static void operator delete(void* p, std::size_t size) { Graveyard::Instance().Bury(p, size); }
class Graveyard {
public:
    static Graveyard& Instance() {
        static Graveyard instance;
        return instance;
    }
    void Bury(void* control, std::size_t size) {
        std::memset(control, 0xDD, size);
        const std::lock_guard hold(lock_);
        buried_.insert(control);
    }
    bool Holds(const void* control) {
        const std::lock_guard hold(lock_);
        return buried_.count(control) != 0;
    }
    size_t Count() {
        const std::lock_guard hold(lock_);
        return buried_.size();
    }

private:
    std::mutex lock_;
    std::set<const void*> buried_;
};
