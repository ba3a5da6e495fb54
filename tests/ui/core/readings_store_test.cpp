#include <gtest/gtest.h>

#include <array>

#include "core/manager.h"

namespace {

using Orvik::Manager;

// The store as the process found it, read while the test program's statics are made:
// Orvik.dll is loaded and initialised by then, and no test has run yet, in whatever
// order the tests run.
const std::array<float, 3> kStoreAtStart{Manager::GetCPUTemp(), Manager::GetCPUPower(), Manager::GetCPUUsage()};

// Puts back what the test changed, so that the paint tests that follow in a shuffled
// order find the store as they would in a fresh process.
class ReadingsStore : public ::testing::Test {
protected:
    void TearDown() override {
        Manager::SetCPUTemp(saved_[0]);
        Manager::SetCPUPower(saved_[1]);
        Manager::SetCPUUsage(saved_[2]);
    }

private:
    const std::array<float, 3> saved_{Manager::GetCPUTemp(), Manager::GetCPUPower(), Manager::GetCPUUsage()};
};

TEST_F(ReadingsStore, StartsAtZero) {
    EXPECT_EQ(kStoreAtStart[0], 0.0f);
    EXPECT_EQ(kStoreAtStart[1], 0.0f);
    EXPECT_EQ(kStoreAtStart[2], 0.0f);
}

// Reached through Orvik.dll's import library, as the program reaches it.
TEST_F(ReadingsStore, KeepsTheLastValueOfEach) {
    Manager::SetCPUTemp(1.0f);
    Manager::SetCPUPower(2.0f);
    Manager::SetCPUUsage(3.0f);

    Manager::SetCPUTemp(45.0f);
    Manager::SetCPUTemp(46.0f);
    Manager::SetCPUUsage(12.5f);
    EXPECT_EQ(Manager::GetCPUTemp(), 46.0f);
    EXPECT_EQ(Manager::GetCPUPower(), 2.0f);
    EXPECT_EQ(Manager::GetCPUUsage(), 12.5f);
    // The exported members are the stored values.
    EXPECT_EQ(Manager::m_cpu_temp, 46.0f);

    Manager::SetCPUPower(-3.0f);
    EXPECT_EQ(Manager::GetCPUPower(), -3.0f);
    EXPECT_EQ(Manager::GetCPUTemp(), 46.0f);
    EXPECT_EQ(Manager::GetCPUUsage(), 12.5f);
}

}  // namespace
