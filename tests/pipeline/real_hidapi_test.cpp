// The pipeline linked with the real hidapi, as the program is. Wine lacks a function
// hidapi's Windows backend needs, so this is the "HID library unavailable" path.
#include <gtest/gtest.h>

#include <algorithm>

#include "log/program_log_win.h"
#include "log_file.h"
#include "pipeline/hid_device.h"
#include "temp_folder.h"
#include "worker_fixture_win.h"

namespace {

TEST(RealHidapi, UnavailableLibraryGivesALiveEmptyList) {
    RecordingWindow window;
    TestWorker worker{window};
    HidDevice& hid = HidDevice::Instance();
    const DisplayReport report{7};
    EXPECT_FALSE(hid.WriteAll(report.data()));

    worker.QueueCommand(1);
    worker.Step();
    EXPECT_EQ(window.Events(), std::vector<std::wstring>{L"Device:0"});
    EXPECT_EQ(hid.enabled, 1);
    EXPECT_EQ(hid.DeviceCount(), 0);
    EXPECT_TRUE(hid.WriteAll(report.data()));
    std::int32_t version = 7;
    EXPECT_FALSE(hid.ReadFirmwareVersion(version));
    EXPECT_EQ(version, 7);
}

// Without the line the user's log would say only "0 displays", as on a machine
// without any.
TEST(RealHidapi, EachScanLogsWhyTheLibraryCouldNotStart) {
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    RecordingWindow window;
    TestWorker worker{window};
    for (int scan = 0; scan < 2; ++scan) {
        worker.QueueCommand(1);
        worker.Step();
    }
    const std::vector<std::string> lines = LogTexts(logFolder.Path() / "Thermolyx.log");
    // Wine lacks one of the functions hidapi looks up: error 127, ERROR_PROC_NOT_FOUND.
    const std::string reason = "HID library not started: resolve DLL functions: (0x0000007F) ";
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [&](const std::string& line) { return line.rfind(reason, 0) == 0 && line.size() > reason.size(); }),
              2)
        << testing::PrintToString(lines);
}

}  // namespace
