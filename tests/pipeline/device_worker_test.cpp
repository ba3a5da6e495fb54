/*
 * Drives DeviceWorker against a fake display and a shared sensor block, either one step at a time
 * or on its own thread, and checks what reaches the display, the window and the log. Each Step
 * runs one queued command if there is one; otherwise it runs a tick that reads the sensor block
 * and sends a report to the listed displays. Command 1 scans for displays and posts the count to
 * the window, and commands 3 to 8 go to the UpdateCommands handler when one is set. The fixture
 * writes sensor values through the server side of the block. HidDevice is a single process-wide
 * instance, so TearDown stops the thread and closes its handles before the fake displays are
 * reset.
 */
#include "pipeline/device_worker_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "core/manager.h"
#include "fake_display.h"
#include "log/program_log_win.h"
#include "log_file.h"
#include "pipeline/hid_device.h"
#include "temp_folder.h"
#include "wait_until.h"
#include "worker_fixture_win.h"

using Thermolyx::DeviceCountText;
using Thermolyx::DeviceWorker;
using Thermolyx::ReadSensorBlock;
using Thermolyx::UpdateCommands;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Stands in for the update handler: it records every command handed to it, in order, and reports a
// started installer only for the command set in handsOver, which tells the worker to end.
class RecordingUpdates : public UpdateCommands {
public:
    bool RunUpdateCommand(WorkerCommand command) override {
        commands.push_back(command);
        return command == handsOver;
    }
    // Atomic because the test thread reads the count while StopThread may be running it.
    void StopTransfers() override { ++stops; }
    // The command whose installer starts.
    WorkerCommand handsOver = 0;
    std::vector<WorkerCommand> commands;
    std::atomic<int> stops{0};
};

class DeviceWorkerTest : public testing::Test {
protected:
    // Every test starts with one display plugged in and a zeroed sensor block, so values published
    // by an earlier test cannot reach a tick.
    void SetUp() override {
        fake_display::Reset();
        ASSERT_TRUE(server.IsValid());
        std::memset(&server.Block(), 0, sizeof(SensorBlock));
        display = fake_display::Plug();
    }
    void TearDown() override {
        // The thread is stopped first so no tick sends while the shared HidDevice closes its
        // handles; without CloseAll the next test would start with this test's list still live.
        worker.StopThread();
        HidDevice::Instance().CloseAll();
        fake_display::Reset();
    }

    // Writes through the server's mapping; the worker sees these values at its next tick, through
    // its own view.
    void Publish(float power, float temperature, float usage) {
        server.Block().power = power;
        server.Block().temperature = temperature;
        server.Block().usage = usage;
    }

    // Copies the bytes of each report the fixture's display received, in send order.
    std::vector<std::vector<std::uint8_t>> Reports() {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const auto& report : fake_display::SentReports(display)) {
            bytes.push_back(report.bytes);
        }
        return bytes;
    }

    ServerSideBlock server;
    RecordingWindow window;
    TestWorker worker{window};
    int display = 0;
};

TEST_F(DeviceWorkerTest, StartUpCommandsRunBeforeTheFirstTick) {
    RecordingUpdates updates;
    worker.SetUpdateCommands(&updates);
    Publish(65.2f, 45.9f, 37.5f);
    worker.QueueCommand(5);
    worker.QueueCommand(1);
    worker.QueueCommand(6);

    // One command per step: 5 goes to the handler, and no tick runs while commands wait.
    worker.Step();
    EXPECT_EQ(updates.commands, std::vector<WorkerCommand>{5});
    EXPECT_TRUE(window.Events().empty());
    // Command 1 scans, finds the single display and maps the sensor view.
    worker.Step();
    EXPECT_EQ(window.Events(), std::vector<std::wstring>{L"Device:1"});
    EXPECT_NE(worker.SensorView(), nullptr);
    worker.Step();
    EXPECT_EQ(updates.commands, (std::vector<WorkerCommand>{5, 6}));
    EXPECT_TRUE(Reports().empty());

    worker.Step();  // the queue is empty: a tick
    EXPECT_EQ(window.Events(), (std::vector<std::wstring>{L"Device:1", L"tick"}));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], ExpectedWrite({7, 0, 4, 5, 0x00, 0, 6, 5}));
    // The overlay takes the same whole numbers as the report: 45.9 is cut to 45 and 65.2 to 65.
    EXPECT_EQ(Orvik::Manager::GetCPUTemp(), 45.0f);
    EXPECT_EQ(Orvik::Manager::GetCPUPower(), 65.0f);
}

// The program's start: the display gets a report before the update checks, which
// may wait long on the network, and the checks keep their order.
TEST_F(DeviceWorkerTest, CommandsForAfterTheNextTickWaitForItsReport) {
    RecordingUpdates updates;
    worker.SetUpdateCommands(&updates);
    Publish(65.2f, 45.9f, 37.5f);
    worker.QueueCommand(1);
    // 5 and 6 are held until the next tick has sent its report, then run in queue order.
    worker.QueueAfterNextTick(5);
    worker.QueueAfterNextTick(6);

    worker.Step();
    worker.Step();
    EXPECT_EQ(window.Events(), (std::vector<std::wstring>{L"Device:1", L"tick"}));
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_TRUE(updates.commands.empty());
    // The two held commands now run, one per step, before any further tick.
    worker.Step();
    worker.Step();
    EXPECT_EQ(updates.commands, (std::vector<WorkerCommand>{5, 6}));
    // The queue is empty again, so this step is a second tick with a second report.
    worker.Step();
    EXPECT_EQ(Reports().size(), 2u);
    worker.Step();
    EXPECT_EQ(updates.commands.size(), 2u);  // queued once, not after every tick
}

TEST_F(DeviceWorkerTest, TickFollowsTheChoicesOfTheMoment) {
    Publish(65.2f, 45.9f, 37.5f);
    worker.QueueCommand(1);
    worker.Step();
    // The choice is read at each tick, not fixed at the scan, so each of the two ticks below
    // follows the choice set just before it.
    worker.SetDisplayChoice({1, 1});
    worker.Step();
    worker.SetDisplayChoice({0, 1});
    worker.Step();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], ExpectedWrite({7, 1, 1, 3, 0x11, 0, 3, 7}));
    EXPECT_EQ(reports[1], ExpectedWrite({7, 0, 4, 5, 0x10, 0, 3, 7}));
    EXPECT_EQ(Orvik::Manager::GetCPUTemp(), 45.0f);
    // Under choice {0, 1} the power reading becomes the usage, 37.5, cut to 37.
    EXPECT_EQ(Orvik::Manager::GetCPUPower(), 37.0f);  // the overlay shows what the display shows
}

TEST_F(DeviceWorkerTest, UnknownAndUnhandledCommandsAreDropped) {
    Publish(10.0f, 20.0f, 30.0f);
    for (const WorkerCommand command : {2, 9, 0, -1, 3, 8}) {  // no update handler yet for 3 and 8
        worker.QueueCommand(command);
    }
    // Six steps for six commands: each step consumes one command, so no tick runs, and nothing is
    // scanned because command 1 was never queued.
    for (int i = 0; i < 6; ++i) {
        worker.Step();
    }
    EXPECT_TRUE(window.Events().empty());
    EXPECT_TRUE(Reports().empty());

    RecordingUpdates updates;
    worker.SetUpdateCommands(&updates);
    // With a handler set, 3 to 8 reach it in order, while 2 and 9 are still dropped.
    for (const WorkerCommand command : {2, 3, 4, 9, 5, 6, 7, 8}) {
        worker.QueueCommand(command);
    }
    for (int i = 0; i < 8; ++i) {
        worker.Step();
    }
    EXPECT_EQ(updates.commands, (std::vector<WorkerCommand>{3, 4, 5, 6, 7, 8}));
}

TEST_F(DeviceWorkerTest, StoppingTheWorkerCutsItsTransfersShort) {
    RecordingUpdates updates;
    worker.SetUpdateCommands(&updates);
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    // Stopping calls the handler's StopTransfers exactly once, and a second stop adds no call.
    EXPECT_TRUE(worker.StopThread());
    EXPECT_EQ(updates.stops, 1);
    EXPECT_TRUE(worker.StopThread()) << "a second stop has nothing to stop";
    EXPECT_EQ(updates.stops, 1);
}

// The firmware tool updates the display now: the worker ends with that step, and the
// display gets no report from then on.
TEST_F(DeviceWorkerTest, AStartedInstallerEndsTheWorkerBeforeAnotherReport) {
    RecordingUpdates updates;
    // Only command 8 reports a started installer; 7 returns false, as a failed install would.
    updates.handsOver = 8;
    worker.SetUpdateCommands(&updates);
    Publish(10.0f, 20.0f, 30.0f);
    worker.QueueCommand(1);
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    ASSERT_TRUE(WaitUntil([&] { return Reports().size() >= 1; }));
    worker.QueueCommand(7);  // an install that failed: the ticks go on
    ASSERT_TRUE(WaitUntil([&] { return updates.commands.size() == 1; }));
    const std::size_t afterFailedInstall = Reports().size();
    // A further report shows that the ticks resumed after the failed install.
    ASSERT_TRUE(WaitUntil([&] { return Reports().size() > afterFailedInstall; }));

    worker.QueueCommand(8);
    ASSERT_TRUE(WaitUntil([&] { return updates.commands.size() == 2; }));
    const std::size_t atHandOver = Reports().size();
    // doneEvent is signalled when the worker ends on its own after the hand-over.
    EXPECT_EQ(::WaitForSingleObject(worker.doneEvent.Get(), 3000), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the worker runs on";
    ::Sleep(1200);
    // After 1.2 s, longer than one tick interval, the display has still received no further
    // report.
    EXPECT_EQ(Reports().size(), atHandOver);
    EXPECT_TRUE(worker.StopThread());
}

TEST_F(DeviceWorkerTest, TickBeforeTheBlockIsMappedReadsAndSendsNothing) {
    Publish(10.0f, 20.0f, 30.0f);
    RecordingWindow otherWindow;
    TestWorker other{otherWindow};  // makes the display list live, and maps its own view
    other.QueueCommand(1);
    other.Step();
    ASSERT_NE(other.SensorView(), nullptr);
    // This worker never scanned, so its view is still null: its tick reads nothing, sends nothing
    // and posts no tick event, even though the shared list is live.
    worker.Step();
    EXPECT_EQ(worker.SensorView(), nullptr);
    EXPECT_TRUE(window.Events().empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DeviceWorkerTest, TickWithoutABlockStillKeepsItsSecond) {
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    ::Sleep(1500);
    // Ticks of a second each, not a 16 ms busy loop.
    EXPECT_LE(worker.steps, 3);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DeviceWorkerTest, PowerOf999WithholdsEverythingAndPollsQuickly) {
    // A power of exactly 999 holds back both the report and the tick event, and the worker polls
    // again after its short pause instead of the full tick interval.
    Publish(999.0f, 45.0f, 30.0f);
    worker.QueueCommand(1);
    worker.Step();
    worker.Step();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(window.Count(L"tick"), 0);

    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    ASSERT_TRUE(WaitUntil([&] { return worker.steps >= 15; }, 2000ms));  // about every 16 ms
    // ... and no faster: a step without its pause would spin a core.
    const int before = worker.steps;
    ::Sleep(480);
    // 480 ms at 16 ms a step is 30 steps; the limit of 40 leaves room for timer slack.
    EXPECT_LE(worker.steps - before, 40);
    EXPECT_TRUE(Reports().empty());

    // A value just under 999 is a normal reading, and the next tick sends it.
    Publish(998.9f, 45.0f, 30.0f);
    ASSERT_TRUE(WaitUntil([&] { return !Reports().empty(); }));
    EXPECT_EQ(Reports()[0], ExpectedWrite({7, 0, 4, 5, 0x00, 9, 9, 8}));
}

TEST_F(DeviceWorkerTest, QueuedCommandsRunBeforeTheNextTick) {
    Publish(10.0f, 20.0f, 30.0f);
    worker.QueueCommand(1);
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    ASSERT_TRUE(WaitUntil([&] { return window.Count(L"tick") >= 1; }));
    // Queued during a tick's wait: all three scans run before the next tick.
    worker.QueueCommand(1);
    worker.QueueCommand(1);
    worker.QueueCommand(1);
    // Four scans and two ticks in all; the order checked below shows that no tick slipped in
    // between the queued scans.
    ASSERT_TRUE(WaitUntil([&] { return window.Count(L"Device:1") >= 4 && window.Count(L"tick") >= 2; }));
    ASSERT_TRUE(worker.StopThread());

    const auto events = window.Events();
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[0], L"Device:1");
    EXPECT_EQ(events[1], L"tick");
    EXPECT_EQ(events[2], L"Device:1");
    EXPECT_EQ(events[3], L"Device:1");
    EXPECT_EQ(events[4], L"Device:1");
    EXPECT_EQ(events[5], L"tick");
}

TEST_F(DeviceWorkerTest, TicksComeAboutASecondApartAndStopIsPrompt) {
    Publish(10.0f, 20.0f, 30.0f);
    worker.QueueCommand(1);
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    ASSERT_TRUE(WaitUntil([&] { return Reports().size() >= 1; }));
    const auto first = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return Reports().size() >= 3; }));
    const auto elapsed = Clock::now() - first;
    // Three reports span two tick intervals, so the gap is about two seconds.
    EXPECT_GT(elapsed, 1900ms);
    EXPECT_LT(elapsed, 3500ms);

    const auto asked = Clock::now();
    EXPECT_TRUE(worker.StopThread());
    // Stopping interrupts the pause between ticks rather than waiting up to a second for it to
    // end.
    EXPECT_LT(Clock::now() - asked, 500ms);
}

TEST_F(DeviceWorkerTest, ScanFollowsPlugAndUnplug) {
    TempFolder logFolder;
    // Logging starts before the first scan, so the scan's line lands in the file.
    Thermolyx::StartProgramLog(logFolder.Wide());
    const int second = fake_display::Plug();
    Publish(10.0f, 20.0f, 30.0f);
    worker.QueueCommand(1);
    worker.Step();
    worker.Step();
    EXPECT_EQ(fake_display::SentReports(second).size(), 1u);

    // After each unplug, a fresh scan reports the new count; the last step, with an empty queue,
    // ticks with no display listed.
    fake_display::Unplug(display);
    worker.QueueCommand(1);
    worker.Step();
    fake_display::Unplug(second);
    worker.QueueCommand(1);
    worker.Step();
    worker.Step();
    EXPECT_EQ(window.Events(), (std::vector<std::wstring>{L"Device:2", L"tick", L"Device:1", L"Device:0", L"tick"}));
    EXPECT_EQ(fake_display::SentReports(second).size(), 1u);
    // The rescans closed every handle of the unplugged displays.
    EXPECT_EQ(fake_display::OpenHandles(), 0);

    // Every scan is logged with what it found; the ticks between them are not.
    const std::string firstPath = fake_display::VendorCollectionPath(display);
    const std::string secondPath = fake_display::VendorCollectionPath(second);
    EXPECT_EQ(
        LogTexts(logFolder.Path() / "Thermolyx.log"),
        (std::vector<std::string>{"device scan: 2 displays: " + firstPath + ", " + secondPath, "sensor block mapped",
                                  "device scan: 1 display: " + secondPath, "device scan: 0 displays"}));
}

// A display that came back under a new handle without any notice: the old handle
// fails every send until a scan picks up the new one.
TEST_F(DeviceWorkerTest, ThreeTicksWithoutADisplayTakingTheReportBringAScan) {
    Publish(10.0f, 20.0f, 30.0f);
    worker.QueueCommand(1);
    // The first scan runs before logging starts, so the log holds only lines from the failed ticks
    // on.
    worker.Step();
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    // The display returns under a new id and path, while the worker still holds the old handle.
    fake_display::Unplug(display);
    const int returned = fake_display::Plug();
    for (int i = 0; i < 3; ++i) {
        worker.Step();
    }
    EXPECT_EQ(window.Events(), (std::vector<std::wstring>{L"Device:1", L"tick", L"tick", L"tick"}));
    worker.Step();  // the scan the third failed tick queued
    worker.Step();
    EXPECT_EQ(window.Count(L"Device:1"), 2);
    // The returned display receives the tick that follows the rescan.
    EXPECT_EQ(fake_display::SentReports(returned).size(), 1u);
    EXPECT_EQ(LogTexts(logFolder.Path() / "Thermolyx.log"),
              (std::vector<std::string>{"no display took the last 3 reports: device scan queued",
                                        "device scan: 1 display: " + fake_display::VendorCollectionPath(returned)}));
}

// Such a display brings a scan every few seconds for as long as it stays plugged in;
// the log says so once, and again only when something changes.
TEST_F(DeviceWorkerTest, ADisplayThatRefusesEveryReportIsLoggedOnceNotAtEachRescan) {
    Publish(10.0f, 20.0f, 30.0f);
    worker.QueueCommand(1);
    worker.Step();
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    fake_display::SetSendFails(display, true);
    constexpr int kRescans = 10;
    // Each cycle is kFailedTicksBeforeScan failed ticks followed by the scan they queued, so the
    // ten cycles end on the tenth rescan.
    for (int i = 0; i < kRescans * (Thermolyx::StaleDisplayWatch::kFailedTicksBeforeScan + 1); ++i) {
        worker.Step();
    }
    ASSERT_EQ(window.Count(L"Device:1"), 1 + kRescans);
    const std::string path = fake_display::VendorCollectionPath(display);
    const std::vector<std::string> streak{"no display took the last 3 reports: device scan queued",
                                          "device scan: 1 display: " + path};
    // Ten rescans, yet the log holds only the first streak's two lines.
    EXPECT_EQ(LogTexts(logFolder.Path() / "Thermolyx.log"), streak);

    fake_display::SetSendFails(display, false);
    // With sends working again, a tick delivers, and the log gains one line that counts the ten
    // scans.
    worker.Step();
    worker.Step();
    std::vector<std::string> over = streak;
    over.push_back("a display took the report again after 10 device scans for unanswered reports");
    EXPECT_EQ(LogTexts(logFolder.Path() / "Thermolyx.log"), over);
}

// Without the line a display that cannot be opened shows only as "0 displays".
TEST_F(DeviceWorkerTest, AScanLogsWhyADisplayCouldNotBeOpened) {
    HidDevice::Instance().TakeFailures();  // left by another test
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    fake_display::SetOpenFails(display, true);
    worker.QueueCommand(1);
    worker.Step();
    const std::vector<std::string> lines = LogTexts(logFolder.Path() / "Thermolyx.log");
    ASSERT_GE(lines.size(), 2u);
    // The count comes first, then the refused display's path with the library's reason and error
    // code.
    EXPECT_EQ(lines[0], "device scan: 0 displays");
    EXPECT_EQ(lines[1], "display not opened: " + fake_display::VendorCollectionPath(display) +
                            ": open_device: (0x00000005) Access is denied.");
}

TEST_F(DeviceWorkerTest, FailedTicksWithoutDisplaysOrWithOneWorkingDisplayBringNoScan) {
    Publish(10.0f, 20.0f, 30.0f);
    const int second = fake_display::Plug();
    worker.QueueCommand(1);
    worker.Step();
    fake_display::SetSendFails(display, true);
    // Four ticks with one display failing: the other display still takes each report, so no scan
    // is queued.
    for (int i = 0; i < 4; ++i) {
        worker.Step();
    }
    EXPECT_EQ(fake_display::SentReports(second).size(), 4u);

    fake_display::Unplug(display);
    fake_display::Unplug(second);
    worker.QueueCommand(1);
    // One scan that finds nothing, then four ticks with no display; an empty list never counts as
    // unanswered reports.
    for (int i = 0; i < 5; ++i) {
        worker.Step();
    }
    EXPECT_EQ(window.Events(), (std::vector<std::wstring>{L"Device:2", L"tick", L"tick", L"tick", L"tick", L"Device:0",
                                                          L"tick", L"tick", L"tick", L"tick"}));
}

// The UI thread reads the view without a lock: a rescan must never move it.
TEST_F(DeviceWorkerTest, LaterScansKeepTheFirstSensorView) {
    worker.QueueCommand(1);
    worker.Step();
    // Kept as a raw pointer, the way the UI thread holds it.
    const SensorBlock* view = worker.SensorView();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i) {
        worker.QueueCommand(1);
        worker.Step();
        EXPECT_EQ(worker.SensorView(), view);
    }
    // The kept view still reads the live block: a later publish shows through it.
    Publish(12.0f, 34.0f, 56.0f);
    EXPECT_EQ(ReadSensorBlock(*view).usage, 56.0f);
}

TEST(DeviceCountText, FormatsTheCount) {
    EXPECT_EQ(DeviceCountText(0), L"Device:0");
    EXPECT_EQ(DeviceCountText(1), L"Device:1");
    EXPECT_EQ(DeviceCountText(12), L"Device:12");
    // A negative count is shown as 0.
    EXPECT_EQ(DeviceCountText(-1), L"Device:0");
}

}  // namespace
