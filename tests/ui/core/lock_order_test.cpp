#include "core/lock_order.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using Orvik::LockRank;
using Orvik::RankedMutex;

struct Locks {
    RankedMutex<std::mutex> timer{LockRank::MultimediaTimer, "multimedia timer"};
    RankedMutex<std::recursive_mutex> area{LockRank::Area, "area list"};
    RankedMutex<std::recursive_mutex> control{LockRank::Control, "control list"};
    RankedMutex<std::recursive_mutex> parent{LockRank::ControlChild, "parent's children"};
    RankedMutex<std::recursive_mutex> child{LockRank::ControlChild, "child's children"};
};

TEST(LockOrder, IsCheckedInTheTestedBuild) { EXPECT_TRUE(Orvik::LockOrder::Checked()); }

// The whole order at once, a lock taken again by its holder, and child locks nested
// parent first: none of it stops the program.
TEST(LockOrder, TheWrittenOrderPasses) {
    Locks locks;
    const std::lock_guard timer(locks.timer);
    const std::lock_guard area(locks.area);
    const std::lock_guard control(locks.control);
    const std::lock_guard again(locks.area);
    const std::lock_guard parent(locks.parent);
    const std::lock_guard child(locks.child);
    SUCCEED();
}

TEST(LockOrderDeathTest, AnEarlierLockTakenAfterALaterOneStopsNamingBoth) {
    Locks locks;
    EXPECT_DEATH(
        {
            const std::lock_guard control(locks.control);
            const std::lock_guard area(locks.area);
        },
        "\"area list\" taken while holding \"control list\"");
    EXPECT_DEATH(
        {
            const std::lock_guard parent(locks.parent);
            const std::lock_guard timer(locks.timer);
        },
        "\"multimedia timer\" taken while holding \"parent's children\"");
}

// Letting go of a lock out of order forgets that lock only: the later one still
// held keeps the earlier one from being taken.
TEST(LockOrderDeathTest, ALockLetGoOutOfOrderIsForgottenAlone) {
    Locks locks;
    EXPECT_DEATH(
        {
            locks.area.lock();
            locks.control.lock();
            locks.area.unlock();
            const std::lock_guard area(locks.area);
        },
        "\"area list\" taken while holding \"control list\"");
    locks.area.lock();
    locks.control.lock();
    locks.area.unlock();
    locks.control.unlock();
    const std::lock_guard control(locks.control);
    SUCCEED();
}

// The record is per thread: another thread holding a later lock does not matter.
TEST(LockOrder, EachThreadHasItsOwnRecord) {
    Locks locks;
    const std::lock_guard control(locks.control);
    std::thread other([&] { const std::lock_guard area(locks.area); });
    other.join();
    SUCCEED();
}

}  // namespace
