/*
 * Tests FailureStreak, which decides when a repeating failure is written to the log. Occurred
 * takes the time of an occurrence and returns a count when a line is due, or nothing to stay
 * silent. The count is the occurrences not logged since the last line. Ended closes the streak,
 * returning how many occurrences it had, and the next occurrence starts a new streak. Replay turns
 * a timeline into one word per step.
 */
#include "log/failure_streak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Thermolyx::FailureStreak;
using namespace std::chrono_literals;

// One step of a timeline: an occurrence at `at`, or the end of the failure.
struct Step {
    // True for the end of the failure; at is then unused.
    bool ends;
    FailureStreak::Clock::duration at;
};
Step At(FailureStreak::Clock::duration at) { return {false, at}; }
const Step kEnds{true, {}};

// "line 0" / "silent" for an occurrence, "ended 3" for an end.
std::vector<std::string> Replay(const std::vector<Step>& steps) {
    // Far from the clock's epoch, as a machine's steady clock is after a while.
    const FailureStreak::Clock::time_point start = FailureStreak::Clock::time_point{} + 1000h;
    FailureStreak streak;
    std::vector<std::string> seen;
    for (const Step& step : steps) {
        if (step.ends) {
            seen.push_back("ended " + std::to_string(streak.Ended()));
        } else if (const std::optional<int> unlogged = streak.Occurred(start + step.at)) {
            seen.push_back("line " + std::to_string(*unlogged));
        } else {
            seen.push_back("silent");
        }
    }
    return seen;
}

// In the hourly case the line at 60 min counts those at 20 and 40 min, and the one at 120 min
// counts only 90 min: the hour runs from the last line, and exactly 60 min is enough.
TEST(FailureStreak, TheFirstOfAStreakThenOneLineAnHourCountingTheRest) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> seen;
    } cases[] = {
        {"every 3 s for a while", {At(0s), At(3s), At(6s), At(9s)}, {"line 0", "silent", "silent", "silent"}},
        {"an hour after the last line, with the count between",
         {At(0s), At(20min), At(40min), At(60min), At(90min), At(120min)},
         {"line 0", "silent", "silent", "line 2", "silent", "line 1"}},
        {"just under the hour stays silent", {At(0s), At(60min - 1s), At(60min)}, {"line 0", "silent", "line 1"}},
        {"a new streak starts with a line at once",
         {At(0s), At(3s), kEnds, At(6s), At(9s), kEnds},
         {"line 0", "silent", "ended 2", "line 0", "silent", "ended 2"}},
        {"an end without a streak", {kEnds, At(0s), kEnds, kEnds}, {"ended 0", "line 0", "ended 1", "ended 0"}},
        {"the end forgets the unlogged count",
         {At(0s), At(3s), At(6s), kEnds, At(2h), At(3h)},
         {"line 0", "silent", "silent", "ended 3", "line 0", "line 0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Replay(c.steps), c.seen) << c.name;
    }
}

}  // namespace
