#include "shell/device_main_dlg_win.h"

#include <gtest/gtest.h>

#include <dbt.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/product.h"
#include "base/utf8_text.h"
#include "core/mcontrol.h"
#include "controls/mcontrol_font.h"
#include "core/gdi_handles.h"
#include "core/manager.h"
#include "fake_display.h"
#include "log/program_log_win.h"
#include "log_file.h"
#include "local_http_server_win.h"
#include "pipeline/hid_device.h"
#include "pipeline/sensor_sources.h"
#include "real_input_win.h"
#include "shell/main_window_layout.h"
#include "shell/main_window_place_win.h"
#include "shell/settings_registry_win.h"
#include "shell/ui_message_box_win.h"
#include "temp_folder.h"
#include "worker_fixture_win.h"

namespace {

using namespace std::chrono_literals;
using Thermolyx::MainWindowEnvironment;

// A key of the tests' own: the settings of whoever runs them stay untouched.
constexpr wchar_t kTestKey[] = L"SOFTWARE\\ThermolyxTest\\MainWindow";

// The exact text of a setting, as the registry holds it; empty when absent.
std::wstring RegistryText(const wchar_t* name) {
    wchar_t text[64] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueW(HKEY_CURRENT_USER, kTestKey, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return L"";
    }
    return text;
}

// Stores a setting as the user's earlier runs left it, making the key when needed.
void StoreText(const wchar_t* name, const std::wstring& text) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, name, REG_SZ, text.c_str(),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// What the window asked of the world outside it.
struct OutsideCalls {
    int startupTasks = 0;
    int launches = 0;
    std::vector<std::tuple<std::wstring, std::wstring, int>> boxes;
    int answer = 2;  // NO
    std::vector<std::wstring> helpOpened;
    std::vector<UINT> endedWith;
};

// The window with its paints counted.
class ObservedMainDlg : public DeviceMainDlg {
public:
    using DeviceMainDlg::DeviceMainDlg;
    int OnPaint() override {
        ++paints;
        return DeviceMainDlg::OnPaint();
    }
    int paints = 0;
};

// A broadcast record as the system hands it over: the header, then the path.
std::vector<unsigned char> InterfaceBroadcast(const std::string& path) {
    std::vector<unsigned char> record(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t));
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(record.data());
    broadcast->dbcc_size = static_cast<DWORD>(record.size());
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::copy(path.begin(), path.end(), broadcast->dbcc_name);
    return record;
}

// How often `what` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// The shell accepts a change only to an icon it holds.
bool ShellHolds(HWND window) {
    NOTIFYICONDATAW probe = {};
    probe.cbSize = sizeof(probe);
    probe.hWnd = window;
    probe.uID = Thermolyx::TrayIcon::kIconId;
    probe.uFlags = NIF_TIP;
    return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
        fake_display::Reset();
        display = fake_display::Plug();
        ASSERT_TRUE(block.IsValid());
        Publish(65.7f, 45.2f, 37.5f);
        ASSERT_TRUE(updateServer.IsRunning());
        Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
    }

    void TearDown() override {
        if (dialog) {
            dialog->StopThread();
            dialog->DestroyWindow();
            dialog.reset();
        }
        HidDevice::Instance().CloseAll();
        fake_display::Reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    }

    MainWindowEnvironment Environment() {
        MainWindowEnvironment environment;
        environment.settings = std::make_unique<Thermolyx::RegistrySettings>(kTestKey);
        environment.registerStartupTask = [this] { ++calls.startupTasks; };
        environment.launchServer = [this] {
            ++calls.launches;
            return std::string("sensor server started: by the test");
        };
        environment.serverRunning = [] { return false; };
        environment.makeUpdater = [this](HWND window) {
            Thermolyx::UpdateSources sources;
            sources.softwareBaseUrl = updateServer.Url(L"software/");
            sources.firmwareBaseUrl = updateServer.Url(L"firmware/");
            return std::make_unique<Thermolyx::Updater>(window, sources, staging.Wide());
        };
        environment.showMessageBox = [this](const std::wstring& text, const std::wstring& caption, int style) {
            calls.boxes.emplace_back(text, caption, style);
            return prompt ? prompt(text, caption, style) : calls.answer;
        };
        environment.openHelp = [this](const std::wstring& address) { calls.helpOpened.push_back(address); };
        environment.endProcess = [this](UINT code) { calls.endedWith.push_back(code); };
        return environment;
    }

    void Open() {
        dialog = std::make_unique<ObservedMainDlg>(Environment());
        window = dialog->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        dialog->ShowWindow(SW_SHOWNORMAL);
        ASSERT_TRUE(PumpUntil([&] { return Reports() >= 1; })) << "the display received nothing";
    }

    void Publish(float power, float temperature, float usage) {
        block.Block().power = power;
        block.Block().temperature = temperature;
        block.Block().usage = usage;
    }

    std::size_t Reports(int which = 0) const { return fake_display::SentReports(which ? which : display).size(); }
    std::uint8_t LastFlags() const { return fake_display::SentReports(display).back().bytes.at(4); }
    // Waits for a report sent after `count` whose flags byte is `flags`.
    bool ReportWithFlags(std::size_t count, std::uint8_t flags) {
        return PumpUntil([&] { return Reports() > count && LastFlags() == flags; }, 5s);
    }

    // When set, answers the prompts in place of calls.answer.
    std::function<int(const std::wstring&, const std::wstring&, int)> prompt;
    OutsideCalls calls;
    ServerSideBlock block;
    LocalHttpServer updateServer;
    TempFolder staging;
    int display = 0;
    std::unique_ptr<ObservedMainDlg> dialog;
    HWND window = nullptr;
};

TEST_F(MainWindowTest, OpensAsASmallTopmostToolWindowInTheCornerAndStartsItsWork) {
    Open();
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    const RECT place = Thermolyx::MainWindowPlace();
    EXPECT_EQ(rect.left, place.left);
    EXPECT_EQ(rect.top, place.top);
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 250);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
    EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);  // no taskbar button
    EXPECT_NE(exStyle & WS_EX_LAYERED, 0);
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, 0);
    wchar_t title[16] = {};
    ::GetWindowTextW(window, title, 16);
    EXPECT_STREQ(title, L"DIGITAL");

    EXPECT_EQ(calls.startupTasks, 1);
    EXPECT_EQ(calls.launches, 1);
    EXPECT_EQ(RegistryText(L"led_switch"), L"1");  // a clean profile turns the light on
    EXPECT_EQ(RegistryText(L"tempe_type"), L"");   // the others stay unwritten
    EXPECT_EQ(RegistryText(L"device_type"), L"");
    // The first report carries the readings as they are, in Celsius and watts.
    EXPECT_EQ(fake_display::SentReports(display).front().bytes, ExpectedWrite({7, 0, 4, 5, 0x00, 0, 6, 5}));
}

// With an update server that takes its time, the quiet checks wait for it; the
// display must not. (A byte every two seconds, not a stall: Wine's WinINet cannot cut
// a read that waits for nothing, and the window must not be destroyed under it.)
TEST_F(MainWindowTest, TheDisplayGetsItsFirstReportBeforeTheUpdateServerAnswers) {
    updateServer.Serve(L"software\\version", Base::EncodeUtf8(Base::kProductVersion));
    updateServer.Serve(L"software\\version.slow", "1 2000");
    const auto started = std::chrono::steady_clock::now();
    Open();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
    // The check runs after that report, and the ticks wait for it meanwhile.
    EXPECT_TRUE(
        PumpUntil([&] { return updateServer.Requests().find("GET /software/version") != std::string::npos; }, 5s));
}

TEST_F(MainWindowTest, SettingsStoredEarlierChooseThePicturesAndTheReport) {
    StoreText(L"tempe_type", L" 1");
    StoreText(L"device_type", L"7");
    StoreText(L"led_switch", L"0");
    Open();
    EXPECT_EQ(LastFlags(), 0x11);
    EXPECT_EQ(RegistryText(L"led_switch"), L"1");
}

TEST_F(MainWindowTest, ClicksOnTheSwitchesFlipTheSettingAndTheReport) {
    const struct {
        const char* name;
        POINT point;
        const wchar_t* setting;
        std::uint8_t flag;
    } cases[] = {
        {"unit area", {100, 200}, L"tempe_type", 0x01},
        {"mode area", {300, 200}, L"device_type", 0x10},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t before = LastFlags();
        ASSERT_TRUE(ClickAt(window, c.point));
        ASSERT_TRUE(ReportWithFlags(Reports(), before | c.flag));
        EXPECT_EQ(RegistryText(c.setting), L"1");
        ASSERT_TRUE(ClickAt(window, c.point));
        ASSERT_TRUE(ReportWithFlags(Reports(), before));
        EXPECT_EQ(RegistryText(c.setting), L"0");
    }
}

TEST_F(MainWindowTest, AClickBesideTheSwitchesChangesNothing) {
    Open();
    for (const POINT point : {POINT{200, 160}, POINT{100, 30}, POINT{10, 240}}) {
        ASSERT_TRUE(ClickAt(window, point));
    }
    PumpFor(1500ms);
    EXPECT_EQ(RegistryText(L"tempe_type"), L"");
    EXPECT_EQ(RegistryText(L"device_type"), L"");
    EXPECT_EQ(LastFlags(), 0x00);
    EXPECT_TRUE(::IsWindowVisible(window));
}

TEST_F(MainWindowTest, TheCloseButtonHidesTheWindowTheDisplayCarriesOnAndTheTrayBringsItBack) {
    Open();
    ASSERT_TRUE(ClickAt(window, {378, 22}));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(window); }, 5s));
    const std::size_t hiddenAt = Reports();
    EXPECT_TRUE(PumpUntil([&] { return Reports() >= hiddenAt + 2; }, 5s));

    ::MoveWindow(window, 100, 100, 400, 250, FALSE);
    // Download progress shares the tray's message: a value that is no mouse message changes nothing.
    ::SendMessageW(window, Thermolyx::WM_TRAY_NOTIFY, 0, 40);
    EXPECT_FALSE(::IsWindowVisible(window));
    ::SendMessageW(window, Thermolyx::WM_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(::IsWindowVisible(window));
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, Thermolyx::MainWindowPlace().left);
    EXPECT_EQ(rect.top, Thermolyx::MainWindowPlace().top);
}

// Ten seconds after start the icon is added once more, for a shell that was not ready
// at logon; the window goes back into its corner, and the timer is gone.
TEST_F(MainWindowTest, TheTrayRefreshAddsTheLostIconAgainOnce) {
    Open();
    ASSERT_TRUE(ShellHolds(window));
    NOTIFYICONDATAW lost = {};
    lost.cbSize = sizeof(lost);
    lost.hWnd = window;
    lost.uID = Thermolyx::TrayIcon::kIconId;
    ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &lost));
    ::MoveWindow(window, 100, 100, 400, 250, FALSE);

    ::PostMessageW(window, WM_TIMER, Thermolyx::TrayIcon::kRefreshTimer, 0);
    EXPECT_TRUE(PumpUntil([&] { return ShellHolds(window); }, 5s));
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, Thermolyx::MainWindowPlace().left);
    EXPECT_EQ(rect.top, Thermolyx::MainWindowPlace().top);
    EXPECT_FALSE(::KillTimer(window, Thermolyx::TrayIcon::kRefreshTimer)) << "the refresh runs once";
}

// Ticks would repaint every second, and a tick already under way when 999 W is
// published still repaints once, so the worker is stopped: only the pointer paints.
TEST_F(MainWindowTest, TheCloseButtonRepaintsOnEnteringAndLeavingOnly) {
    Open();
    ASSERT_TRUE(dialog->StopThread());
    ASSERT_TRUE(MoveMouseTo(window, {200, 30}));
    PumpFor(1500ms);
    const auto paintsAfter = [&](POINT point) {
        const int before = dialog->paints;
        EXPECT_TRUE(MoveMouseTo(window, point));
        PumpFor(600ms);
        return dialog->paints - before;
    };
    EXPECT_EQ(paintsAfter({210, 32}), 0);  // outside to outside
    EXPECT_EQ(paintsAfter({370, 15}), 1);  // onto the button
    EXPECT_EQ(paintsAfter({385, 30}), 0);  // within it
    EXPECT_EQ(paintsAfter({200, 30}), 1);  // off it
}

// Which of the pictures show: light 31, unit 32, mode 33, help 34.
std::vector<int> PicturesShown(DeviceMainDlg& dialog) {
    std::vector<int> shown;
    for (const unsigned id : {31u, 32u, 33u, 34u}) {
        const Orvik::MControl* picture = dialog.GetControl(id);
        shown.push_back(picture != nullptr && picture->IsVisible() ? 1 : 0);
    }
    return shown;
}

TEST_F(MainWindowTest, TheSettingsPageSwitchesTheLightOpensHelpAndHoldsTheSwitches) {
    Open();
    EXPECT_EQ(PicturesShown(*dialog), (std::vector<int>{0, 1, 1, 0}));
    ASSERT_TRUE(ClickAt(window, {348, 22}));  // settings button
    ASSERT_TRUE(PumpUntil([&] { return PicturesShown(*dialog) == std::vector<int>{1, 0, 0, 1}; }, 5s));
    ASSERT_TRUE(ClickAt(window, {96, 190}));  // light switch
    ASSERT_TRUE(PumpUntil([&] { return RegistryText(L"led_switch") == L"2"; }, 5s));
    ASSERT_TRUE(ClickAt(window, {100, 212}));  // the unit area below the light switch: covered
    ASSERT_TRUE(ClickAt(window, {300, 212}));  // the mode area: covered
    ASSERT_TRUE(ClickAt(window, {300, 190}));  // help
    ASSERT_TRUE(PumpUntil([&] { return calls.helpOpened.size() == 1; }, 5s));
    EXPECT_EQ(calls.helpOpened[0], Thermolyx::HelpAddress());
    EXPECT_EQ(RegistryText(L"tempe_type"), L"");
    EXPECT_EQ(RegistryText(L"device_type"), L"");

    ASSERT_TRUE(ClickAt(window, {348, 22}));  // back
    ASSERT_TRUE(PumpUntil([&] { return PicturesShown(*dialog) == std::vector<int>{0, 1, 1, 0}; }, 5s));
    ASSERT_TRUE(ClickAt(window, {96, 190}));  // now the unit area again
    ASSERT_TRUE(PumpUntil([&] { return RegistryText(L"tempe_type") == L"1"; }, 5s));
    EXPECT_EQ(RegistryText(L"led_switch"), L"2");
    EXPECT_EQ(calls.helpOpened.size(), 1u);
}

// The settings page's texts, id 35 both: the version first, then the display count.
std::vector<std::wstring> PageTexts(DeviceMainDlg& dialog) {
    std::vector<std::wstring> texts;
    for (const auto& control : *dialog.GetPaintManager().GetControls()) {
        auto* text = dynamic_cast<Orvik::MControlFont*>(control.get());
        if (text != nullptr && control->GetControlID() == 35 && control->IsVisible()) {
            texts.push_back(text->GetTitle());
        }
    }
    return texts;
}

// The green of the screen at a point of the window's client area.
int GreenOnScreen(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    const Orvik::UniqueWindowDC screen = Orvik::BorrowDC(nullptr);
    return GetGValue(::GetPixel(screen.Get().dc, client.x, client.y));
}

TEST_F(MainWindowTest, TheSettingsPageShowsTheVersionAndTheDisplayCountAndItsButtonTurnsIntoReturn) {
    Open();
    // The middle of the settings button: the gear's hole shows the dark window, the
    // return arrow's shaft is light.
    const POINT buttonMiddle = {(Thermolyx::kSettingsRect.left + Thermolyx::kSettingsRect.right) / 2,
                                (Thermolyx::kSettingsRect.top + Thermolyx::kSettingsRect.bottom) / 2};
    const auto showsArrow = [&] { return GreenOnScreen(window, buttonMiddle) > 0x60; };
    ASSERT_TRUE(MoveMouseTo(window, {200, 30}));
    ASSERT_TRUE(PumpUntil([&] { return !showsArrow(); }, 5s)) << "no gear";
    EXPECT_TRUE(PageTexts(*dialog).empty());

    const std::wstring version = std::wstring(L"Version:") + Base::kProductVersion;
    ASSERT_TRUE(ClickAt(window, buttonMiddle));
    ASSERT_TRUE(MoveMouseTo(window, {200, 30}));  // off the button: its plain state
    EXPECT_TRUE(PumpUntil([&] { return PageTexts(*dialog) == std::vector<std::wstring>{version, L"Device:1"}; }, 5s));
    EXPECT_TRUE(PumpUntil(showsArrow, 5s)) << "no return arrow";

    // The count follows the scans while the page shows.
    const int plugged = fake_display::Plug();
    auto arrival = InterfaceBroadcast(fake_display::VendorCollectionPath(plugged));
    ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(arrival.data()));
    EXPECT_TRUE(PumpUntil([&] { return PageTexts(*dialog) == std::vector<std::wstring>{version, L"Device:2"}; }, 5s));

    ASSERT_TRUE(ClickAt(window, buttonMiddle));
    ASSERT_TRUE(MoveMouseTo(window, {200, 30}));
    EXPECT_TRUE(PumpUntil([&] { return !showsArrow(); }, 5s)) << "the gear is not back";
    EXPECT_TRUE(PageTexts(*dialog).empty());
}

TEST_F(MainWindowTest, UpdateAnswersTellOrAskTheUser) {
    Open();
    ::PostMessageW(window, WM_UPDATE_RESULT, 1, 0);
    ::PostMessageW(window, WM_UPDATE_RESULT, 2, 0);
    ::PostMessageW(window, WM_UPDATE_RESULT, 3, 1);  // no such kind: nothing
    ASSERT_TRUE(PumpUntil([&] { return calls.boxes.size() >= 2; }, 5s));
    PumpFor(300ms);
    ASSERT_EQ(calls.boxes.size(), 2u);
    EXPECT_EQ(calls.boxes[0], std::make_tuple(std::wstring(L"The software is the latest version!"),
                                              std::wstring(L"Software Updates"), 0));
    EXPECT_EQ(calls.boxes[1], std::make_tuple(std::wstring(L"The Firmware is the latest version!"),
                                              std::wstring(L"Firmware Updates"), 0));
}

// Command 102 asks the server; its newer version is offered, and YES fetches it.
TEST_F(MainWindowTest, YesToANewerSoftwareFetchesThePackageAndNoDoesNot) {
    updateServer.Serve(L"software\\version", "1.0.0.10");
    Open();
    for (const int answer : {2, 1}) {
        calls.answer = answer;
        calls.boxes.clear();
        ::PostMessageW(window, WM_COMMAND, 102, 0);
        ASSERT_TRUE(PumpUntil([&] { return !calls.boxes.empty(); }, 15s)) << answer;
        EXPECT_EQ(calls.boxes[0], std::make_tuple(std::wstring(L"Detected the latest version:v1.0.0.10, update now?"),
                                                  std::wstring(L"Software Updates"), 4));
        const bool fetched = PumpUntil(
            [&] { return updateServer.Requests().find("GET /software/Software-1.0.0.10.zip") != std::string::npos; },
            answer == 1 ? 15s : 2s);
        EXPECT_EQ(fetched, answer == 1) << answer;
    }
}

// No menu item sends 101 or 102; another source may. Each asks the update server for
// its own version file at once and answers the user, even with nothing newer.
TEST_F(MainWindowTest, CheckCommandsAskForTheirOwnVersionFileAndAnswer) {
    const struct {
        WPARAM command;
        const char* asked;
        const char* other;
        const wchar_t* caption;
    } cases[] = {
        {101, "GET /firmware/version ", "GET /software/version ", L"Firmware Updates"},
        {102, "GET /software/version ", "GET /firmware/version ", L"Software Updates"},
    };
    updateServer.Serve(L"software\\version", Base::EncodeUtf8(Base::kProductVersion));
    updateServer.Serve(L"firmware\\version", "0");
    const auto asked = [&](const char* request) { return Occurrences(updateServer.Requests(), request); };
    Open();
    // The quiet checks of the start-up come first and show nothing.
    ASSERT_TRUE(PumpUntil([&] { return asked(cases[0].asked) == 1 && asked(cases[1].asked) == 1; }, 15s));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        calls.boxes.clear();
        const std::size_t before = asked(c.asked);
        const std::size_t otherBefore = asked(c.other);
        ::PostMessageW(window, WM_COMMAND, c.command, 0);
        ASSERT_TRUE(PumpUntil([&] { return !calls.boxes.empty(); }, 15s));
        EXPECT_EQ(std::get<1>(calls.boxes[0]), c.caption);
        EXPECT_EQ(asked(c.asked), before + 1);
        EXPECT_EQ(asked(c.other), otherBefore);
    }
}

TEST_F(MainWindowTest, AStartedInstallerClosesTheWindowForTheOrderlyExit) {
    Open();
    ::PostMessageW(window, Thermolyx::WM_UPDATE_STARTED, 1, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, 5s));
    EXPECT_TRUE(calls.endedWith.empty());
}

// Ending at once runs no destructor: an icon left in the shell stays as a ghost.
// At start-up both quiet checks can find something newer: the firmware prompt then
// opens inside the software prompt's modal run. An installer that starts meanwhile
// must close every open prompt as if answered NO, so that the window's own run ends
// and the orderly exit follows at once, with no report after it.
class NestedPrompts : public MainWindowTest {
protected:
    // The program's real boxes; the firmware prompt starts the tool as it opens, and
    // is either left open too or answered YES at once.
    std::vector<int> Run(bool firmwareAnsweredYes) {
        std::vector<int> answers;
        int depth = 0;
        prompt = [&](const std::wstring& text, const std::wstring& caption, int style) {
            ++depth;
            int answer = 0;
            if (depth == 1) {
                ::PostMessageW(window, WM_UPDATE_RESULT, Thermolyx::kUpdateResultFirmware, 1);
                answer = ShowMessageBox(text.c_str(), caption.c_str(), style);
            } else {
                ::PostMessageW(window, Thermolyx::WM_UPDATE_STARTED, Thermolyx::kUpdateResultFirmware, 0);
                answer = firmwareAnsweredYes ? 1 : ShowMessageBox(text.c_str(), caption.c_str(), style);
            }
            --depth;
            answers.push_back(answer);
            return answer;
        };
        Open();
        // Were the boxes to stay, only the user could end them: this does after a while.
        std::atomic<bool> rescued{false};
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int waited = 0; waited < 80 && !done; ++waited) {
                ::Sleep(100);
            }
            for (HWND box; !done && (box = ::FindWindowW(nullptr, L"MessageBox")) != nullptr; ::Sleep(100)) {
                rescued = true;
                ::PostMessageW(box, WM_CLOSE, 0, 0);
            }
        });
        ::PostMessageW(window, WM_UPDATE_RESULT, Thermolyx::kUpdateResultSoftware, 1);
        const bool closed = PumpUntil([&] { return !::IsWindow(window); }, 20s);
        done = true;
        watchdog.join();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(rescued) << "a prompt stayed open after the installer started";
        const std::size_t atClose = Reports();
        PumpFor(1500ms);
        EXPECT_EQ(Reports(), atClose) << "reports after the installer started";
        EXPECT_EQ(::FindWindowW(nullptr, L"MessageBox"), nullptr);
        return answers;
    }
};

TEST_F(NestedPrompts, BothOpenWhenTheInstallerStartsBothEndAsNo) {
    EXPECT_EQ(Run(false), (std::vector<int>{2, 2}));
}

TEST_F(NestedPrompts, YesToTheInnerOneEndsTheOuterOneAsNo) {
    EXPECT_EQ(Run(true), (std::vector<int>{1, 2}));
}

TEST_F(MainWindowTest, TheTrayMenusExitTakesTheIconOutAndEndsTheProcessWithZero) {
    Open();
    ASSERT_TRUE(ShellHolds(window));
    ::SendMessageW(window, WM_COMMAND, 100, 0);
    ASSERT_EQ(calls.endedWith, std::vector<UINT>{0});
    EXPECT_FALSE(ShellHolds(window));
}

TEST_F(MainWindowTest, APlugInOrAResumeFromSleepBringsTheNewDisplayIn) {
    Open();
    const int plugged = fake_display::Plug();
    PumpFor(1500ms);
    EXPECT_EQ(Reports(plugged), 0u);
    auto arrival = InterfaceBroadcast(fake_display::VendorCollectionPath(plugged));
    EXPECT_EQ(::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(arrival.data())), 0);
    EXPECT_TRUE(PumpUntil([&] { return Reports(plugged) >= 1; }, 5s));

    const int afterSleep = fake_display::Plug();
    EXPECT_EQ(::SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    EXPECT_TRUE(PumpUntil([&] { return Reports(afterSleep) >= 1; }, 5s));
}

TEST_F(MainWindowTest, TheServerWatchStartsTheServerAgainWhileTheUsageStaysAtZero) {
    Publish(0.0f, 0.0f, 0.0f);
    Open();
    ASSERT_EQ(calls.launches, 1);
    EXPECT_TRUE(PumpUntil([&] { return calls.launches >= 2; }, 8s));
}

// After its first minute the watch goes on every 30 s (timer 301), or a server that
// dies later would leave the display frozen for good.
TEST_F(MainWindowTest, AfterTwelveFiringsTheWatchHandsOverToTheSlowTimer) {
    Open();
    for (int firing = 1; firing <= 12; ++firing) {
        ::SendMessageW(window, WM_TIMER, Thermolyx::ServerWatch::kTimerId, 0);
    }
    EXPECT_FALSE(::KillTimer(window, Thermolyx::ServerWatch::kTimerId)) << "timer 300 still runs";
    const int launches = calls.launches;
    ::SendMessageW(window, WM_TIMER, Thermolyx::ServerWatch::kSlowTimerId, 0);
    EXPECT_EQ(calls.launches, launches + 1) << "the slow watch does not restart a server that is gone";
    EXPECT_TRUE(::KillTimer(window, Thermolyx::ServerWatch::kSlowTimerId)) << "timer 301 was not started";
}

// A tick under way repaints the window; it must not outlive it.
TEST_F(MainWindowTest, TheWorkerEndsWithTheWindow) {
    Open();
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_FALSE(::IsWindow(window));
    const std::size_t atClose = Reports();
    PumpFor(2500ms);
    EXPECT_EQ(Reports(), atClose) << "the worker still sends reports";
}

// What the screen shows of the window, row by row.
std::vector<COLORREF> ScreenPixels(HWND window) {
    const Orvik::UniqueWindowDC screen = Orvik::BorrowDC(nullptr);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 250; y += 2) {
        for (int x = 0; x < 400; x += 2) {
            POINT point = {x, y};
            ::ClientToScreen(window, &point);
            pixels.push_back(::GetPixel(screen.Get().dc, point.x, point.y));
        }
    }
    return pixels;
}

int Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The settings page as the user sees it: its own background, and no readings painted
// over its texts, whatever the readings do.
TEST_F(MainWindowTest, TheSettingsPageShowsItsOwnBackgroundAndNoReadings) {
    Open();
    ASSERT_TRUE(ClickAt(window, {348, 22}));  // settings button
    ASSERT_TRUE(PumpUntil([&] { return PicturesShown(*dialog) == std::vector<int>{1, 0, 0, 1}; }, 5s));
    ASSERT_TRUE(MoveMouseTo(window, {200, 60}));
    std::size_t count = Reports();
    ASSERT_TRUE(PumpUntil([&] { return Reports() >= count + 2; }, 5s));
    PumpFor(300ms);
    const std::vector<COLORREF> before = ScreenPixels(window);

    Publish(188.0f, 88.0f, 99.0f);
    count = Reports();
    ASSERT_TRUE(PumpUntil([&] { return Reports() >= count + 2; }, 5s));
    PumpFor(300ms);
    EXPECT_TRUE(ScreenPixels(window) == before) << "the readings paint over the page";

    // Points where the two backgrounds differ and no control of the page lies.
    const std::wstring skin = Orvik::Manager::GetSkinPath();
    Gdiplus::Bitmap page((skin + Thermolyx::BackgroundImage(true)).c_str());
    Gdiplus::Bitmap main((skin + Thermolyx::BackgroundImage(false)).c_str());
    ASSERT_EQ(page.GetLastStatus(), Gdiplus::Ok);
    ASSERT_EQ(main.GetLastStatus(), Gdiplus::Ok);
    const Orvik::CRect covered[] = {Thermolyx::kCloseRect, Thermolyx::kSettingsRect, Thermolyx::kLightRect,
                                    Thermolyx::kHelpRect, Thermolyx::kVersionRect, Thermolyx::kDeviceCountRect};
    const Orvik::UniqueWindowDC screen = Orvik::BorrowDC(nullptr);
    int compared = 0;
    for (int y = 2; y < 248; y += 6) {
        for (int x = 2; x < 398; x += 6) {
            const Orvik::CPoint point{x, y};
            if (std::any_of(std::begin(covered), std::end(covered), [&](const Orvik::CRect& rect) {
                    return Thermolyx::Contains(Orvik::CRect{rect.left - 3, rect.top - 3, rect.right + 3, rect.bottom + 3},
                                               point);
                })) {
                continue;
            }
            Gdiplus::Color inPage;
            Gdiplus::Color inMain;
            page.GetPixel(x, y, &inPage);
            main.GetPixel(x, y, &inMain);
            const COLORREF pageColour = RGB(inPage.GetR(), inPage.GetG(), inPage.GetB());
            const COLORREF mainColour = RGB(inMain.GetR(), inMain.GetG(), inMain.GetB());
            if (inPage.GetA() != 255 || inMain.GetA() != 255 || Distance(pageColour, mainColour) < 90) {
                continue;
            }
            POINT onScreen = {x, y};
            ::ClientToScreen(window, &onScreen);
            const COLORREF shown = ::GetPixel(screen.Get().dc, onScreen.x, onScreen.y);
            EXPECT_LT(Distance(shown, pageColour), Distance(shown, mainColour)) << "at " << x << ", " << y;
            ++compared;
        }
    }
    EXPECT_GE(compared, 5) << "the two backgrounds hardly differ outside the page's controls";
}

// The sensor server's word on where each reading comes from, published in its block
// as the server does, read back from the settings page's text controls; each change
// of a source reaches the log.
TEST_F(MainWindowTest, TheSettingsPageNamesWhereEachReadingComesFrom) {
    using Thermolyx::SensorSource;
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    const Base::UniqueHandle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                          Thermolyx::kSensorSourcesSize,
                                                          Thermolyx::kSensorSourcesName));
    ASSERT_TRUE(mapping);
    const Base::UniqueMappedView view(
        ::MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, Thermolyx::kSensorSourcesSize));
    ASSERT_TRUE(view);
    auto& block = *static_cast<Thermolyx::SensorSourcesBlock*>(view.Get());
    Thermolyx::WriteSensorSources({{SensorSource::Hwinfo, "CPU Package"},
                                   {SensorSource::None, ""},
                                   {SensorSource::Hwinfo, "Total CPU Usage"}},
                                  block);
    Open();
    const auto sourceTexts = [&] {
        std::vector<std::wstring> texts;
        for (const auto& control : *dialog->GetPaintManager().GetControls()) {
            auto* text = dynamic_cast<Orvik::MControlFont*>(control.get());
            if (text != nullptr && control->GetControlID() == Thermolyx::SensorSourceLines::kControlId &&
                control->IsVisible()) {
                texts.push_back(text->GetTitle());
            }
        }
        return texts;
    };
    EXPECT_TRUE(sourceTexts().empty()) << "only on the settings page";

    ASSERT_TRUE(ClickAt(window, {(Thermolyx::kSettingsRect.left + Thermolyx::kSettingsRect.right) / 2,
                                 (Thermolyx::kSettingsRect.top + Thermolyx::kSettingsRect.bottom) / 2}));
    EXPECT_TRUE(PumpUntil(
        [&] {
            return sourceTexts() == std::vector<std::wstring>{L"Temperature: HWiNFO, CPU Package", L"Power: no source",
                                                              L"Usage: HWiNFO, Total CPU Usage",
                                                              L"Start HWiNFO, LibreHardwareMonitor or Core Temp"};
        },
        5s));

    // The server found a power reading: the page follows within its refresh.
    Thermolyx::WriteSensorSources({{SensorSource::Hwinfo, "CPU Package"},
                                   {SensorSource::CoreTemp, "package power"},
                                   {SensorSource::Hwinfo, "Total CPU Usage"}},
                                  block);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const auto texts = sourceTexts();
            return texts.size() == 4 && texts[1] == L"Power: Core Temp, package power" && texts[3].empty();
        },
        5s));
    const std::vector<std::string> logged = LogTexts(logFolder.Path() / "Thermolyx.log");
    EXPECT_NE(std::find(logged.begin(), logged.end(), "sensor source: Power: no source"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "sensor source: Power: Core Temp, package power"), logged.end());
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "sensor source: Temperature: HWiNFO, CPU Package"), 1)
        << "an unchanged source is logged once";
}

}  // namespace
