// HWiNFO's block as the documented layout has it, and as a broken or hostile writer
// could leave it.
#include "hwinfo_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "monitor_blocks.h"
#include "processor_reading_rules.h"

namespace {

using Thermolyx::HwinfoBlock;
using Thermolyx::HwinfoIsCurrent;
using Thermolyx::ParseHwinfoBlock;
using Thermolyx::PickProcessorReadings;
using Thermolyx::ProcessorReadings;

// One fixed time serves both as the poll time written into blocks and as the current time, so ages
// in the currency test are exact whole seconds.
constexpr std::int64_t kNow = 1'760'000'000;

// EXPECT_TRUE lets the test go on after a failed parse; returning empty readings then makes the
// caller's own ASSERT fail instead of dereferencing a missing block.
ProcessorReadings PickFrom(const std::vector<std::uint8_t>& bytes) {
    const auto block = ParseHwinfoBlock(bytes.data(), bytes.size());
    EXPECT_TRUE(block.has_value());
    return block ? PickProcessorReadings(block->readings) : ProcessorReadings{};
}

// Overwrites the four bytes at offset at with value in the host's byte order; the damage cases use
// it to patch header and reading fields in place.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// The ten readings come back in their written order, so index 5 carries the processor's Enhanced
// device; the picked values are 61 for CPU Package, 88.25 for its power and 37.5 for total usage.
TEST(HwinfoBlock, IntelDesktopGivesPackageTemperaturePowerAndTotalUsage) {
    const auto bytes = MonitorBlocks::BuildHwinfoBlock(MonitorBlocks::IntelDesktop(kNow));
    const auto block = ParseHwinfoBlock(bytes.data(), bytes.size());
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->pollTime, kNow);
    EXPECT_EQ(block->pollingPeriodMs, 2000u);
    ASSERT_EQ(block->readings.size(), 10u);
    EXPECT_EQ(block->readings[5].device, "CPU [#0]: Intel Core i7-9700K: Enhanced");

    const ProcessorReadings picked = PickProcessorReadings(block->readings);
    ASSERT_TRUE(picked.temperature && picked.power && picked.usage);
    EXPECT_EQ(picked.temperature->value, 61.0f);
    EXPECT_EQ(picked.temperature->label, "CPU Package");
    EXPECT_EQ(picked.power->value, 88.25f);
    EXPECT_EQ(picked.power->label, "CPU Package Power");
    EXPECT_EQ(picked.usage->value, 37.5f);
}

// The fixture holds both Tctl and Tdie; getting 45 labelled CPU (Tdie) shows the rule order
// prefers Tdie.
TEST(HwinfoBlock, AmdTakesTdieOverTheOffsetTctl) {
    const ProcessorReadings picked = PickFrom(MonitorBlocks::BuildHwinfoBlock(MonitorBlocks::AmdZenPlusDesktop(kNow)));
    ASSERT_TRUE(picked.temperature && picked.power);
    EXPECT_EQ(picked.temperature->value, 45.0f);
    EXPECT_EQ(picked.temperature->label, "CPU (Tdie)");
    EXPECT_EQ(picked.power->value, 42.5f);
}

// Reading 5 is renamed away from CPU Package and reading 8, a graphics temperature, is renamed to
// it; picking 61 under the label CPU Package shows that labelUser and nameUser are ignored.
TEST(HwinfoBlock, MatchesTheOriginalLabelNotTheUsersName) {
    auto hwinfo = MonitorBlocks::IntelDesktop(kNow);
    hwinfo.readings[5].labelUser = "Processor";    // CPU Package, renamed
    hwinfo.readings[8].labelUser = "CPU Package";  // the GPU's temperature, renamed to mislead
    hwinfo.sensors[3].nameUser = "My processor";
    const ProcessorReadings picked = PickFrom(MonitorBlocks::BuildHwinfoBlock(hwinfo));
    ASSERT_TRUE(picked.temperature);
    EXPECT_EQ(picked.temperature->value, 61.0f);
    EXPECT_EQ(picked.temperature->label, "CPU Package");
}

// Revision 0 has no period and no UTF-8 fields, yet its readings still parse; the missing period
// reads as 0, which HwinfoIsCurrent treats like the default.
TEST(HwinfoBlock, OlderLayoutsWithoutPeriodOrUtf8FieldsStillRead) {
    auto hwinfo = MonitorBlocks::IntelDesktop(kNow);
    hwinfo.revision = 0;
    auto bytes = MonitorBlocks::BuildHwinfoBlock(hwinfo);
    const auto block = ParseHwinfoBlock(bytes.data(), bytes.size());
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->pollingPeriodMs, 0u) << "revision 0 has no period field";
    EXPECT_EQ(PickProcessorReadings(block->readings).power->value, 88.25f);
}

// Each case breaks one thing; none may give any reading.
TEST(HwinfoBlock, TakesNothingFromAMalformedOrInactiveBlock) {
    // Each case damages a fresh copy of this valid block, so each refusal comes from that case's
    // single change.
    const auto good = MonitorBlocks::BuildHwinfoBlock(MonitorBlocks::IntelDesktop(kNow));
    // The reading section's offset is read back from the header, so the sensor-index case can
    // patch a field inside the readings without hardcoding where the section starts.
    const std::uint32_t readingsAt = [&] {
        std::uint32_t at = 0;
        std::memcpy(&at, good.data() + MonitorBlocks::kReadingOffsetAt, 4);
        return at;
    }();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"marked DEAD", [](auto& b) { Put(b, 0, MonitorBlocks::kHwinfoDead); }},
        {"reading section past the end", [](auto& b) { Put(b, MonitorBlocks::kReadingOffsetAt, 0xFFFF'FF00u); }},
        {"reading count past the end", [](auto& b) { Put(b, MonitorBlocks::kReadingCountAt, 11); }},
        {"count times size wraps 32 bits",
         [](auto& b) {
             // 0x10000000 bytes per reading times 16 readings is 2^32, which wraps to 0 in 32 bits
             // and would pass a size check done in that width.
             Put(b, MonitorBlocks::kReadingSizeAt, 0x1000'0000u);
             Put(b, MonitorBlocks::kReadingCountAt, 0x10);
         }},
        {"reading element smaller than documented", [](auto& b) { Put(b, MonitorBlocks::kReadingSizeAt, 100); }},
        {"sensor section inside the header", [](auto& b) { Put(b, MonitorBlocks::kSensorOffsetAt, 8); }},
        {"sensor count past the end", [](auto& b) { Put(b, MonitorBlocks::kSensorCountAt, 0x7FFF'FFFFu); }},
        {"reading of a sensor that does not exist", [&](auto& b) { Put(b, readingsAt + 9 * 460 + 4, 5); }},
        {"cut one byte short", [](auto& b) { b.pop_back(); }},
        {"header cut", [](auto& b) { b.resize(40); }},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(ParseHwinfoBlock(bytes.data(), bytes.size()).has_value()) << c.what;
    }
    // A null pointer with size 0 must be refused.
    EXPECT_FALSE(ParseHwinfoBlock(nullptr, 0).has_value());
}

// The cases allow an age of the polling period plus one second, never under 3 s and capped at 10
// s: 5000 ms allows 6 s, 500 ms or a missing period still allows 3 s, 0xFFFFFFFF ms allows only 10
// s, and a future poll time is held to the same limit.
TEST(HwinfoBlock, IsCurrentWithinOnePollingPeriodAndASecond) {
    struct Case {
        std::uint32_t periodMs;
        std::int64_t age;  // seconds since the last poll; negative: ahead of our clock
        bool current;
    };
    const Case cases[] = {
        {2000, 0, true},
        {2000, 3, true},
        {2000, 4, false},  // the default period: 3 s
        {0, 3, true},
        {0, 4, false},  // an old header without the period
        {500, 3, true},
        {5000, 6, true},
        {5000, 7, false},  // a slow HWiNFO gets its period and a second
        {0xFFFF'FFFFu, 10, true},
        {0xFFFF'FFFFu, 11, false},  // never more than 10 s
        {2000, -3, true},
        {2000, -4, false},  // a poll time in the future
    };
    for (const Case& c : cases) {
        HwinfoBlock block;
        block.pollingPeriodMs = c.periodMs;
        // Subtracting the age from kNow turns a negative age into a poll time ahead of the clock.
        block.pollTime = kNow - c.age;
        EXPECT_EQ(HwinfoIsCurrent(block, kNow), c.current) << "period " << c.periodMs << " age " << c.age;
    }
}

}  // namespace
