#include "core/lock_order.h"

#include <cstdio>
#include <cstdlib>

namespace Orvik {

#ifdef ORVIK_CHECK_LOCK_ORDER

namespace {

struct HeldLock {
    const void* lock;
    LockRank rank;
    const char* name;
};

// Deeper than any nesting the library has: controls inside controls, a few levels.
constexpr int kMaxHeld = 64;

struct HeldLocks {
    HeldLock locks[kMaxHeld];
    int count = 0;
};

thread_local HeldLocks held;

[[noreturn]] void Stop(const char* taken, const char* holding) {
    std::fprintf(stderr, "Orvik lock order: \"%s\" taken while holding \"%s\"\n", taken, holding);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void LockOrder::Acquire(const void* lock, LockRank rank, const char* name) {
    // Re-entering a lock this thread holds cannot wait, whatever it holds since.
    bool reentered = false;
    for (int i = 0; i < held.count; ++i) {
        reentered = reentered || held.locks[i].lock == lock;
    }
    for (int i = 0; i < held.count && !reentered; ++i) {
        const HeldLock& other = held.locks[i];
        if (other.rank > rank) {
            Stop(name, other.name);
        }
    }
    if (held.count == kMaxHeld) {
        Stop(name, "more locks than the record holds");
    }
    held.locks[held.count++] = {lock, rank, name};
}

void LockOrder::Release(const void* lock) {
    // Usually the last one taken; a lock let go out of order is found further down.
    for (int i = held.count - 1; i >= 0; --i) {
        if (held.locks[i].lock == lock) {
            for (int j = i; j + 1 < held.count; ++j) {
                held.locks[j] = held.locks[j + 1];
            }
            --held.count;
            return;
        }
    }
}

bool LockOrder::Checked() { return true; }

#else

void LockOrder::Acquire(const void*, LockRank, const char*) {}
void LockOrder::Release(const void*) {}
bool LockOrder::Checked() { return false; }

#endif

}  // namespace Orvik
