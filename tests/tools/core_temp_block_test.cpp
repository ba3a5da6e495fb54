// Core Temp's block in the documented layout, in each of the units its user can choose.
#include "core_temp_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "monitor_blocks.h"

namespace {

using MonitorBlocks::BuildCoreTempBlock;
using MonitorBlocks::CoreTemp;
using Thermolyx::ParseCoreTempBlock;

// Four cores with loads 10, 20, 30 and 40 and a package power of 65.5; the tests below derive
// their expected values from this, e.g. mean load (10+20+30+40)/4 = 25 and hottest core 62.
CoreTemp FourCores() {
    CoreTemp coreTemp;
    coreTemp.loads = {10, 20, 30, 40};
    coreTemp.temperatures = {50.0f, 62.0f, 55.0f, 48.0f};
    coreTemp.power = {65.5f};
    return coreTemp;
}

// The per-core values collapse to one temperature, the largest core temperature, and one usage,
// the mean of the loads; power passes through unchanged.
TEST(CoreTempBlock, HottestCoreMeanLoadAndPackagePower) {
    const auto bytes = BuildCoreTempBlock(FourCores());
    const auto readings = ParseCoreTempBlock(bytes.data(), bytes.size());
    ASSERT_TRUE(readings && readings->temperature && readings->power && readings->usage);
    EXPECT_EQ(readings->temperature->value, 62.0f);
    EXPECT_EQ(readings->usage->value, 25.0f);
    EXPECT_EQ(readings->power->value, 65.5f);
}

TEST(CoreTempBlock, ShownUnitsBecomeCelsius) {
    struct Case {
        bool fahrenheit;
        bool distance;
        float shown;  // for the hottest core
        float celsius;
    };
    // Each shown value comes to 62 °C: 143.6 °F gives (143.6 − 32) × 5/9 = 62; a distance of 38
    // gives 100 − 38 = 62; a distance of 68.4 Fahrenheit degrees is 68.4 × 5/9 = 38 Celsius
    // degrees, so again 62.
    const Case cases[] = {
        {true, false, 143.6f, 62.0f},  // Fahrenheit
        {false, true, 38.0f, 62.0f},   // 38 below TjMax 100
        {true, true, 68.4f, 62.0f},    // 68.4 Fahrenheit degrees below TjMax
    };
    for (const Case& c : cases) {
        CoreTemp coreTemp = FourCores();
        coreTemp.fahrenheit = c.fahrenheit;
        coreTemp.distanceToTjMax = c.distance;
        // The other cores read cooler in every unit.
        coreTemp.temperatures = {c.shown, c.distance ? c.shown + 10 : c.shown - 10};
        // Only two temperatures are written, so the core count is lowered to 2 to match them; in
        // distance mode the second core's larger value is the cooler one, so 62 means the smallest
        // distance was taken.
        coreTemp.coresPerCpu = 2;
        const auto bytes = BuildCoreTempBlock(coreTemp);
        const auto readings = ParseCoreTempBlock(bytes.data(), bytes.size());
        ASSERT_TRUE(readings && readings->temperature);
        // Streaming both flags shows which case failed.
        EXPECT_NEAR(readings->temperature->value, c.celsius, 0.01f) << c.fahrenheit << c.distance;
    }
}

// Power is dropped in two ways: the writer marks it unsupported, or the block is cut to the first
// layout's length, which has no power even though the bytes came from a full block.
TEST(CoreTempBlock, PowerOnlyWhereMeasuredAndInTheLayoutThatHasIt) {
    CoreTemp coreTemp = FourCores();
    coreTemp.powerSupported = false;
    auto bytes = BuildCoreTempBlock(coreTemp);
    auto readings = ParseCoreTempBlock(bytes.data(), bytes.size());
    ASSERT_TRUE(readings);
    EXPECT_FALSE(readings->power.has_value());

    bytes = BuildCoreTempBlock(FourCores());
    bytes.resize(2688);  // the first layout, before version 2
    readings = ParseCoreTempBlock(bytes.data(), bytes.size());
    ASSERT_TRUE(readings);
    EXPECT_TRUE(readings->temperature.has_value());
    EXPECT_FALSE(readings->power.has_value());
}

// Each case changes one field of the otherwise valid four-core block, and then the whole block
// must be refused, not just the bad value.
TEST(CoreTempBlock, TakesNothingFromAMalformedBlock) {
    struct Case {
        const char* what;
        std::function<void(CoreTemp&)> change;
    };
    const Case cases[] = {
        {"no cores", [](CoreTemp& c) { c.coresPerCpu = 0; }},
        {"no processors", [](CoreTemp& c) { c.cpus = 0; }},
        {"more cores than the arrays hold", [](CoreTemp& c) { c.coresPerCpu = 257; }},
        {"cores times processors wraps",
         [](CoreTemp& c) {
             // 0x80000000 cores times 2 processors is 2^32, which wraps to 0 in 32-bit arithmetic,
             // so a product check done in that width would see a tiny total.
             c.coresPerCpu = 0x8000'0000u;
             c.cpus = 2;
         }},
        {"more processors than the arrays hold",
         [](CoreTemp& c) {
             c.cpus = 129;
             c.coresPerCpu = 1;
         }},
        {"a load above 100", [](CoreTemp& c) { c.loads[1] = 101; }},
        {"a temperature that is no number", [](CoreTemp& c) { c.temperatures[2] = std::nanf(""); }},
        {"an endless temperature", [](CoreTemp& c) { c.temperatures[0] = std::numeric_limits<float>::infinity(); }},
        {"a negative power", [](CoreTemp& c) { c.power[0] = -5.0f; }},
    };
    for (const Case& c : cases) {
        CoreTemp coreTemp = FourCores();
        c.change(coreTemp);
        const auto bytes = BuildCoreTempBlock(coreTemp);
        EXPECT_FALSE(ParseCoreTempBlock(bytes.data(), bytes.size()).has_value()) << c.what;
    }
    const auto bytes = BuildCoreTempBlock(FourCores());
    // 2687 is one byte short of the 2688-byte first layout, so a length check that is off by one
    // is caught.
    EXPECT_FALSE(ParseCoreTempBlock(bytes.data(), 2687).has_value()) << "shorter than the first layout";
}

}  // namespace
