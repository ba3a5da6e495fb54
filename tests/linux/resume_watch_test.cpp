#include "linux/resume_watch.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Thermolyx::ResumeWatch;

TEST(ResumeWatch, OnlyTimeAsleepCounts) {
    ResumeWatch watch;
    EXPECT_FALSE(watch.Note(100s, 90s));     // the first look only sets the gap
    EXPECT_FALSE(watch.Note(101s, 91s));     // awake: both clocks move together
    EXPECT_FALSE(watch.Note(160s, 150s));    // a long stall of the daemon is not a sleep
    EXPECT_FALSE(watch.Note(161s + 300ms, 151s));  // below the shortest sleep
    const auto asleep = watch.Note(3762s, 152s);
    ASSERT_TRUE(asleep);
    EXPECT_EQ(*asleep, 3762s - 152s - (161s + 300ms - 151s));
    EXPECT_FALSE(watch.Note(3763s, 153s));  // counted once
}

}  // namespace
