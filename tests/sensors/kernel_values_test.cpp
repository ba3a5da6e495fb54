/*
 * Checks the helpers that turn kernel file texts into numbers and two samples into a rate. Each
 * helper returns an empty optional when the text is not a number or no rate can be known.
 */
#include "sensors/kernel_values.h"

#include <gtest/gtest.h>

namespace {

using Thermolyx::EnergyBetween;
using Thermolyx::ParseCounter;
using Thermolyx::ParseCpuTimes;
using Thermolyx::ParseMilliCelsius;
using Thermolyx::PowerBetween;
using Thermolyx::UsageBetween;

TEST(KernelValues, ProcStatUsageBetweenTwoSamples) {
    const auto earlier = ParseCpuTimes("cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 2 3 4\n");
    const auto later = ParseCpuTimes("cpu  200 0 200 800 100 0 0 0 0 0\n");
    ASSERT_TRUE(earlier && later);
    EXPECT_EQ(earlier->total, 1000u);
    EXPECT_EQ(earlier->busy, 200u);
    EXPECT_FLOAT_EQ(*UsageBetween(*earlier, *later), 200.0f / 3.0f);
    // The same sample twice gives no elapsed time to divide by, so there is no usage.
    EXPECT_FALSE(UsageBetween(*later, *later).has_value());
    // Guest time is inside user time already: counting it twice would inflate usage.
    const auto guests = ParseCpuTimes("cpu  100 0 100 700 100 0 0 0 50 50\n");
    ASSERT_TRUE(guests);
    EXPECT_EQ(guests->total, 1000u);
    EXPECT_FALSE(ParseCpuTimes("intr 1 2 3").has_value());
    EXPECT_FALSE(ParseCpuTimes("cpu  1 x").has_value());
    // A cpu line with too few fields is refused as well.
    EXPECT_FALSE(ParseCpuTimes("cpu  1 2 3").has_value());
    EXPECT_FALSE(ParseCpuTimes("").has_value());
}

TEST(KernelValues, TemperatureAndCounterTexts) {
    EXPECT_FLOAT_EQ(*ParseMilliCelsius("45875\n"), 45.875f);
    EXPECT_FLOAT_EQ(*ParseMilliCelsius("-5000\n"), -5.0f);
    EXPECT_FALSE(ParseMilliCelsius("hot").has_value());
    EXPECT_FALSE(ParseMilliCelsius("").has_value());
    EXPECT_FALSE(ParseMilliCelsius("45 C").has_value());
    EXPECT_EQ(*ParseCounter("262143328850\n"), 262143328850u);
    EXPECT_FALSE(ParseCounter("-1\n").has_value());
    // A value past what the counter type holds is refused instead of wrapping.
    EXPECT_FALSE(ParseCounter("99999999999999999999999\n").has_value());
}

TEST(KernelValues, EnergyAcrossTheWrap) {
    EXPECT_EQ(*EnergyBetween(1'000'000, 66'000'000, 262143328850), 65'000'000u);
    // Wrap trace: 1,000 µJ up to the range plus 4,000 after it make 5,000.
    EXPECT_EQ(*EnergyBetween(262143328850 - 1'000, 4'000, 262143328850), 5'000u);
    // No known range: a counter that went back tells nothing about this second.
    EXPECT_FALSE(EnergyBetween(66'000'000, 1'000, 0).has_value());
    // A reading beyond the range it claims is not a wrap.
    EXPECT_FALSE(EnergyBetween(300, 100, 200).has_value());
    EXPECT_FLOAT_EQ(*PowerBetween(65'000'000, 1.0), 65.0f);
    // 65 J over half a second is 130 W, and zero seconds gives no value.
    EXPECT_FLOAT_EQ(*PowerBetween(65'000'000, 0.5), 130.0f);
    EXPECT_FALSE(PowerBetween(1, 0.0).has_value());
}

}  // namespace
