/*
 * Tests starting, finding and stopping the sensor server processes with real executables.
 * ProgramFolderWithServers copies both server builds into a scratch folder laid out like the
 * program's and counts processes by image path under that folder, so servers from elsewhere never
 * count; its Reaper ends all of them before the folder is removed. NamedProbes adds two copies
 * under a name unique to this test process to exercise stopping by name. The session filter is
 * checked on fixed rows and against the system's live list, and the last test drives a ServerWatch
 * whose checks and launches are tied to the scratch folder.
 */
#include "shell/sensor_server_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "base/utf8_text.h"
#include "base/win/handles.h"
#include "log/program_log_win.h"
#include "log_file.h"
#include "process_list_win.h"
#include "temp_folder.h"
#include "test_files_win.h"
#include "shell/program_paths.h"
#include "shell/server_watch.h"
#include "wait_until.h"

using Thermolyx::IsProcessRunning;
using Thermolyx::SensorServerCommandLine;
using Thermolyx::ServerWatch;

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;
using testing::UnorderedElementsAreArray;

// A scratch folder laid out as the program's folder, with both server builds.
class ProgramFolderWithServers : public testing::Test {
protected:
    // Each build goes into its own subfolder under the same file name; an ASSERT failure in the
    // loop ends SetUp and so the test.
    void SetUp() override {
        for (const auto& [build, exe] :
             {std::pair{L"Sensovo", SENSOR_SERVER_EXE}, {L"SensovoWin7", SENSOR_SERVER_WIN7_EXE}}) {
            // The folder path already ends in a backslash, so the subfolder name is appended
            // directly.
            const std::wstring buildFolder = folder.Wide() + build;
            ASSERT_TRUE(::CreateDirectoryW(buildFolder.c_str(), nullptr));
            ASSERT_TRUE(
                ::CopyFileW(HostPathToWindows(exe).c_str(), (buildFolder + L"\\SensovoServer.exe").c_str(), FALSE));
        }
    }

    // Polls until at least count servers show up and returns the last list, which may hold more;
    // the tests check its size to catch extra launches.
    std::vector<ProcessImage> WaitForServers(std::size_t count) {
        std::vector<ProcessImage> found;
        WaitUntil([&] { return (found = ProcessesUnder(folder.Wide())).size() >= count; });
        return found;
    }

    // The program's log, in a folder of its own beside the program folder.
    void StartLog() {
        // Each call makes a fresh folder, so only lines from this test are read back.
        logFolder.emplace();
        Thermolyx::StartProgramLog(logFolder->Wide());
    }
    std::vector<std::string> Logged() const { return LogTexts(logFolder->Path() / "Thermolyx.log"); }

    TempFolder folder;
    std::optional<TempFolder> logFolder;
    // Declared after the folder: the servers end before their files are removed.
    struct Reaper {
        const TempFolder& folder;
        ~Reaper() { EndProcessesUnder(folder.Wide()); }
    } reaper{folder};
};

TEST_F(ProgramFolderWithServers, StartsTheBuildThatFitsTheWindowsVersion) {
    // The servers are ended after each round, so the wait in the next round only sees the new one.
    for (const bool win10OrLater : {true, false}) {
        const std::string outcome = LaunchSensorServer(folder.Wide(), win10OrLater);
        const std::wstring expected =
            folder.Wide() + (win10OrLater ? L"Sensovo" : L"SensovoWin7") + L"\\SensovoServer.exe";
        const std::vector<ProcessImage> started = WaitForServers(1);
        EXPECT_THAT(started, ElementsAre(Field(&ProcessImage::path, expected)));
        // Asserted so that started[0] is only read when exactly one server was found.
        ASSERT_THAT(started, SizeIs(1));
        EXPECT_EQ(outcome, "sensor server started: " +
                               Base::EncodeUtf8(SensorServerCommandLine(folder.Wide(), win10OrLater)) + " (process " +
                               std::to_string(started[0].id) + ")");
        EndProcessesUnder(folder.Wide());
    }
}

TEST_F(ProgramFolderWithServers, SecondLaunchStartsAnotherServer) {
    LaunchSensorServer(folder.Wide(), true);
    ASSERT_THAT(WaitForServers(1), SizeIs(1));
    // A launch does not check for a running server, so a second call starts a second process.
    LaunchSensorServer(folder.Wide(), true);
    EXPECT_THAT(WaitForServers(2), SizeIs(2));
}

TEST_F(ProgramFolderWithServers, MissingServerStartsNothingAndSaysWhy) {
    // Removing the older build's file makes the launch fail with 2, the system's file-not-found
    // code, which the outcome text must carry.
    ASSERT_TRUE(::DeleteFileW((folder.Wide() + L"SensovoWin7\\SensovoServer.exe").c_str()));
    const std::string outcome = LaunchSensorServer(folder.Wide(), false);
    ::Sleep(500);
    EXPECT_THAT(ProcessesUnder(folder.Wide()), IsEmpty());
    const std::string commandLine = Base::EncodeUtf8(SensorServerCommandLine(folder.Wide(), false));
    EXPECT_THAT(outcome, StartsWith("sensor server not started: " + commandLine + ": error 2: "));
}

// A program folder with a blank in it: the first word followed by ".exe" must not be
// what starts (it would run with the program's administrator rights).
TEST_F(ProgramFolderWithServers, FolderWithABlankStartsTheServerNotAPlantedProgram) {
    // Without quoting, the command line for this folder could be read as the program path up to
    // the blank with ".exe" appended, which is the planted copy "pro.exe" below. Both are copies
    // of the server, so only the image path shows which one ran.
    const std::wstring programFolder = folder.Wide() + L"pro gram\\";
    ASSERT_TRUE(::CreateDirectoryW(programFolder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((programFolder + L"Sensovo").c_str(), nullptr));
    ASSERT_TRUE(::CopyFileW((folder.Wide() + L"Sensovo\\SensovoServer.exe").c_str(),
                            (programFolder + L"Sensovo\\SensovoServer.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW((folder.Wide() + L"Sensovo\\SensovoServer.exe").c_str(),
                            (folder.Wide() + L"pro.exe").c_str(), FALSE));
    LaunchSensorServer(programFolder, true);
    EXPECT_THAT(WaitForServers(1),
                ElementsAre(Field(&ProcessImage::path, programFolder + L"Sensovo\\SensovoServer.exe")));
}

// Copies of the server under a name no other process has, started by the test.
class NamedProbes : public ProgramFolderWithServers {
protected:
    // Including the process id keeps the name unique to this test process, so no other process
    // shares it.
    void SetUp() override {
        ProgramFolderWithServers::SetUp();
        name = L"ShellKillProbe" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
        const std::wstring exe = folder.Wide() + name;
        ASSERT_TRUE(::CopyFileW((folder.Wide() + L"Sensovo\\SensovoServer.exe").c_str(), exe.c_str(), FALSE));
        for (auto& probe : probes) {
            STARTUPINFOW startup = {};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION info = {};
            // CreateProcessW may write into the command-line buffer, so it gets a mutable string.
            std::wstring commandLine = L"\"" + exe + L"\"";
            ASSERT_TRUE(::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                         &startup, &info));
            // Only the process handle is kept; the thread handle goes to a temporary that closes
            // it at the end of this iteration.
            probe.Reset(info.hProcess);
            Base::UniqueHandle thread(info.hThread);
        }
        // Both probes lie in the scratch folder, so the wait counts them and the Reaper ends them
        // if a test does not.
        ASSERT_THAT(WaitForServers(2), SizeIs(2));
    }

    // A zero-timeout wait that times out means the process handle is not yet signalled, so the
    // process still runs.
    bool Running(std::size_t probe) { return ::WaitForSingleObject(probes[probe].Get(), 0) == WAIT_TIMEOUT; }

    std::wstring name;
    Base::UniqueHandle probes[2];
};

// Copies left over from earlier runs go too, whatever the letter case.
TEST_F(NamedProbes, StopsEveryProcessOfThatNameWhateverItsCase) {
    std::wstring upper = name;
    ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_TRUE(IsProcessRunning(upper.c_str()));

    StartLog();
    EXPECT_TRUE(KillProcessByName(upper.c_str()));
    std::vector<std::string> expectedLog;
    for (auto& probe : probes) {
        // Each probe must end within 5 s, with exit code 0.
        ASSERT_EQ(::WaitForSingleObject(probe.Get(), 5000), WAIT_OBJECT_0);
        DWORD exitCode = 1;
        ::GetExitCodeProcess(probe.Get(), &exitCode);
        EXPECT_EQ(exitCode, 0u);
        // One line per stopped process carries the name as given and the process id; the order of
        // stopping is not fixed, so the lines are compared unordered.
        expectedLog.push_back("stopped " + Base::EncodeUtf8(upper) + " (process " +
                              std::to_string(::GetProcessId(probe.Get())) + ")");
    }
    EXPECT_FALSE(IsProcessRunning(name.c_str()));
    EXPECT_THAT(Logged(), UnorderedElementsAreArray(expectedLog));
}

TEST_F(NamedProbes, StopsNothingWhenNoNameMatches) {
    // A name that only starts like the probes' does not match either.
    for (const std::wstring& other :
         {std::wstring(L"NoSuchProcess.exe"), name.substr(0, name.size() - 4), name + L"x"}) {
        EXPECT_TRUE(KillProcessByName(other.c_str()));
    }
    ::Sleep(200);
    EXPECT_TRUE(Running(0));
    EXPECT_TRUE(Running(1));
    EXPECT_FALSE(IsProcessRunning(L"NoSuchProcess.exe"));
}

// Each user's program owns the server of its own session: another user's is neither
// stopped nor taken for its own, or that user's display would freeze.
TEST(ServerProcessesOfASession, OnlyTheGivenSessionsProcessesOfThatNameCount) {
    // Rows are id, session and name. From the expectations, names match whole and without regard
    // to case, so the ".bak" row never counts, and the ids keep the rows' order.
    const std::vector<Thermolyx::ProcessRow> rows = {
        {4, 0, L"System"},
        {100, 1, L"SensovoServer.exe"},
        {200, 2, L"SensovoServer.exe"},
        {300, 2, L"sensovoserver.EXE"},
        {400, 1, L"Thermolyx.exe"},
        {500, 1, L"SENSOVOSERVER.EXE"},
        {600, 2, L"SensovoServer.exe.bak"},
    };
    using Thermolyx::ProcessesNamedInSession;
    EXPECT_THAT(ProcessesNamedInSession(rows, L"SensovoServer.exe", 1), ElementsAre(100u, 500u));
    EXPECT_THAT(ProcessesNamedInSession(rows, L"SensovoServer.exe", 2), ElementsAre(200u, 300u));
    // Session 3 has no rows, and the program's own name appears only in session 1.
    EXPECT_THAT(ProcessesNamedInSession(rows, L"SensovoServer.exe", 3), IsEmpty());
    EXPECT_THAT(ProcessesNamedInSession(rows, L"Thermolyx.exe", 2), IsEmpty());
}

TEST(ServerProcessesOfASession, TheSystemsListHoldsThisProcessInItsOwnSession) {
    const auto rows = Thermolyx::ListProcesses();
    ASSERT_TRUE(rows.has_value());
    // The all-ones start value is not a real session, so a call that wrote nothing would show.
    DWORD session = ~DWORD{0};
    ASSERT_TRUE(::ProcessIdToSessionId(::GetCurrentProcessId(), &session));
    EXPECT_EQ(Thermolyx::OwnSession(), session);
    std::vector<DWORD> ids;
    for (const auto& row : *rows) {
        ids.push_back(row.id);
        if (row.id == ::GetCurrentProcessId()) {
            EXPECT_EQ(row.session, session);
        }
    }
    EXPECT_THAT(ids, testing::Contains(::GetCurrentProcessId()));
}

// The watch as the main window's timers drive it, with real server processes. The
// name test is scoped to the scratch folder so servers of other tests do not count.
TEST_F(ProgramFolderWithServers, WatchKeepsExactlyOneServerRunning) {
    // The three callbacks are the running check, the launch and the log, each bound to the scratch
    // folder.
    std::vector<std::string> lines;
    ServerWatch watch([&] { return !ProcessesUnder(folder.Wide()).empty(); },
                      [&] { return LaunchSensorServer(folder.Wide(), true); },
                      [&](const std::string& line) { lines.push_back(line); });
    SensorBlock block = {};
    // At zero usage the fast watch launches when no server is found.
    block.usage = 0.0f;  // an idle processor
    // The first firing launches; the next ten find the server and start nothing, and the twelfth
    // returns true as the fast watch ends.
    EXPECT_FALSE(watch.Fire(&block));
    ASSERT_THAT(WaitForServers(1), SizeIs(1));
    for (int firing = 2; firing <= 11; ++firing) {
        EXPECT_FALSE(watch.Fire(&block));
    }
    EXPECT_TRUE(watch.Fire(&block));
    ::Sleep(300);
    EXPECT_THAT(ProcessesUnder(folder.Wide()), SizeIs(1));

    // A server that dies later is started again by the slow watch, and only once.
    EndProcessesUnder(folder.Wide());
    // The slow watch finds no server and starts one; the second call finds it running and logs
    // that it runs again.
    watch.FireSlow();
    ASSERT_THAT(WaitForServers(1), SizeIs(1));
    watch.FireSlow();
    ::Sleep(300);
    EXPECT_THAT(ProcessesUnder(folder.Wide()), SizeIs(1));
    // Each streak gives a line with the launch outcome and then a "runs again" line counting one
    // restart, once in the fast watch and once in the slow one.
    EXPECT_THAT(lines, ElementsAre(StartsWith("sensor server not running: sensor server started: "),
                                   "sensor server runs again after 1 restart",
                                   StartsWith("sensor server not running: sensor server started: "),
                                   "sensor server runs again after 1 restart"));
}

}  // namespace
