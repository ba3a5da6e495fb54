/*
 * Exercises the HidDevice instance against fake displays. A scan rebuilds the list of opened
 * vendor collections, WriteAll sends one report to each listed display, and ReadFirmwareVersion
 * asks the first listed display and reads back its feature report. Nothing is written or read
 * until a scan makes the list live, and CloseAll makes it not live again. Open failures are
 * gathered during a scan and drained by TakeFailures, and a display that never answers a version
 * read is dropped from the list until the next scan. The instance is shared by the whole process,
 * so the fixture closes everything and drains old failures around each test.
 */
#include "pipeline/hid_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fake_display.h"
#include "wait_until.h"

namespace {

using Thermolyx::kVersionExchangeDeadline;

using Clock = std::chrono::steady_clock;

// A report with a known head and its last byte, index 63, set to a nonzero value, so a lost final
// byte shows up.
DisplayReport SampleReport() {
    DisplayReport report{};
    report[0] = 7;
    report[1] = 0;
    report[2] = 4;
    report[3] = 5;
    report[63] = 0x5A;  // the last byte must travel too
    return report;
}

class HidDeviceTest : public testing::Test {
protected:
    // hid is the process-wide instance: a live list or failures left by another test would change
    // what these tests see.
    void SetUp() override {
        fake_display::Reset();
        hid.CloseAll();
        hid.TakeFailures();  // left by an earlier test
    }
    void TearDown() override {
        hid.CloseAll();
        fake_display::Reset();
    }

    void Scan() { hid.ScanForDisplays(); }

    HidDevice& hid = HidDevice::Instance();
};

TEST_F(HidDeviceTest, NothingIsWrittenWhileTheListIsNotLive) {
    const int display = fake_display::Plug();
    const DisplayReport report = SampleReport();
    // No scan has run yet, so writes and version reads fail and touch no display.
    EXPECT_FALSE(hid.WriteAll(report.data()));
    std::int32_t version = -1;
    EXPECT_FALSE(hid.ReadFirmwareVersion(version));
    EXPECT_EQ(version, -1);
    EXPECT_TRUE(fake_display::SentReports(display).empty());
}

TEST_F(HidDeviceTest, NoDisplayGivesALiveEmptyList) {
    Scan();
    // A scan that finds nothing still makes the list live, so a write succeeds with no one to send
    // to.
    EXPECT_EQ(hid.enabled, 1);
    EXPECT_EQ(hid.DeviceCount(), 0);
    const DisplayReport report = SampleReport();
    EXPECT_TRUE(hid.WriteAll(report.data()));
    std::int32_t version = -1;
    EXPECT_FALSE(hid.ReadFirmwareVersion(version));
}

TEST_F(HidDeviceTest, EveryDisplayGetsEveryReportAs65Bytes) {
    const int first = fake_display::Plug();
    const int second = fake_display::Plug();
    Scan();
    ASSERT_EQ(hid.DeviceCount(), 2);

    const DisplayReport report = SampleReport();
    ASSERT_TRUE(hid.WriteAll(report.data()));
    ASSERT_TRUE(hid.WriteAll(report.data()));
    for (const int display : {first, second}) {
        const auto sent = fake_display::SentReports(display);
        ASSERT_EQ(sent.size(), 2u);
        for (const auto& one : sent) {
            // Each send is the report's bytes followed by a zero as the 65th byte.
            ASSERT_EQ(one.bytes.size(), 65u);
            EXPECT_TRUE(std::equal(report.begin(), report.end(), one.bytes.begin()));
            EXPECT_EQ(one.bytes[64], 0);
        }
    }
}

TEST_F(HidDeviceTest, OtherCollectionsAndOtherDevicesAreNotKept) {
    // Each second collection differs from the vendor one (0xFF01, 1) in page, usage or both.
    const struct {
        std::uint16_t usagePage;
        std::uint16_t usage;
    } collections[] = {{0x0001, 0x0006}, {0xFF01, 0x0002}, {0xFF00, 0x0001}};
    for (const auto& collection : collections) {
        fake_display::Reset();
        const int display = fake_display::Plug(
            {.secondCollection = true, .secondUsagePage = collection.usagePage, .secondUsage = collection.usage});
        // Same kind of display but another vendor and product id; it is never listed.
        const int stranger = fake_display::Plug({.vendorId = 0x1A2C, .productId = 0x4985});
        Scan();
        EXPECT_EQ(hid.DeviceCount(), 1) << std::hex << collection.usagePage << " " << collection.usage;
        // The second collection was opened for the look and closed again.
        EXPECT_EQ(fake_display::OpenHandles(), 1);

        const DisplayReport report = SampleReport();
        hid.WriteAll(report.data());
        EXPECT_EQ(fake_display::SentReports(display).size(), 1u);
        EXPECT_TRUE(fake_display::SentToSecondCollection(display).empty());
        EXPECT_TRUE(fake_display::SentReports(stranger).empty());
    }
}

TEST_F(HidDeviceTest, WithoutFiltersNothingIsOpened) {
    fake_display::Plug();
    // With no filters, OpenAll matches no device, not even the plugged display.
    hid.ClearFilters();
    hid.OpenAll();
    hid.enabled = 1;
    EXPECT_EQ(hid.DeviceCount(), 0);
    EXPECT_EQ(fake_display::OpenHandles(), 0);
}

TEST_F(HidDeviceTest, EachScanRebuildsTheListFromScratch) {
    const int first = fake_display::Plug();
    const int second = fake_display::Plug();
    Scan();
    // A second scan replaces the list rather than adding to it: there are still two handles, and
    // the paths stay in plug order.
    Scan();
    EXPECT_EQ(hid.DeviceCount(), 2);
    EXPECT_EQ(fake_display::OpenHandles(), 2);
    EXPECT_EQ(hid.DevicePaths(), (std::vector<std::string>{fake_display::VendorCollectionPath(first),
                                                           fake_display::VendorCollectionPath(second)}));

    fake_display::Unplug(first);
    Scan();
    EXPECT_EQ(hid.DeviceCount(), 1);
    EXPECT_EQ(fake_display::OpenHandles(), 1);
    EXPECT_EQ(hid.DevicePaths(), std::vector<std::string>{fake_display::VendorCollectionPath(second)});
    const DisplayReport report = SampleReport();
    hid.WriteAll(report.data());
    EXPECT_EQ(fake_display::SentReports(second).size(), 1u);
    EXPECT_TRUE(fake_display::SentReports(first).empty());

    // CloseAll empties the list, closes every handle and marks the list not live.
    hid.CloseAll();
    EXPECT_EQ(hid.enabled, 0);
    EXPECT_EQ(hid.DeviceCount(), 0);
    EXPECT_EQ(fake_display::OpenHandles(), 0);
    EXPECT_TRUE(hid.DevicePaths().empty());
}

TEST_F(HidDeviceTest, FailuresOfOneDisplayDoNotStopTheOthers) {
    const int unopenable = fake_display::Plug();
    const int failing = fake_display::Plug();
    // A failing product string does not stop this display from being listed, while the unopenable
    // one is left out, so two are listed.
    const int healthy = fake_display::Plug({.productStringFails = true});
    fake_display::SetOpenFails(unopenable, true);
    Scan();
    ASSERT_EQ(hid.DeviceCount(), 2);

    fake_display::SetSendFails(failing, true);
    const DisplayReport report = SampleReport();
    // One display's failed send neither makes WriteAll fail nor stops the others.
    EXPECT_TRUE(hid.WriteAll(report.data()));
    EXPECT_EQ(fake_display::SentReports(healthy).size(), 1u);

    // An unplugged display stays listed, and fails quietly, until the next scan.
    fake_display::Unplug(healthy);
    EXPECT_TRUE(hid.WriteAll(report.data()));
    EXPECT_EQ(hid.DeviceCount(), 2);
}

// Without a line, a display that cannot be opened shows only as one display fewer.
TEST_F(HidDeviceTest, ADisplayThatCannotBeOpenedIsNamedWithTheLibrarysReasonOnce) {
    const int refusing = fake_display::Plug({.secondCollection = true});
    fake_display::Plug();
    fake_display::SetOpenFails(refusing, true);
    Scan();
    // Only the vendor collection's refusal is recorded; the second collection's refusal is not.
    EXPECT_EQ(hid.DeviceCount(), 1);
    // Its second collection is no display: its refusal is nobody's concern.
    EXPECT_EQ(hid.TakeFailures(),
              std::vector<std::string>{"display not opened: " + fake_display::VendorCollectionPath(refusing) +
                                       ": open_device: (0x00000005) Access is denied."});
    // TakeFailures drains the list: a second call returns nothing.
    EXPECT_TRUE(hid.TakeFailures().empty());

    fake_display::SetOpenFails(refusing, false);
    Scan();
    EXPECT_EQ(hid.DeviceCount(), 2);
    EXPECT_TRUE(hid.TakeFailures().empty());
}

TEST_F(HidDeviceTest, WriteTellsHowManyListedDisplaysTookTheReport) {
    const DisplayReport report = SampleReport();
    Thermolyx::WriteOutcome outcome{-1, -1};
    EXPECT_FALSE(hid.WriteAll(report.data(), &outcome));
    // Before a scan, nothing is written into the outcome.
    EXPECT_EQ(outcome.listed, -1);  // nothing was tried, nothing is told

    Scan();
    ASSERT_TRUE(hid.WriteAll(report.data(), &outcome));
    EXPECT_EQ(outcome.listed, 0);
    EXPECT_EQ(outcome.delivered, 0);

    const int first = fake_display::Plug();
    const int second = fake_display::Plug();
    Scan();
    ASSERT_TRUE(hid.WriteAll(report.data(), &outcome));
    EXPECT_EQ(outcome.listed, 2);
    EXPECT_EQ(outcome.delivered, 2);

    fake_display::SetSendFails(first, true);
    ASSERT_TRUE(hid.WriteAll(report.data(), &outcome));
    // A failed send lowers delivered but not listed.
    EXPECT_EQ(outcome.delivered, 1);
    fake_display::Unplug(second);
    ASSERT_TRUE(hid.WriteAll(report.data(), &outcome));
    // An unplugged display stays listed until the next scan, but takes nothing.
    EXPECT_EQ(outcome.listed, 2);
    EXPECT_EQ(outcome.delivered, 0);
}

TEST_F(HidDeviceTest, PathThatDoesNotFitItsFieldIsSkipped) {
    // A path of 1023 characters fits its field and one of 1024 does not; the longer display is
    // skipped, not cut short.
    const int longPath = fake_display::Plug({.pathOverride = std::string(1024, 'p')});
    const int fitting = fake_display::Plug({.pathOverride = std::string(1023, 'q')});
    Scan();
    EXPECT_EQ(hid.DeviceCount(), 1);
    const DisplayReport report = SampleReport();
    hid.WriteAll(report.data());
    EXPECT_TRUE(fake_display::SentReports(longPath).empty());
    EXPECT_EQ(fake_display::SentReports(fitting).size(), 1u);
}

TEST_F(HidDeviceTest, FirmwareVersionComesFromTheFirstDisplay) {
    const int first = fake_display::Plug();
    const int second = fake_display::Plug();
    fake_display::SetVersion(first, 0x01, 0x05);
    fake_display::SetVersion(second, 0x02, 0x00);
    Scan();

    std::int32_t version = 0;
    const auto started = Clock::now();
    ASSERT_TRUE(hid.ReadFirmwareVersion(version));
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(30));  // two pauses of 16 ms at least
    // The two bytes 0x01 and 0x05 combine, high then low, into 0x0105.
    EXPECT_EQ(version, 0x0105);

    // The request is 64 bytes: report 7, code 0xFD, zeros.
    const auto sent = fake_display::SentReports(first);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].bytes.size(), 64u);
    EXPECT_EQ(sent[0].bytes[0], 0x07);
    EXPECT_EQ(sent[0].bytes[1], 0xFD);
    EXPECT_EQ(std::count(sent[0].bytes.begin() + 2, sent[0].bytes.end(), 0), 62);
    EXPECT_EQ(fake_display::FeatureReads(first), 1);
    // The second display is never asked.
    EXPECT_TRUE(fake_display::SentReports(second).empty());
}

// A display that does not answer must not look like one with firmware 0xFD00, the
// request's own bytes: that would prompt for a firmware update at every start.
TEST_F(HidDeviceTest, OnlyAWholeAnswerNamingReport7Counts) {
    // Each case sets how the fake answers, with staleAnswers being answers that name report 0x06
    // before the real one, and states whether a version must come back and how many feature reads
    // it takes; five stale answers still cost only two reads.
    const struct {
        const char* what;
        int staleAnswers;
        bool readFails;
        int answerLength;
        bool answered;
        int reads;
    } cases[] = {
        {"answers at once", 0, false, -1, true, 1},
        {"first answer stale", 1, false, -1, true, 2},
        {"both answers stale", 5, false, -1, false, 2},
        {"reads fail", 0, true, -1, false, 2},
        {"answer too short for the version", 0, false, 2, false, 2},
        {"answer just long enough", 0, false, 3, true, 1},
    };
    for (const auto& c : cases) {
        fake_display::Reset();
        const int display = fake_display::Plug();
        fake_display::SetVersion(display, 0x01, 0x05);
        fake_display::SetStaleAnswers(display, c.staleAnswers, 0x06);
        fake_display::SetReadFails(display, c.readFails);
        fake_display::SetAnswerLength(display, c.answerLength);
        Scan();
        std::int32_t version = -1;
        EXPECT_EQ(hid.ReadFirmwareVersion(version), c.answered) << c.what;
        // A failed read leaves version at its starting value of -1.
        EXPECT_EQ(version, c.answered ? 0x0105 : -1) << c.what;
        EXPECT_EQ(fake_display::FeatureReads(display), c.reads) << c.what;  // never a third read
    }
}

// hidapi's Windows backend waits without a limit for a feature report.
TEST_F(HidDeviceTest, DisplayThatNeverAnswersIsLeftOutUntilTheNextScan) {
    const int silent = fake_display::Plug();
    const int other = fake_display::Plug();
    fake_display::SetVersion(other, 0x02, 0x01);
    fake_display::SetReadHangs(silent, true);
    Scan();
    ASSERT_EQ(hid.DeviceCount(), 2);

    std::int32_t version = -1;
    const auto started = Clock::now();
    // The read gives up at kVersionExchangeDeadline instead of waiting on hidapi, and drops the
    // silent display from the list.
    EXPECT_FALSE(hid.ReadFirmwareVersion(version));
    const auto waited = Clock::now() - started;
    EXPECT_GE(waited, kVersionExchangeDeadline);
    EXPECT_LT(waited, kVersionExchangeDeadline + std::chrono::milliseconds(1500));
    EXPECT_EQ(version, -1);
    EXPECT_EQ(hid.DeviceCount(), 1);

    // The rest of the list works on; the silent display's handle stays open while
    // hidapi still waits on it.
    const DisplayReport report = SampleReport();
    EXPECT_TRUE(hid.WriteAll(report.data()));
    EXPECT_EQ(fake_display::SentReports(silent).size(), 1u);  // only the version request
    EXPECT_EQ(fake_display::SentReports(other).size(), 1u);
    ASSERT_TRUE(hid.ReadFirmwareVersion(version));
    EXPECT_EQ(version, 0x0201);
    // The silent display's handle is still open, alongside the other display's.
    EXPECT_EQ(fake_display::OpenHandles(), 2);

    // When hidapi gives up at last, the helper closes the handle it kept.
    fake_display::SetReadHangs(silent, false);
    EXPECT_TRUE(WaitUntil([] { return fake_display::OpenHandles() == 1; }));

    fake_display::SetVersion(silent, 0x01, 0x07);
    // A scan lists the silent display again, which now answers.
    Scan();
    EXPECT_EQ(hid.DeviceCount(), 2);
    ASSERT_TRUE(hid.ReadFirmwareVersion(version));
    EXPECT_EQ(version, 0x0107);
}

TEST_F(HidDeviceTest, FailedVersionRequestLeavesTheVersionAlone) {
    const int display = fake_display::Plug();
    Scan();
    fake_display::SetSendFails(display, true);
    std::int32_t version = 42;
    // A failed request stops before any feature read and leaves the caller's 42 untouched.
    EXPECT_FALSE(hid.ReadFirmwareVersion(version));
    EXPECT_EQ(version, 42);
    EXPECT_EQ(fake_display::FeatureReads(display), 0);
}

}  // namespace
