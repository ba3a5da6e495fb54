/*
 * Runs the Windows display emulator link against the program's HidDevice. Displays plugged at
 * start are found by a scan, and each report written to them becomes a time-stamped line in the
 * report file. A control file written during a test plugs and unplugs displays. A hidden window
 * gets the same WM_DEVICECHANGE broadcasts and passes them to the program's handler, which queues
 * worker scans. The fixture resets the fake display and closes every HID device before and after
 * each test, so counts and ids start fresh.
 */
#include "emulated_display_link_win.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "fake_display.h"
#include "pipeline/device_notifications_win.h"
#include "pipeline/hid_device.h"
#include "temp_folder.h"
#include "wait_until.h"
#include "worker_fixture_win.h"

namespace {

using fake_display::EmulatedDisplayLink;
using fake_display::LinkSettings;

constexpr char kCelsiusPower[] = "45 °C | 65 W";

struct ReportLine {
    int display = 0;
    std::string shown;
    bool operator==(const ReportLine&) const = default;
};

// The report file's lines, each checked for its time stamp.
std::vector<ReportLine> ReportLines(const std::filesystem::path& file) {
    // A line must start with a date, a time with milliseconds and "display N: "; the rest is the
    // shown text.
    static const std::regex line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} display (\d+): (.*)$)");
    std::ifstream in(file, std::ios::binary);
    std::vector<ReportLine> lines;
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(text, match, line)) << text;
        // A line that misses the pattern still adds a default entry, so the comparison fails on it
        // and the count stays right.
        lines.push_back(match.empty() ? ReportLine{} : ReportLine{std::stoi(match[1].str()), match[2].str()});
    }
    return lines;
}

// The display ids in a path that the emulator generated ("...&col01#<id>&0&...").
int DisplayOfPath(const std::string& path) {
    static const std::regex id(R"(#(\d+)&0&)");
    std::smatch match;
    // A path without the "#<digits>&0&" part gives 0.
    return std::regex_search(path, match, id) ? std::stoi(match[1].str()) : 0;
}

class EmulatedDisplayLinkTest : public testing::Test {
protected:
    void SetUp() override {
        fake_display::Reset();
        // HidDevice is a single shared instance, so handles left open by an earlier test would
        // change the device count here.
        HidDevice::Instance().CloseAll();
    }
    void TearDown() override {
        HidDevice::Instance().CloseAll();
        fake_display::Reset();
    }

    LinkSettings Settings(int displaysAtStart) const {
        LinkSettings settings;
        settings.displaysAtStart = displaysAtStart;
        // The report file lives in the test's own temporary folder, so each test starts with no
        // lines unless it writes some itself.
        settings.reportFile = folder.Path() / "reports.txt";
        return settings;
    }

    // One tick's report for 65.2 W, 45.9 °C and 37.5 % under `choice` to every open display.
    static void Send(Thermolyx::DisplayChoice choice) {
        const auto frame = Thermolyx::ComposeDisplayFrame({65.2f, 45.9f, 37.5f}, choice);
        // WriteAll sends the one report to every open display, so each Send adds one line per
        // display while the link's observer is set.
        HidDevice::Instance().WriteAll(frame->report.data());
    }

    TempFolder folder;
};

TEST_F(EmulatedDisplayLinkTest, PlugsItsDisplaysAndWritesEachReportAsShown) {
    std::vector<int> displays;
    {
        // Both displays are plugged before the scan and no window is told of them, as with
        // displays present at program start.
        EmulatedDisplayLink link(Settings(2));
        HidDevice& hid = HidDevice::Instance();
        hid.ScanForDisplays();
        ASSERT_EQ(hid.DeviceCount(), 2);
        for (const std::string& path : hid.DevicePaths()) {
            // Ids are kept in the order HidDevice lists them, because the expected lines assume
            // the writes follow that order.
            displays.push_back(DisplayOfPath(path));
        }
        Send({0, 0});
        Send({1, 1});
        std::int32_t version = -1;
        // The version request is written to one display only, so it appears once, for displays[0],
        // as its own line.
        EXPECT_TRUE(hid.ReadFirmwareVersion(version));
    }
    // Gone with the link: nothing more is written.
    Send({0, 1});

    // The {0, 0} send gives 45 °C | 65 W and the {1, 1} send gives 113 °F | 37 % on both displays.
    // The send after the link is gone adds nothing.
    EXPECT_EQ(ReportLines(folder.Path() / "reports.txt"),
              (std::vector<ReportLine>{{displays[0], kCelsiusPower},
                                       {displays[1], kCelsiusPower},
                                       {displays[0], "113 °F | 37 %"},
                                       {displays[1], "113 °F | 37 %"},
                                       {displays[0], "firmware version request"}}));
}

TEST_F(EmulatedDisplayLinkTest, ReportsOfAnEarlierRunStayInTheFile) {
    {
        std::ofstream earlier(folder.Path() / "reports.txt", std::ios::binary);
        // This stream closes at the end of its block, before the link opens the file for
        // appending.
        earlier << "2026-01-01 00:00:00.000 display 9: 1 °C | 1 W\n";
    }
    EmulatedDisplayLink link(Settings(1));
    HidDevice::Instance().ScanForDisplays();
    Send({0, 0});
    const std::vector<ReportLine> lines = ReportLines(folder.Path() / "reports.txt");
    // The earlier line stays first because the link opens the report file in append mode.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (ReportLine{9, "1 °C | 1 W"}));
    EXPECT_EQ(lines[1].shown, kCelsiusPower);
}

// A window as the main window has it: device changes go to the program's handler,
// which queues scans on the worker.
class NotifiedWindow {
public:
    explicit NotifiedWindow(Thermolyx::DeviceWorker& worker) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"EmulatedDisplayLinkTestWindow";
        ::RegisterClassW(&windowClass);
        // A top-level popup with no parent is one of the process's windows that the link
        // enumerates when it sends device broadcasts.
        window_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        worker_ = &worker;
    }
    ~NotifiedWindow() { ::DestroyWindow(window_); }

    // Handles what arrives until `count` notifications have come, or `timeout` passes.
    bool PumpUntilNotified(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return WaitUntil(
            [&] {
                MSG message;
                // The link sends from its own thread, and its messages are handled only while this
                // thread peeks. Without the pump, each send waits out the link's timeout and the
                // window misses it.
                while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                    ::DispatchMessageW(&message);
                }
                return notifications.size() >= count;
            },
            timeout);
    }

    struct Notification {
        WPARAM event;
        std::wstring path;
    };
    std::vector<Notification> notifications;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<NotifiedWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // Other messages, and any arriving before the user data is set, go to the default
        // procedure.
        if (message != WM_DEVICECHANGE || self == nullptr) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        // lParam can be null for device-change events that carry no broadcast, and only
        // device-interface broadcasts carry a path to record.
        if (header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
            self->notifications.push_back(
                {wParam, reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header)->dbcc_name});
        }
        // The program's real handler runs on every recorded broadcast, so the scans it queues are
        // what the worker steps through below.
        return Thermolyx::HandleDeviceChange(wParam, lParam, *self->worker_);
    }

    HWND window_ = nullptr;
    Thermolyx::DeviceWorker* worker_ = nullptr;
};

TEST_F(EmulatedDisplayLinkTest, ControlFilePlugsAndUnplugsAndTheProgramFollows) {
    ServerSideBlock server;
    ASSERT_TRUE(server.IsValid());
    // The shared block's readings are the ones Send uses, so a worker tick writes 45 °C | 65 W.
    server.Block().power = 65.2f;
    server.Block().temperature = 45.9f;
    server.Block().usage = 37.5f;
    RecordingWindow worksWindow;
    TestWorker worker(worksWindow);
    NotifiedWindow window(worker);

    LinkSettings settings = Settings(1);
    settings.controlFile = folder.Path() / "displays.txt";
    EmulatedDisplayLink link(settings);
    worker.QueueCommand(1);
    // One queued command and one step bring the worker to a single found display, as the next
    // assertion checks.
    worker.Step();
    ASSERT_EQ(HidDevice::Instance().DeviceCount(), 1);
    const int first = DisplayOfPath(HidDevice::Instance().DevicePaths()[0]);

    // A second display arrives: its USB device first, then its vendor collection.
    { std::ofstream(settings.controlFile) << "2\n"; }
    // The link polls the control file every kPollMs and plugs one display, first broadcasting its
    // USB interface and then its vendor collection.
    ASSERT_TRUE(window.PumpUntilNotified(2));
    ASSERT_EQ(window.notifications.size(), 2u);
    EXPECT_EQ(window.notifications[0].event, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    EXPECT_NE(window.notifications[0].path.find(L"\\\\?\\USB#VID_1A2C&PID_4984#"), std::wstring::npos);
    EXPECT_EQ(window.notifications[1].event, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    const int second = DisplayOfPath(Base::EncodeUtf8(window.notifications[1].path));
    EXPECT_NE(second, first);
    EXPECT_EQ(Base::EncodeUtf8(window.notifications[1].path), fake_display::VendorCollectionPath(second));

    // The handler queued one scan for each; the interface test cannot open an
    // emulated path, so the vendor collection asks for no second one.
    worker.Step();
    worker.Step();
    worker.Step();
    // Both arrival scans report Device:2, and the closing tick is the only write, giving one line
    // per open display.
    EXPECT_EQ(worksWindow.Events(), (std::vector<std::wstring>{L"Device:1", L"Device:2", L"Device:2", L"tick"}));

    // Unplugged again, newest first, each interface told.
    { std::ofstream(settings.controlFile) << "0"; }
    // Four more removals come in: the second display's vendor collection and USB interface, then
    // the first display's, for six notifications in all.
    ASSERT_TRUE(window.PumpUntilNotified(6));
    std::vector<WPARAM> events;
    for (const auto& notification : window.notifications) {
        events.push_back(notification.event);
    }
    EXPECT_EQ(events,
              (std::vector<WPARAM>{DBT_DEVICEARRIVAL, DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE,
                                   DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEREMOVECOMPLETE}));
    // The third notification is the first removal and names the second display, which shows the
    // newest goes first.
    EXPECT_EQ(DisplayOfPath(Base::EncodeUtf8(window.notifications[2].path)), second);
    // Four steps work through the scans the four removal broadcasts queued, after which no display
    // is open.
    for (int i = 0; i < 4; ++i) {
        worker.Step();
    }
    EXPECT_EQ(HidDevice::Instance().DeviceCount(), 0);

    // What the control file holds that is no count changes nothing.
    { std::ofstream(settings.controlFile) << "two"; }
    // The text changed, so the link reads it again, but no count parses from it. Five poll periods
    // then pass without a seventh notification.
    EXPECT_FALSE(window.PumpUntilNotified(7, std::chrono::milliseconds(5 * EmulatedDisplayLink::kPollMs)));

    // The reports are the tick's one line per display. Nothing is written after the unplugging.
    EXPECT_EQ(ReportLines(folder.Path() / "reports.txt"),
              (std::vector<ReportLine>{{first, kCelsiusPower}, {second, kCelsiusPower}}));
}

// The link reads the control file only when its size or write time changed, or soon
// after a write: a second write as quick as the file system's clock keeps both.
TEST_F(EmulatedDisplayLinkTest, ASecondWriteThatKeepsSizeAndWriteTimeIsFollowed) {
    RecordingWindow worksWindow;
    TestWorker worker(worksWindow);
    NotifiedWindow window(worker);
    LinkSettings settings = Settings(1);
    settings.controlFile = folder.Path() / "displays.txt";
    EmulatedDisplayLink link(settings);

    { std::ofstream(settings.controlFile) << "2\n"; }
    ASSERT_TRUE(window.PumpUntilNotified(2));
    WIN32_FILE_ATTRIBUTE_DATA first = {};
    ASSERT_TRUE(::GetFileAttributesExW(settings.controlFile.c_str(), GetFileExInfoStandard, &first));

    { std::ofstream(settings.controlFile) << "3\n"; }
    {
        HANDLE file = ::CreateFileW(settings.controlFile.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Setting the write time back makes size and stamp match what the link last saw, as a
        // second write within the file system's clock step would.
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &first.ftLastWriteTime));
        ::CloseHandle(file);
    }
    WIN32_FILE_ATTRIBUTE_DATA second = {};
    ASSERT_TRUE(::GetFileAttributesExW(settings.controlFile.c_str(), GetFileExInfoStandard, &second));
    ASSERT_EQ(second.nFileSizeLow, first.nFileSizeLow);
    ASSERT_EQ(::CompareFileTime(&second.ftLastWriteTime, &first.ftLastWriteTime), 0);

    // The link's last read came less than its one-second margin after that write time, so it reads
    // again. It plugs a third display, whose USB and vendor-collection arrivals are notifications
    // 2 and 3.
    ASSERT_TRUE(window.PumpUntilNotified(4));
    EXPECT_EQ(window.notifications[3].event, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
}

}  // namespace
