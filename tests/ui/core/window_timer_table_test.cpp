#include "core/window_timer_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Orvik::WindowTimerTable;

// Stand-ins for controls: the table only compares their addresses.
Orvik::MControl* Control(int n) { return reinterpret_cast<Orvik::MControl*>(static_cast<uintptr_t>(0x1000 * n)); }

std::vector<unsigned> HandOut(WindowTimerTable& table, int count) {
    std::vector<unsigned> ids;
    for (int i = 0; i < count; ++i) {
        const auto id = table.NextId();
        if (!id) {
            break;
        }
        table.Add({Control(1), static_cast<unsigned>(i), *id, 10, false});
        ids.push_back(*id);
    }
    return ids;
}

TEST(WindowTimerTable, IdsStartAt17AndSkipEveryIdInUse) {
    WindowTimerTable table;
    for (const unsigned reserved : {66u, 88u, 99u, 200u, 20u}) {
        table.Reserve(reserved);
    }
    const std::vector<unsigned> ids = HandOut(table, 300);

    // 240 ids in the cycle, five kept for the window's own timers.
    ASSERT_EQ(ids.size(), 235u);
    EXPECT_EQ(ids[0], 17u);
    EXPECT_EQ(ids[1], 18u);
    EXPECT_EQ(ids[2], 19u);
    EXPECT_EQ(ids[3], 21u);
    for (const unsigned id : ids) {
        EXPECT_LT(id, 240u);
        EXPECT_FALSE(table.IsReserved(id)) << id;
    }
    // After 239 the cycle goes on from 0 up to 16.
    EXPECT_EQ(ids[ids.size() - 17], 0u);
    EXPECT_EQ(ids.back(), 16u);
    EXPECT_FALSE(table.NextId().has_value());
}

TEST(WindowTimerTable, StoppedRecordKeepsItsIdAndTakenRecordsFreeTheirs) {
    WindowTimerTable table;
    table.Add({Control(1), 5, *table.NextId(), 10, false});
    table.Add({Control(2), 5, *table.NextId(), 10, false});
    table.Find(Control(1), 5)->stopped = true;

    EXPECT_EQ(table.Find(Control(1), 5)->id, 17u);
    EXPECT_EQ(table.Holding(18)->control, Control(2));
    EXPECT_EQ(table.Find(Control(2), 6), nullptr);
    // Only running records tick.
    EXPECT_TRUE(table.Running(17).empty());
    ASSERT_EQ(table.Running(18).size(), 1u);

    const auto taken = table.Take([](const WindowTimerTable::Record& record) { return record.control == Control(2); });
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].id, 18u);
    EXPECT_EQ(table.Holding(18), nullptr);
    EXPECT_NE(table.Find(Control(1), 5), nullptr);
}

TEST(WindowTimerTable, ReservingAnIdAfterItWasHandedOutKeepsItFromNewTimers) {
    WindowTimerTable table;
    HandOut(table, 3);  // 17, 18, 19
    table.Reserve(18);
    // The owner moves the record that holds it; the table just keeps it out from now on.
    EXPECT_NE(table.Holding(18), nullptr);
    EXPECT_EQ(*table.NextId(), 20u);
}

}  // namespace
