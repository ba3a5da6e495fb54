/*
 * Tests the updater end to end against a local HTTP server, which serves version texts, packages,
 * signatures, error statuses and throttled bodies. Some tests call an `Updater` directly; others
 * send commands through a `TestWorker`'s dispatcher. The updater reports to a `MessageRecorder`
 * window with result, started and fetch-progress messages, which the tests pump and compare. The
 * fixture shares one server, a scratch staging root, a recorder, an `Updater` and a worker. An
 * install needs an earlier check to have stored a server version, and `TearDown` waits until a
 * started installer lets go of its folder. The last two tests cover the work-folder path and
 * `CreateFolderTree`.
 */
#include "update/updater_win.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/product.h"
#include "base/utf8_text.h"
#include "base/win/handles.h"
#include "fake_display.h"
#include "pipeline/hid_device.h"
#include "local_http_server_win.h"
#include "log/program_log_win.h"
#include "log_file.h"
#include "message_recorder_win.h"
#include "temp_folder.h"
#include "test_files_win.h"
#include "directory_link_win.h"
#include "update/staging_folder_win.h"
#include "test_publisher_win.h"
#include "update/update_folders_win.h"
#include "wait_until.h"
#include "worker_fixture_win.h"

using Thermolyx::DeviceWorker;
using Thermolyx::kCommandCheckFirmwareAnswering;
using Thermolyx::kCommandCheckFirmwareQuiet;
using Thermolyx::kCommandCheckSoftwareAnswering;
using Thermolyx::kCommandCheckSoftwareQuiet;
using Thermolyx::kCommandDeviceScan;
using Thermolyx::kCommandInstallFirmware;
using Thermolyx::kCommandInstallSoftware;
using Thermolyx::kFetchProgressMessage;
using Thermolyx::ParsePublisherKey;
using Thermolyx::PrepareInstallFolder;
using Thermolyx::PublisherKey;
using Thermolyx::UpdateFiles;
using Thermolyx::Updater;
using Thermolyx::UpdateSources;
using Thermolyx::UpdateTarget;
using Thermolyx::WM_UPDATE_STARTED;

namespace {

using Message = MessageRecorder::Message;
using Messages = std::vector<Message>;

// The expected update-result message. In these tests `what` is 1 for software and 2 for firmware,
// and `newer` is 1 when the server's version won the comparison and 0 otherwise.
Message Result(WPARAM what, LPARAM newer) { return {WM_UPDATE_RESULT, what, newer}; }

// Maps each byte to one wide character. That gives the right text only for ASCII input, such as
// the version strings used here.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Server versions relative to the program's own, so that a version bump keeps their meaning.
std::string ThisVersion() { return Base::EncodeUtf8(Base::kProductVersion); }
// The last part with one digit more ("1.0.0.2" -> "1.0.0.10"): newer by number, older
// by text.
std::string NewerVersion() {
    // Built from the program's own version, so the expectations still hold after a version bump.
    const std::string version = ThisVersion();
    const std::size_t last = version.rfind('.') + 1;
    return version.substr(0, last) + "1" + std::string(version.size() - last, '0');
}
// One part fewer: a different count of parts, which counts as newer.
std::string ShorterVersion() {
    const std::string version = ThisVersion();
    return version.substr(0, version.rfind('.'));
}

bool IsFile(const std::wstring& path) {
    // Returns false both for a missing path and for a folder.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A package the build made (see make_package.py), as the server is to send it.
std::string Package(const std::string& name) {
    // The packages folder is a host path set at build time. It is converted to a Windows path
    // before reading.
    return ReadWholeFile(HostPathToWindows(std::string(UPDATE_TEST_PACKAGES) + "/" + name));
}

// The folders below the staging root, each ending in "\\".
std::vector<std::wstring> FoldersIn(const std::wstring& root) {
    // Returns an empty list when the root does not exist or cannot be searched. Files are skipped,
    // and so are "." and "..".
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found = {};
    const Base::UniqueFindHandle search(::FindFirstFileW((root + L"*").c_str(), &found));
    if (!search) {
        return folders;
    }
    do {
        const std::wstring name = found.cFileName;
        // Each entry keeps a trailing backslash, so callers can append file names directly.
        if (name != L"." && name != L".." && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            folders.push_back(root + name + L"\\");
        }
    } while (::FindNextFileW(search.Get(), &found));
    return folders;
}

// Members below are constructed in declaration order. `stagingRoot` therefore needs `scratch` to
// exist first, and `commands` needs both `recorder` and `stagingRoot`.
class UpdateCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Every test serves its answers from this server, so a server that failed to start stops
        // the test at once.
        ASSERT_TRUE(server.IsRunning());
        fake_display::Reset();
    }
    void TearDown() override {
        // Closes devices opened by scans and clears the fake displays, so the next test starts
        // with no display plugged in.
        HidDevice::Instance().CloseAll();
        fake_display::Reset();
        // A started installer lets go of its folder once it has ended.
        WaitUntil([&] { return PrepareInstallFolder(stagingRoot).empty() || FoldersIn(stagingRoot).size() <= 1; });
    }

    // Software and firmware are served from separate folders on the local server, with no
    // publisher key and default limits. Tests that need a key or a limit copy this and set the
    // field.
    UpdateSources Sources() const { return {server.Url(L"sw/"), server.Url(L"fw/"), std::nullopt, {}}; }
    // Installs that started, as the main window hears of them.
    int Started(MessageRecorder& window) {
        // Pumping first delivers posted messages before they are counted.
        window.Pump();
        return static_cast<int>(window.Received(WM_UPDATE_STARTED).size());
    }

    // What one dispatched command left behind: the result messages and the server versions it
    // stored.
    struct Outcome {
        Messages posted;
        std::wstring softwareVersion;
        std::wstring firmwareVersion;
    };
    // One command through the worker's dispatcher, on fresh update state.
    Outcome RunOnFreshCommands(WorkerCommand command) {
        // A window of its own per run, so messages from earlier runs or from the shared recorder
        // are not counted.
        MessageRecorder window;
        // A fresh `Updater` holds no server version from an earlier check, so every run compares
        // from scratch.
        Updater fresh{window.Handle(), Sources(), stagingRoot};
        worker.SetUpdateCommands(&fresh);
        worker.QueueCommand(command);
        // One step runs the single queued command.
        worker.Step();
        // The worker is given a pointer to a local that dies on return, so it is detached before
        // `fresh` goes out of scope.
        worker.SetUpdateCommands(nullptr);
        window.Pump();
        return {window.Received(WM_UPDATE_RESULT), fresh.ServerSoftwareVersion(), fresh.ServerFirmwareVersion()};
    }

    void ScanForDisplays() {
        // The scan lets the worker learn which fake displays are plugged in. Firmware checks
        // compare against the version of the display it finds.
        worker.QueueCommand(kCommandDeviceScan);
        worker.Step();
    }

    // What the shared commands' window has received so far.
    Messages Results() {
        // The shared `commands` report to `recorder`, so pumping it collects their results.
        recorder.Pump();
        return recorder.Received(WM_UPDATE_RESULT);
    }

    // The program's log from here on, in a folder of its own.
    void StartLog() { Thermolyx::StartProgramLog(logFolder.Wide()); }
    // Reads back the lines of the log file in `logFolder`. Only lines written after `StartLog` are
    // there.
    std::vector<std::string> Logged() const { return LogTexts(logFolder.Path() / "Thermolyx.log"); }
    // The version address that a check derives from a server folder, as UTF-8, so it can be
    // matched against log lines.
    std::string VersionUrlText(const wchar_t* folder) const {
        return Base::EncodeUtf8(Thermolyx::VersionUrl(server.Url(folder)));
    }

    LocalHttpServer server;
    TempFolder scratch;
    TempFolder logFolder;
    // Nothing creates this folder here; `PrepareInstallFolder` makes it on first use.
    const std::wstring stagingRoot = scratch.Wide() + L"staging\\";
    MessageRecorder recorder;
    // The `Updater` that most tests drive directly, reporting to `recorder`.
    Updater commands{recorder.Handle(), Sources(), stagingRoot};
    RecordingWindow pipelineWindow;
    // The worker posts its own pipeline messages to `pipelineWindow`, apart from the update
    // window.
    TestWorker worker{pipelineWindow};
};

// The answering form always posts a result: 1 when the server is newer, otherwise 0. The quiet
// form posts only when the server is newer. Either way, the server's text is stored.
TEST_F(UpdateCommandsTest, SoftwareChecksAnswerAsTheirFormSays) {
    struct Case {
        std::string serverText;
        Messages answering;  // command 3
        Messages quiet;      // command 5
    };
    // Equal, newer by number, fewer parts, and plainly older. Only the second and third count as
    // newer.
    const Case cases[] = {
        {ThisVersion(), {Result(1, 0)}, {}},
        {NewerVersion(), {Result(1, 1)}, {Result(1, 1)}},
        {ShorterVersion(), {Result(1, 1)}, {Result(1, 1)}},
        {"0.9.9.9", {Result(1, 0)}, {}},
    };
    for (const Case& c : cases) {
        // Serving again replaces the text, so each case starts from its own answer.
        server.Serve(L"sw\\version", c.serverText);
        const Outcome answering = RunOnFreshCommands(kCommandCheckSoftwareAnswering);
        EXPECT_EQ(answering.posted, c.answering) << c.serverText;
        EXPECT_EQ(answering.softwareVersion, Widen(c.serverText));
        EXPECT_EQ(RunOnFreshCommands(kCommandCheckSoftwareQuiet).posted, c.quiet) << c.serverText;
    }
}

// A rejected text, an error status or an unreachable server leaves the last accepted version in
// place.
TEST_F(UpdateCommandsTest, AVersionTextThatIsNotAcceptedIsIgnoredEntirely) {
    StartLog();
    const std::wstring accepted = Widen(NewerVersion());
    server.Serve(L"sw\\version", NewerVersion());
    // Accepts a newer text first, so a rejected text has a version that it could overwrite.
    commands.CheckSoftwareUpdate(true);
    ASSERT_EQ(commands.ServerSoftwareVersion(), accepted);

    const std::string rejected[] = {
        "1.0.0.10000",  // eleven characters
        "..\\..\\x",    // would become a path
        "1.0/../../x", "1.0.0.3\r\n", "",
    };
    for (const std::string& text : rejected) {
        server.Serve(L"sw\\version", text);
        commands.CheckSoftwareUpdate(true);
        // Both forms are tried on each text. Each one writes its own log line.
        commands.CheckSoftwareUpdate(false);
        EXPECT_EQ(commands.ServerSoftwareVersion(), accepted) << text;
    }
    // An error status, whatever its body, and no server at all.
    server.Serve(L"sw\\version", "9.9");
    server.Serve(L"sw\\version.status", "503");
    commands.CheckSoftwareUpdate(true);
    EXPECT_EQ(commands.ServerSoftwareVersion(), accepted);
    // The refused addresses make both fetches fail, with no server to reach.
    Updater unreachable{recorder.Handle(), {RefusedUrl(L"sw/"), RefusedUrl(L"fw/"), std::nullopt, {}}, stagingRoot};
    unreachable.CheckSoftwareUpdate(true);
    unreachable.CheckFirmwareUpdate(true);

    // Rejected and failed checks post nothing, even in the answering form.
    EXPECT_EQ(Results(), (Messages{Result(1, 1)})) << "only the first, accepted text answered";

    // Each check says in the log what it got; a rejected text only by its length. The
    // fetcher's own lines about its failures are its tests' business.
    const std::string software = "software check: " + VersionUrlText(L"sw/");
    // Keeps only the checks' own lines and drops the fetcher's lines about its failures.
    std::vector<std::string> logged;
    for (const std::string& line : Logged()) {
        if (line.rfind("software check: ", 0) == 0 || line.rfind("firmware check: ", 0) == 0) {
            logged.push_back(line);
        }
    }
    // One accepted line, then two per rejected text (5 × 2 = 10, at indexes 1 to 10), the 503 at
    // 11, and the unreachable software and firmware checks at 12 and 13, for 14 in all.
    ASSERT_EQ(logged.size(), 14u);
    EXPECT_EQ(logged[0], "software check: server has " + NewerVersion() + ", this is " + ThisVersion() + ": newer");
    EXPECT_EQ(logged[1], software + " gave no version (11 characters)");
    EXPECT_EQ(logged[7], software + " gave no version (9 characters)");
    EXPECT_EQ(logged[9], software + " gave no version (0 characters)");
    // An error status counts as not fetched, whatever the body.
    EXPECT_EQ(logged[11], software + " not fetched (failed)");
    EXPECT_EQ(logged[12], "software check: " + Base::EncodeUtf8(Thermolyx::VersionUrl(RefusedUrl(L"sw/"))) +
                              " not fetched (failed)");
    EXPECT_EQ(logged[13], "firmware check: " + Base::EncodeUtf8(Thermolyx::VersionUrl(RefusedUrl(L"fw/"))) +
                              " not fetched (failed)");
}

// The display's two version bytes 0x01 and 0x05 are read as 105. So server "106" is newer, while
// "105" and "99" are not.
TEST_F(UpdateCommandsTest, FirmwareChecksCompareWithTheDisplaysVersion) {
    const int display = fake_display::Plug();
    fake_display::SetVersion(display, 0x01, 0x05);
    ScanForDisplays();
    StartLog();
    struct Case {
        std::string serverText;
        Messages answering;  // command 4
        Messages quiet;      // command 6
    };
    // Numeric order, not text order: "99" is older than "105" even though it sorts after it as
    // text.
    const Case cases[] = {
        {"106", {Result(2, 1)}, {Result(2, 1)}},
        {"105", {Result(2, 0)}, {}},
        {"99", {Result(2, 0)}, {}},
    };
    for (const Case& c : cases) {
        server.Serve(L"fw\\version", c.serverText);
        const Outcome answering = RunOnFreshCommands(kCommandCheckFirmwareAnswering);
        EXPECT_EQ(answering.posted, c.answering) << c.serverText;
        EXPECT_EQ(answering.firmwareVersion, Widen(c.serverText));
        EXPECT_EQ(RunOnFreshCommands(kCommandCheckFirmwareQuiet).posted, c.quiet) << c.serverText;
    }
    const std::vector<std::string> logged = Logged();
    // The log starts after the scan, so it holds only the six check lines: three cases, each
    // checked twice.
    ASSERT_EQ(logged.size(), 6u);
    EXPECT_EQ(logged[0], "firmware check: server has 106, display has 105: newer");
    // Index 3 is the answering check of the second case, "105".
    EXPECT_EQ(logged[3], "firmware check: server has 105, display has 105: not newer");
}

// With no display found, firmware is never newer. The answering form still posts 0, and the quiet
// form posts nothing.
TEST_F(UpdateCommandsTest, WithoutADisplayNoFirmwareIsNewer) {
    StartLog();
    server.Serve(L"fw\\version", "106");
    // Before any scan, and after a scan that found nothing.
    EXPECT_EQ(RunOnFreshCommands(kCommandCheckFirmwareAnswering).posted, (Messages{Result(2, 0)}));
    ScanForDisplays();
    EXPECT_EQ(RunOnFreshCommands(kCommandCheckFirmwareAnswering).posted, (Messages{Result(2, 0)}));
    EXPECT_TRUE(RunOnFreshCommands(kCommandCheckFirmwareQuiet).posted.empty());
    // The log names the missing display as the reason, not a version.
    EXPECT_EQ(Logged().back(), "firmware check: server has 106, no display answered: not newer");
}

// Its unanswered request must not read as firmware 0xFD00 ("fd00", taken as 0), which
// every server version would beat: a prompt at every start.
TEST_F(UpdateCommandsTest, ADisplayThatDoesNotAnswerGetsNoFirmwarePrompt) {
    const int display = fake_display::Plug();
    // The display is found by the scan, but reading its version fails.
    fake_display::SetReadFails(display, true);
    ScanForDisplays();
    server.Serve(L"fw\\version", "106");
    // The failed read must not count as a version that server "106" beats.
    EXPECT_TRUE(RunOnFreshCommands(kCommandCheckFirmwareQuiet).posted.empty());
    EXPECT_EQ(RunOnFreshCommands(kCommandCheckFirmwareAnswering).posted, (Messages{Result(2, 0)}));
}

// Firmware differs from software here: a rejected text clears the stored version instead of
// keeping the last one.
TEST_F(UpdateCommandsTest, AFirmwareCheckForgetsTheLastVersionFirst) {
    server.Serve(L"fw\\version", "106");
    // The quiet check stores "106" without posting, since no display was scanned.
    commands.CheckFirmwareUpdate(false);
    ASSERT_EQ(commands.ServerFirmwareVersion(), L"106");
    // A dotted form, hex, a trailing line feed, and 11 digits are all rejected.
    const std::string rejected[] = {"1.0", "0x106", "106\n", "12345678901"};
    for (const std::string& text : rejected) {
        server.Serve(L"fw\\version", text);
        commands.CheckFirmwareUpdate(true);
        EXPECT_EQ(commands.ServerFirmwareVersion(), L"") << text;
        commands.CheckFirmwareUpdate(false);  // and the install that might follow has nothing to fetch
        // With the version cleared, the install has nothing to fetch. The tool's package is never
        // requested, and nothing starts.
        commands.InstallFirmwareUpdate();
    }
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(server.Requests().find("FirmwareUpdateTool"), std::string::npos);
    EXPECT_EQ(Started(recorder), 0);
}

// The installs: download, check and unpack in a folder of their own, start the
// installer inside, and tell the main window.

// The installer that ran in `folder`, by the marker it leaves beside itself: its
// command line, so an empty marker is one still being written.
bool InstallerRanIn(const std::wstring& folder, const std::wstring& installerName) {
    // The marker holds the installer's command line. A missing file and a file still empty both
    // read as not yet run.
    return !ReadWholeFile(folder + installerName + L".ran").empty();
}

// For each target, a quiet check and an install are queued together. The display at 105 makes
// firmware "106" newer.
TEST_F(UpdateCommandsTest, InstallStartsTheInstallerFromAFolderOfItsOwnAndTellsTheWindow) {
    struct Case {
        UpdateTarget target;
        std::string version;
        std::string package;
    };
    const Case cases[] = {
        {UpdateTarget::Software, "1.0.0.10", "Software-1.0.0.10.zip"},
        {UpdateTarget::Firmware, "106", "FirmwareUpdateTool-106.zip"},
    };
    for (const Case& c : cases) {
        const bool software = c.target == UpdateTarget::Software;
        const std::wstring folder = software ? L"sw\\" : L"fw\\";
        server.Serve(folder + L"version", c.version);
        server.Serve(folder + Widen(c.package), Package(c.package));
        MessageRecorder window;
        Updater fresh{window.Handle(), Sources(), stagingRoot};
        worker.SetUpdateCommands(&fresh);
        fake_display::Reset();
        fake_display::SetVersion(fake_display::Plug(), 0x01, 0x05);
        ScanForDisplays();
        // The quiet check must store the version, because the install reads it from the same
        // `fresh` updater.
        worker.QueueCommand(software ? kCommandCheckSoftwareQuiet : kCommandCheckFirmwareQuiet);
        worker.QueueCommand(software ? kCommandInstallSoftware : kCommandInstallFirmware);
        // The first step runs only the check, so the result is posted before the install has run.
        worker.Step();
        window.Pump();
        EXPECT_EQ(window.Received(WM_UPDATE_RESULT), (Messages{Result(software ? 1 : 2, 1)}));
        // The second step runs the install.
        worker.Step();
        window.Pump();

        EXPECT_EQ(window.Received(WM_UPDATE_STARTED), (Messages{{WM_UPDATE_STARTED, software ? 1u : 2u, 0}}));
        const std::vector<std::wstring> installs = FoldersIn(stagingRoot);
        // Preparing the folder removes earlier installs, so the first case's folder is gone by the
        // second case.
        ASSERT_EQ(installs.size(), 1u) << "earlier installs are removed";
        // Derives the installer's and package's names and paths inside the folder found, so they
        // can be compared with what ran.
        const UpdateFiles files = MakeUpdateFiles(c.target, Widen(c.version), L"", installs[0]);
        ASSERT_TRUE(WaitUntil([&] { return InstallerRanIn(installs[0], files.installerName); })) << c.package;
        const std::string recorded = ReadWholeFile(files.installerPath + L".ran");
        // The marker holds UTF-16 bytes, so its character count is half its byte count.
        const std::wstring commandLine(reinterpret_cast<const wchar_t*>(recorded.data()), recorded.size() / 2);
        EXPECT_NE(commandLine.find(files.installerName), std::wstring::npos) << c.package;
        // Our installer is told to run silently and start the new version; the display
        // maker's tool gets no arguments.
        const std::wstring arguments =
            commandLine.substr(commandLine.rfind(files.installerName) + files.installerName.size());
        EXPECT_EQ(arguments, software ? L"\" /S /start" : L"\"") << c.package;
        // Only the unpacked installer is left in the folder.
        EXPECT_FALSE(IsFile(files.packagePath)) << "an unpacked package is deleted";
        // One slash between the server folder and the package name.
        EXPECT_NE(server.Requests().find("GET /" + std::string(software ? "sw" : "fw") + "/" + c.package + " HTTP"),
                  std::string::npos)
            << server.Requests();
        // Needs at least four progress values: the first three are fixed, and the last must be
        // 100.
        const std::vector<LPARAM> progress = window.LParams(kFetchProgressMessage);
        ASSERT_GE(progress.size(), 4u);
        EXPECT_EQ((std::vector<LPARAM>(progress.begin(), progress.begin() + 3)), (std::vector<LPARAM>{2, 8, 10}));
        EXPECT_EQ(progress.back(), 100);
        // Detached before `fresh` dies at the end of this pass.
        worker.SetUpdateCommands(nullptr);
    }
}

// Every case fails the install and starts nothing. Each is told apart by how the log's last line
// begins.
TEST_F(UpdateCommandsTest, AnInstallWithoutAnInstallerKeepsTheProgramRunning) {
    struct Case {
        const char* what;
        std::string package;  // served as Software-1.0.1.zip; empty: not on the server
        const char* logged;   // how the log's last line begins
    };
    const Case cases[] = {
        {"the installer lies in a sub-folder", Package("Software-1.0.1.zip"),
         "software install stopped: no installer "},
        {"the installer's data is damaged", Package("Software-1.0.1-damaged.zip"),
         "software install stopped: package not unpacked"},
        {"not an archive", "<html>not a package</html>", "software install stopped: package not unpacked"},
        {"no package on the server", "", "software install stopped: download failed"},
    };
    // Checked once, before the loop. Every install reuses the stored "1.0.1", and only the package
    // served under it changes per case.
    server.Serve(L"sw\\version", "1.0.1");
    commands.CheckSoftwareUpdate(false);
    ASSERT_EQ(commands.ServerSoftwareVersion(), L"1.0.1");
    StartLog();
    for (const Case& c : cases) {
        if (!c.package.empty()) {
            server.Serve(L"sw\\Software-1.0.1.zip", c.package);
        } else {
            // Withdrawing the file makes the download fail instead of receiving an old body.
            server.Withdraw(L"sw\\Software-1.0.1.zip");
        }
        EXPECT_FALSE(commands.InstallSoftwareUpdate()) << c.what;
        EXPECT_EQ(Started(recorder), 0) << c.what;
        EXPECT_EQ(Logged().back().rfind(c.logged, 0), 0u) << c.what << ": " << Logged().back();
    }
    // The installer's absence comes with the system's reason.
    EXPECT_NE(Logged()[1].find(": error 2: "), std::string::npos) << Logged()[1];
}

// Planted files have the names of the next install's package and installer, in the root and in an
// earlier install folder. Only the freshly fetched installer may run.
TEST_F(UpdateCommandsTest, FilesPlantedWhereInstallsHappenAreNeverStarted) {
    // An earlier install folder and the staging root itself, holding a real package and
    // a real program under the names the next install uses; the staging root made by
    // someone else before the program, one planted file read-only, one held open.
    const std::wstring earlier = stagingRoot + L"install-1-1-0\\";
    ASSERT_TRUE(CreateFolderTree(earlier));
    const std::string planted = Package("Software-1.0.0.10.zip");
    const std::string program = ReadWholeFile(HostPathToWindows(UPDATE_TEST_INSTALLER));
    for (const std::wstring& folder : {stagingRoot, earlier}) {
        ASSERT_TRUE(WriteTextFile(folder + L"Software-1.0.0.10.zip", planted));
        ASSERT_TRUE(WriteTextFile(folder + L"Software-1.0.0.10.exe", program));
    }
    ::SetFileAttributesW((stagingRoot + L"Software-1.0.0.10.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((stagingRoot + L"Software-1.0.0.10.zip").c_str(), FILE_ATTRIBUTE_READONLY);
    // Opened with share mode 0: while this handle lives, the planted installer in `earlier` can be
    // neither deleted nor started. So `earlier` survives the clean-up.
    const Base::UniqueFileHandle locked(::CreateFileW((earlier + L"Software-1.0.0.10.exe").c_str(), GENERIC_READ, 0,
                                                      nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locked);

    server.Serve(L"sw\\version", "1.0.0.10");
    commands.CheckSoftwareUpdate(false);
    struct Case {
        const char* what;
        std::string package;  // empty: not on the server
    };
    // Both refusals come before any real package is served, so a planted package or installer
    // would be the only thing an install could fall back on.
    const Case refused[] = {{"no package on the server", ""}, {"not an archive", "<html>moved</html>"}};
    for (const Case& c : refused) {
        if (c.package.empty()) {
            server.Withdraw(L"sw\\Software-1.0.0.10.zip");
        } else {
            server.Serve(L"sw\\Software-1.0.0.10.zip", c.package);
        }
        EXPECT_FALSE(commands.InstallSoftwareUpdate()) << c.what;
        EXPECT_EQ(Started(recorder), 0) << c.what;
    }
    // With the real package on the server, only its own installer runs.
    server.Serve(L"sw\\Software-1.0.0.10.zip", Package("Software-1.0.0.10.zip"));
    EXPECT_TRUE(commands.InstallSoftwareUpdate());
    // Exactly one start: the installer from the real package.
    EXPECT_EQ(Started(recorder), 1);
    std::wstring fresh;
    // `earlier` is still present because of the held file. The other folder is the fresh install.
    for (const std::wstring& folder : FoldersIn(stagingRoot)) {
        if (folder != earlier) {
            fresh = folder;
        }
    }
    ASSERT_FALSE(fresh.empty());
    // The marker appears beside the fresh installer, which shows it was the one that ran.
    EXPECT_TRUE(WaitUntil([&] { return InstallerRanIn(fresh, L"Software-1.0.0.10.exe"); }));
    ::Sleep(500);
    // After the pause, a planted installer would have had time to write its marker if it had been
    // started.
    EXPECT_FALSE(InstallerRanIn(stagingRoot, L"Software-1.0.0.10.exe"));
    EXPECT_FALSE(InstallerRanIn(earlier, L"Software-1.0.0.10.exe"));
    EXPECT_FALSE(IsFile(stagingRoot + L"Software-1.0.0.10.exe")) << "what lay in the staging root is removed";
}

// A root through a directory link, or below one, fails before any download. Nothing is made in the
// link's target.
TEST_F(UpdateCommandsTest, ALinkOnTheStagingPathRefusesTheInstall) {
    const std::wstring target = scratch.Wide() + L"elsewhere\\";
    ASSERT_TRUE(CreateFolderTree(target));
    const std::wstring link = scratch.Wide() + L"link";
    const DirectoryLink made(link, target);
    ASSERT_TRUE(made.IsMade());
    server.Serve(L"sw\\version", "1.0.0.10");
    server.Serve(L"sw\\Software-1.0.0.10.zip", Package("Software-1.0.0.10.zip"));
    for (const std::wstring& root : {link + L"\\", link + L"\\staging\\"}) {
        // Each root gets its own updater, which checks and then tries to install.
        Updater linked{recorder.Handle(), Sources(), root};
        linked.CheckSoftwareUpdate(false);
        EXPECT_FALSE(linked.InstallSoftwareUpdate()) << root;
    }
    EXPECT_EQ(Started(recorder), 0);
    EXPECT_EQ(server.Requests().find("Software-1.0.0.10.zip"), std::string::npos) << "nothing was fetched";
    EXPECT_TRUE(FoldersIn(target).empty()) << "nothing was made through the link";
}

// With a publisher key set, only an unchanged package with that key's full signature installs.
TEST_F(UpdateCommandsTest, WithAPublisherKeyOnlyAPackageWithItsValidSignatureInstalls) {
    const TestPublisher publisher;
    const TestPublisher stranger;
    const std::string package = Package("Software-1.0.0.10.zip");
    std::string tampered = package;
    // Flips the lowest bit of the middle byte, a one-bit change that signatures of the original
    // must not cover.
    tampered[tampered.size() / 2] ^= 0x01;
    struct Case {
        const char* what;
        std::string package;
        std::string signature;  // empty: no signature on the server
        bool installs;
    };
    const Case cases[] = {
        {"signed by the publisher", package, publisher.Sign(package), true},
        {"changed after signing", tampered, publisher.Sign(package), false},
        {"no signature", package, "", false},
        {"signed with another key", package, stranger.Sign(package), false},
        {"a signature cut short", package, publisher.Sign(package).substr(0, 63), false},
        {"a signature of the changed package by another key", tampered, stranger.Sign(tampered), false},
    };
    // Signatures are 64 bytes, so the cut case is exactly one byte short.
    ASSERT_EQ(publisher.Sign(package).size(), 64u);
    UpdateSources sources = Sources();
    sources.publisherKey = publisher.Key();
    server.Serve(L"sw\\version", "1.0.0.10");
    for (const Case& c : cases) {
        server.Serve(L"sw\\Software-1.0.0.10.zip", c.package);
        if (c.signature.empty()) {
            server.Withdraw(L"sw\\Software-1.0.0.10.zip.sig");
        } else {
            server.Serve(L"sw\\Software-1.0.0.10.zip.sig", c.signature);
        }
        MessageRecorder window;
        // A fresh updater per case, so nothing verified in one case carries into the next.
        Updater signedOnly{window.Handle(), sources, stagingRoot};
        signedOnly.CheckSoftwareUpdate(false);
        EXPECT_EQ(signedOnly.InstallSoftwareUpdate(), c.installs) << c.what;
        EXPECT_EQ(Started(window), c.installs ? 1 : 0) << c.what;
        const std::vector<std::wstring> installs = FoldersIn(stagingRoot);
        // Even refused cases leave one prepared folder, so the folder is made and the earlier one
        // removed before the signature is judged.
        ASSERT_EQ(installs.size(), 1u);
        if (c.installs) {
            EXPECT_TRUE(WaitUntil([&] { return InstallerRanIn(installs[0], L"Software-1.0.0.10.exe"); }));
        } else {
            // A refused package is not unpacked at all.
            EXPECT_FALSE(IsFile(installs[0] + L"Software-1.0.0.10.exe")) << c.what << ": nothing was extracted";
        }
    }
}

TEST_F(UpdateCommandsTest, APackageSignedWithThePublisherScriptInstalls) {
    // Key and signature made at build time by scripts/sign-package.sh (openssl).
    const std::optional<PublisherKey> key = ParsePublisherKey(Package("publisher-test-key.hex").substr(0, 130));
    ASSERT_TRUE(key);
    UpdateSources sources = Sources();
    sources.publisherKey = key;
    server.Serve(L"sw\\version", "1.0.0.10");
    server.Serve(L"sw\\Software-1.0.0.10.zip", Package("Software-1.0.0.10.zip"));
    server.Serve(L"sw\\Software-1.0.0.10.zip.sig", Package("Software-1.0.0.10.zip.sig"));
    Updater signedOnly{recorder.Handle(), sources, stagingRoot};
    signedOnly.CheckSoftwareUpdate(false);
    EXPECT_TRUE(signedOnly.InstallSoftwareUpdate());
    EXPECT_EQ(Started(recorder), 1);
}

TEST_F(UpdateCommandsTest, APackageOverItsCapIsRefused) {
    UpdateSources sources = Sources();
    // One byte below the package's size, so the whole download exceeds the cap.
    sources.limits.fileBytes = Package("Software-1.0.0.10.zip").size() - 1;
    server.Serve(L"sw\\version", "1.0.0.10");
    server.Serve(L"sw\\Software-1.0.0.10.zip", Package("Software-1.0.0.10.zip"));
    Updater capped{recorder.Handle(), sources, stagingRoot};
    capped.CheckSoftwareUpdate(false);
    EXPECT_FALSE(capped.InstallSoftwareUpdate());
    EXPECT_EQ(Started(recorder), 0);
}

TEST_F(UpdateCommandsTest, StoppingTheWorkerCutsASlowDownloadShort) {
    server.Serve(L"sw\\version", "1.0.0.10");
    server.Serve(L"sw\\Software-1.0.0.10.zip", Package("Software-1.0.0.10.zip"));
    // The package body is throttled, so the download is still running when the stop comes.
    server.Serve(L"sw\\Software-1.0.0.10.zip.slow", "4000 50");  // 80 KB/s, a slow line
    commands.CheckSoftwareUpdate(false);
    worker.SetUpdateCommands(&commands);
    worker.QueueCommand(kCommandInstallSoftware);
    // The worker now runs on its own thread, which `StopThread` must end.
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    // At least four progress values means the body is being read, so the stop lands mid-download.
    ASSERT_TRUE(WaitUntil([&] {
        recorder.Pump();
        return recorder.LParams(kFetchProgressMessage).size() >= 4;  // reading the body
    }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(worker.StopThread()) << "the worker ended within the stop's wait";
    // A stop that waited for the slow download to finish would take far longer than a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    worker.SetUpdateCommands(nullptr);
    EXPECT_EQ(Started(recorder), 0);
    // Stopped for good: a later install fetches nothing.
    EXPECT_FALSE(commands.InstallSoftwareUpdate());
}

// An oversized version text and a trickled firmware text must each fail their check. The worker
// must keep stepping afterwards.
TEST_F(UpdateCommandsTest, AHostileVersionAnswerFailsTheCheckAndTheWorkerGoesOn) {
    UpdateSources sources = Sources();
    // The trickled firmware text needs more than this 2 s deadline, so its check fails.
    sources.limits.textDeadlineMs = 2'000;
    server.Serve(L"sw\\version", std::string(1 << 20, '1'));  // 1 MB
    server.Serve(L"fw\\version", "106");
    server.Serve(L"fw\\version.slow", "1 1500");  // a byte every 1.5 s
    Updater hostile{recorder.Handle(), sources, stagingRoot};
    worker.SetUpdateCommands(&hostile);
    worker.QueueCommand(kCommandCheckSoftwareAnswering);
    worker.QueueCommand(kCommandCheckFirmwareAnswering);
    worker.StartThread(DeviceWorker::kStepPauseMs, true);
    // Both checks, then ticks.
    EXPECT_TRUE(WaitUntil([&] { return worker.steps >= 4; }, std::chrono::seconds(15)));
    EXPECT_TRUE(worker.StopThread());
    worker.SetUpdateCommands(nullptr);
    // A failed answering check posts no result, and neither version is stored.
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(hostile.ServerSoftwareVersion(), L"");
    EXPECT_EQ(hostile.ServerFirmwareVersion(), L"");
}

// With no stored version, neither install sends a single request.
TEST_F(UpdateCommandsTest, AnInstallBeforeAnyCheckFetchesNothing) {
    EXPECT_FALSE(commands.InstallSoftwareUpdate());
    EXPECT_FALSE(commands.InstallFirmwareUpdate());
    EXPECT_EQ(Started(recorder), 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateCommandsTest, AnInstallerThatCannotStartDoesNotEndTheProgram) {
    server.Serve(L"sw\\version", "1.0.0.13");
    server.Serve(L"sw\\Software-1.0.0.13.zip", Package("Software-1.0.0.13.zip"));
    commands.CheckSoftwareUpdate(false);
    EXPECT_FALSE(commands.InstallSoftwareUpdate());
    EXPECT_EQ(Started(recorder), 0);
}

// The work folder is a fixed subfolder of the current user's local application data.
TEST(UpdateFolders, WorkFolderLiesInTheLocalApplicationData) {
    wchar_t localAppData[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData)));
    EXPECT_EQ(GetWorkFolder(), std::wstring(localAppData) + L"\\Caloryn Files\\");
}

TEST(UpdateFolders, CreateFolderTreeMakesEveryFolderOnTheWay) {
    TempFolder scratch;
    // The doubled separator makes an empty path part, which must be tolerated.
    const std::wstring deep = scratch.Wide() + L"a\\b\\\\temp\\c";
    EXPECT_TRUE(CreateFolderTree(deep));
    EXPECT_TRUE(::PathIsDirectoryW(deep.c_str()));
    // An existing folder counts as success, so repeated calls need no prior check.
    EXPECT_TRUE(CreateFolderTree(deep)) << "an existing folder";
    EXPECT_TRUE(CreateFolderTree(deep + L"\\")) << "with a trailing separator";

    ASSERT_TRUE(WriteTextFile(scratch.Wide() + L"file", "x"));
    // A file in the path fails instead of being replaced by a folder.
    EXPECT_FALSE(CreateFolderTree(scratch.Wide() + L"file\\below")) << "a file on the way";
    // '<' is not allowed in Windows file names, so creation fails.
    EXPECT_FALSE(CreateFolderTree(scratch.Wide() + L"bad<name"));
}

}  // namespace
