#include "shell/server_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Thermolyx::ServerWatch;
using namespace std::chrono_literals;

void NoLog(const std::string&) {}

struct WatchRun {
    int launches = 0;
    int endedAtFiring = 0;  // 0: never ended
};

// Fires the watch `firings` times over a block showing `usage`, with no server
// process running at any time.
WatchRun Watch(const SensorBlock* block, int firings) {
    WatchRun run;
    ServerWatch watch(
        [] { return false; },
        [&] {
            ++run.launches;
            return std::string();
        },
        NoLog);
    for (int firing = 1; firing <= firings; ++firing) {
        if (watch.Fire(block) && run.endedAtFiring == 0) {
            run.endedAtFiring = firing;
        }
    }
    return run;
}

TEST(ServerWatch, LaunchesOnlyWhileTheUsageIsNotAboveZero) {
    const struct {
        float usage;
        int launches;
    } cases[] = {
        {0.0f, 12},
        {-0.0f, 12},
        {-1.0f, 12},
        {std::numeric_limits<float>::denorm_min(), 0},
        {0.5f, 0},
        {100.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},  // a NaN counts as above zero
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : cases) {
        SensorBlock block = {};
        block.usage = c.usage;
        const WatchRun run = Watch(&block, 12);
        EXPECT_EQ(run.launches, c.launches) << c.usage;
        EXPECT_EQ(run.endedAtFiring, 12) << c.usage;
    }
}

TEST(ServerWatch, EndsAtTheTwelfthFiringEvenWithoutABlock) {
    const WatchRun run = Watch(nullptr, 12);
    EXPECT_EQ(run.launches, 0);
    EXPECT_EQ(run.endedAtFiring, 12);
}

TEST(ServerWatch, ReadsTheUsageAtEachFiring) {
    SensorBlock block = {};
    int launches = 0;
    ServerWatch watch(
        [] { return false; },
        [&] {
            ++launches;
            return std::string();
        },
        NoLog);
    const float usages[] = {0.0f, 0.0f, 37.5f, 0.0f, std::nanf("")};
    for (const float usage : usages) {
        block.usage = usage;
        EXPECT_FALSE(watch.Fire(&block));
    }
    EXPECT_EQ(launches, 3);
}

// An idle processor reads exactly 0 % usage: a server that runs must not get a
// second one beside it at every firing.
TEST(ServerWatch, StartsNoServerWhileOneRuns) {
    SensorBlock block = {};
    block.usage = 0.0f;
    bool running = false;
    int launches = 0;
    ServerWatch watch([&] { return running; },
                      [&] {
                          ++launches;
                          running = true;
                          return std::string();
                      },
                      NoLog);
    for (int firing = 1; firing <= 12; ++firing) {
        watch.Fire(&block);
    }
    EXPECT_EQ(launches, 1);
}

TEST(ServerWatch, SlowWatchRestartsOnlyAServerThatIsGone) {
    bool running = true;
    int launches = 0;
    ServerWatch watch(
        [&] { return running; },
        [&] {
            ++launches;
            return std::string();
        },
        NoLog);
    SensorBlock block = {};
    block.usage = 20.0f;
    for (int firing = 1; firing <= 12; ++firing) {
        watch.Fire(&block);
    }
    watch.FireSlow();
    EXPECT_EQ(launches, 0);
    running = false;  // the server crashed after the first minute
    watch.FireSlow();
    EXPECT_EQ(launches, 1);
    watch.FireSlow();
    EXPECT_EQ(launches, 2);  // and again while it will not stay up
}

// A server that is missing or keeps crashing: the first restart gets a line, then one
// an hour with the count between, and one when a server runs again.
TEST(ServerWatch, RestartsAreLoggedAsAStreakNotEveryTime) {
    bool running = false;
    int launch = 0;
    auto now = std::chrono::steady_clock::time_point{} + 1000h;
    std::vector<std::string> lines;
    ServerWatch watch([&] { return running; }, [&] { return "outcome " + std::to_string(++launch); },
                      [&](const std::string& line) { lines.push_back(line); }, [&] { return now; });
    SensorBlock idle = {};
    for (int firing = 1; firing <= 12; ++firing) {
        watch.Fire(&idle);
        now += 5s;
    }
    // A day of the slow watch: 2880 firings, 30 s apart.
    for (int firing = 1; firing <= 2880; ++firing) {
        watch.FireSlow();
        now += 30s;
    }
    ASSERT_EQ(launch, 12 + 2880);
    ASSERT_EQ(lines.size(), 25u) << "the first line and one an hour";
    EXPECT_EQ(lines[0], "sensor server not running: outcome 1");
    EXPECT_EQ(lines[1], "sensor server not running: outcome 131 (129 more restarts since the last line)");
    EXPECT_EQ(lines[24], "sensor server not running: outcome 2891 (119 more restarts since the last line)");

    running = true;
    watch.FireSlow();
    watch.FireSlow();
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[25], "sensor server runs again after 2892 restarts");

    // A new streak starts with a line of its own.
    running = false;
    watch.FireSlow();
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[26], "sensor server not running: outcome 2893");
    running = true;
    watch.FireSlow();
    EXPECT_EQ(lines.back(), "sensor server runs again after 1 restart");
}

}  // namespace
