#pragma once

#include <mutex>

#include "core/orvik_api.h"

namespace Orvik {

// The library's locks, in the one order a thread may take them: a thread holding a
// lock takes only locks of the same or a later rank. Locks of one rank nest only
// from a control to its children (child locks, parent first), never the other way.
//   1. the multimedia timer's list of ticked controls (PaintManager)
//   2. the area list (PaintManager)
//   3. the normal control list (PaintManager)
//   4. the window-timer table (PaintManager; its searches ask controls which
//      controls they hold, so it comes before their child locks)
//   5. a control's child lists (MControl, parent before child)
//   6. leaf locks: nothing is taken or called while one is held (the window-timer
//      removed controls waiting for deletion)
// No list lock is held while a control, a callback or another component runs:
// walks copy the list under its lock and call the controls after letting go.
enum class LockRank : int { MultimediaTimer = 1, Area = 2, Control = 3, WindowTimers = 4, ControlChild = 5, Leaf = 6 };

// Records the locks the calling thread holds and stops the program, naming both
// locks, when one is taken against the order. Compiled into the tested builds only
// (ORVIK_CHECK_LOCK_ORDER); elsewhere both do nothing.
class ORVIK_API LockOrder {
public:
    static void Acquire(const void* lock, LockRank rank, const char* name);
    static void Release(const void* lock);
    // True when the check is compiled in.
    static bool Checked();
};

// A mutex that takes part in the order check; `Mutex` is std::mutex or
// std::recursive_mutex. Used with std::lock_guard like the mutex itself.
template <typename Mutex>
class RankedMutex {
public:
    RankedMutex(LockRank rank, const char* name) : rank_(rank), name_(name) {}
    RankedMutex(const RankedMutex&) = delete;
    RankedMutex& operator=(const RankedMutex&) = delete;

    void lock() {
        // Checked before blocking: a wrong order is reported even when it does not
        // deadlock this time.
        LockOrder::Acquire(this, rank_, name_);
        mutex_.lock();
    }
    void unlock() {
        mutex_.unlock();
        LockOrder::Release(this);
    }
    const char* Name() const { return name_; }

private:
    Mutex mutex_;
    const LockRank rank_;
    const char* const name_;
};

}  // namespace Orvik
