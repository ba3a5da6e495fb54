/*
 * Feeds a StaleDisplayWatch one write outcome per tick and checks which ticks make NoteWrite ask
 * for a display scan. The third failed tick in a row asks, and the count then starts over. A tick
 * where a display took the report ends the run, and so does a tick with no listed display, which
 * is not counted as a failure.
 */
#include "pipeline/stale_display_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Thermolyx::StaleDisplayWatch;
using Thermolyx::WriteOutcome;

// Each outcome holds the number of listed displays and how many of them took the report.
constexpr WriteOutcome kAllFailed{2, 0};
constexpr WriteOutcome kOneTookIt{2, 1};
constexpr WriteOutcome kNoDisplay{0, 0};

TEST(StaleDisplayWatch, AsksForAScanAtTheThirdTickInARowWhereNoListedDisplayTookTheReport) {
    const struct {
        const char* name;
        std::vector<WriteOutcome> ticks;
        std::vector<bool> scans;
    } cases[] = {
        {"three failures", {kAllFailed, kAllFailed, kAllFailed}, {false, false, true}},
        {"counts afresh after asking",
         {kAllFailed, kAllFailed, kAllFailed, kAllFailed, kAllFailed, kAllFailed},
         {false, false, true, false, false, true}},
        {"one display that took it breaks the run",
         {kAllFailed, kAllFailed, kOneTookIt, kAllFailed, kAllFailed, kAllFailed},
         {false, false, false, false, false, true}},
        {"an empty list is no failure", {kNoDisplay, kNoDisplay, kNoDisplay, kNoDisplay}, {false, false, false, false}},
        {"an empty list breaks the run",
         {kAllFailed, kAllFailed, kNoDisplay, kAllFailed},
         {false, false, false, false}},
    };
    for (const auto& c : cases) {
        StaleDisplayWatch watch;
        std::vector<bool> scans;
        for (const WriteOutcome& tick : c.ticks) {
            scans.push_back(watch.NoteWrite(tick));
        }
        EXPECT_EQ(scans, c.scans) << c.name;
    }
}

}  // namespace
