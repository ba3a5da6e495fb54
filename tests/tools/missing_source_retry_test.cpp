// A monitor that is missing is asked again only after a pause; one that answers is
// asked every second, so that its stopping is seen at once.
#include "missing_source_retry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Thermolyx::MissingSourceRetry;

constexpr std::uint64_t kSecond = 1000;

// The server's loop for one source over `seconds`: the seconds at which it asked, with
// the source answering while `present(second)`.
std::vector<int> SecondsAsked(const std::function<bool(int)>& present, int seconds) {
    MissingSourceRetry retry;
    std::vector<int> asked;
    for (int second = 0; second < seconds; ++second) {
        const std::uint64_t now = 5 * kSecond + second * kSecond;  // the clock need not start at 0
        if (retry.IsDue(now)) {
            asked.push_back(second);
            retry.Record(present(second), now);
        }
    }
    return asked;
}

bool AskedAt(const std::vector<int>& asked, int second) {
    return std::find(asked.begin(), asked.end(), second) != asked.end();
}

TEST(MissingSourceRetry, AMissingSourceIsAskedOncePerPauseAndFirstAtOnce) {
    const auto asked = SecondsAsked([](int) { return false; }, 46);
    EXPECT_EQ(asked, (std::vector<int>{0, 15, 30, 45}));
}

TEST(MissingSourceRetry, APresentSourceIsAskedEverySecond) {
    const auto asked = SecondsAsked([](int) { return true; }, 20);
    ASSERT_EQ(asked.size(), 20u);
    EXPECT_EQ(asked.back(), 19);
}

TEST(MissingSourceRetry, AStopIsSeenAtTheNextSecondAndAReturnWithinThePause) {
    // Present for 10 s, gone for 20 s, back from second 30.
    const auto present = [](int second) { return second < 10 || second >= 30; };
    const auto asked = SecondsAsked(present, 60);
    for (int second = 0; second <= 10; ++second) {
        EXPECT_TRUE(AskedAt(asked, second)) << "second " << second;  // 10 is the ask that finds it gone
    }
    // Gone: asked again only once a pause has passed since the last miss.
    EXPECT_FALSE(AskedAt(asked, 11));
    EXPECT_FALSE(AskedAt(asked, 24));
    EXPECT_TRUE(AskedAt(asked, 25));
    // Back at 30: taken at the next ask, 40, within the pause; then every second again.
    EXPECT_FALSE(AskedAt(asked, 39));
    for (int second = 40; second < 60; ++second) {
        EXPECT_TRUE(AskedAt(asked, second)) << "second " << second;
    }
}

TEST(MissingSourceRetry, ThePauseCountsFromTheLastMiss) {
    MissingSourceRetry retry(10 * kSecond);
    retry.Record(false, 0);
    EXPECT_FALSE(retry.IsDue(10 * kSecond - 1));
    EXPECT_TRUE(retry.IsDue(10 * kSecond));
    retry.Record(false, 10 * kSecond);
    EXPECT_FALSE(retry.IsDue(19 * kSecond));
    EXPECT_TRUE(retry.IsDue(20 * kSecond));
    retry.Record(true, 20 * kSecond);
    EXPECT_TRUE(retry.IsDue(20 * kSecond + 1));
}

}  // namespace
