/*
 * Runs the main window of the Windows program on top of the Orvik MDialog base. OnInitDialog loads
 * the settings, launches the sensor server, installs the tray icon and device notifications, and
 * starts a background worker with a device scan queued ahead of the update checks. Timers drive
 * the server watch, the settings page's sensor source lines and the tray. Clicks change the
 * display choice, which is stored and pushed to the worker. Text from the worker reaches the
 * controls through a lock and a posted message, and the worker is stopped before the window or
 * this object goes away.
 */
#include "shell/device_main_dlg_win.h"

#include <imm.h>

#include <array>

#include "base/product.h"
#include "controls/mcontrol_font.h"
#include "controls/mtext.h"
#include "core/manager.h"
#include "log/program_log_win.h"
#include "pipeline/device_notifications_win.h"
#include "shell/main_window_layout.h"
#include "shell/main_window_place_win.h"
#include "shell/orderly_exit_win.h"
#include "shell/ui_message_box_win.h"
#include "shell/update_prompt.h"

using Orvik::CPoint;
using Orvik::CRect;
using Orvik::MControlFont;

namespace {

constexpr unsigned kCloseButtonId = 30;
constexpr unsigned kSettingsButtonId = 30;
constexpr unsigned kLightPictureId = 31;
constexpr unsigned kUnitPictureId = 32;
constexpr unsigned kModePictureId = 33;
constexpr unsigned kHelpPictureId = 34;
constexpr unsigned kInfoTextId = 35;

constexpr int kButtonFrames = 4;
constexpr DWORD kMainWindowStyle = 0x96000000;          // pop-up, visible, clip siblings and children
constexpr DWORD kMainWindowExStyle = WS_EX_TOOLWINDOW;  // no taskbar button
constexpr UINT kTopmostShowFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW;

// The watch timers take their ids from ServerWatch, so OnTimer can tell the fast watch from the
// slow one.
constexpr unsigned kWatchTimer = Thermolyx::ServerWatch::kTimerId;
constexpr unsigned kSlowWatchTimer = Thermolyx::ServerWatch::kSlowTimerId;

// Exit command id, matched against LOWORD(wParam) of WM_COMMAND; its log line names the tray menu
// as the source.
constexpr WPARAM kExitCommand = 100;
// Each stop waits up to a second; every step ends well within this once stopped.
constexpr int kWorkerStopAttempts = 30;
// The two menu checks queue the answering variants of the checks, unlike the quiet ones queued at
// start.
constexpr WPARAM kFirmwareCheckCommand = 101;
constexpr WPARAM kSoftwareCheckCommand = 102;

// The settings page's texts: the library's own face, light on the dark skin.
constexpr int kInfoTextSize = 16;
constexpr int kSourceLineTextSize = 10;
// Alpha 0xFF makes the text fully opaque.
const Gdiplus::Color kInfoTextColour(0xFF, 0xE9, 0xED, 0xF4);

// Gives nullptr when creation failed or the control is of another class. Every helper below skips
// a null control, so one missing control does not stop the window.
MControlFont* AsFontControl(Orvik::MControl* control) { return dynamic_cast<MControlFont*>(control); }

void Place(MControlFont* control, CRect rect) {
    if (control != nullptr) {
        control->SetRect(rect);
    }
}

void Show(MControlFont* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible ? 1 : 0);
    }
}

// The system's registration, with a failure in the log: the program would then see no
// display plugged in until the next scan.
HDEVNOTIFY WINAPI RegisterNotificationLogged(HANDLE recipient, LPVOID filter, DWORD flags) {
    const HDEVNOTIFY registration = ::RegisterDeviceNotificationW(recipient, filter, flags);
    if (registration == nullptr) {
        Thermolyx::LogFailure("device notification registration failed", ::GetLastError());
    }
    return registration;
}

void SetPicture(MControlFont* control, const wchar_t* file, int frames) {
    if (control != nullptr) {
        control->SetImage(file, frames);
    }
}

}  // namespace

// The watch reads environment_ after the move, so environment_ must stay declared before
// serverWatch_ in the class, because members are initialised in declaration order.
DeviceMainDlg::DeviceMainDlg(Thermolyx::MainWindowEnvironment environment)
    : environment_(std::move(environment)),
      serverWatch_(environment_.serverRunning, environment_.launchServer,
                   [](const std::string& line) { Thermolyx::LogLine(line); }) {}

// Tries up to kWorkerStopAttempts times. Only if every attempt fails is the tray icon removed, so
// that none is left behind, and the process ended with kRunEndedExitCode.
DeviceMainDlg::~DeviceMainDlg() {
    // The window's end has stopped the worker already; this covers every other owner.
    // A worker still in its step uses this object: destroying it under the worker
    // would crash at some later moment, so the process ends here instead.
    for (int attempt = 0; attempt < kWorkerStopAttempts; ++attempt) {
        if (worker_.StopThread()) {
            return;
        }
    }
    Thermolyx::LogLine("the worker did not stop: ending at once rather than destroying what it uses");
    tray_.Remove();
    Thermolyx::EndProcessAtOnce(Thermolyx::kRunEndedExitCode);
}

// A single attempt: unlike the destructor it only logs on failure and lets the caller go on.
void DeviceMainDlg::StopWorkerNow() {
    if (!worker_.StopThread()) {
        Thermolyx::LogLine("the worker is still in its step as the main window goes");
    }
}

// Converts the saved RECT into the base's CRect and creates the visible, topmost-capable pop-up at
// that place.
HWND DeviceMainDlg::CreateMainWindow() {
    const RECT place = Thermolyx::MainWindowPlace();
    return Create(nullptr, L"DIGITAL", kMainWindowStyle, kMainWindowExStyle,
                  CRect{place.left, place.top, place.right, place.bottom});
}

void DeviceMainDlg::QueueCommand(WorkerCommand command) { worker_.QueueCommand(command); }

bool DeviceMainDlg::StopThread() { return worker_.StopThread(); }

void DeviceMainDlg::RemoveTrayIcon() { tray_.Remove(); }

// The order matters. Settings are loaded before the worker and the pictures use them. The updater
// needs the window handle and must exist before the worker gets its commands. The commands are
// queued before the thread starts, so the scan is its first step. The timers start last, once
// everything they touch exists. Returning 1 reports the initialisation as done.
int DeviceMainDlg::OnInitDialog() {
    MDialog::OnInitDialog();

    // settings_ is the in-memory copy; each toggle later writes through environment_.settings and
    // returns the new value.
    settings_ = Thermolyx::LoadSettings(*environment_.settings);
    worker_.SetDisplayChoice({settings_.tempe_type, settings_.device_type});

    LoadBKImage(Thermolyx::BackgroundImage(false));
    ApplyChoicePictures();

    environment_.registerStartupTask();
    // launchServer returns the line that describes what it did, and that line goes straight to the
    // log.
    Thermolyx::LogLine(environment_.launchServer());

    tray_.Install();
    SwitchInputMethodOff();
    Thermolyx::RegisterDeviceNotifications(GetSafeHwnd(), RegisterNotificationLogged);

    // Keeps the window above others and shows it without changing its size or place.
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, kTopmostShowFlags);

    updater_ = environment_.makeUpdater(GetSafeHwnd());
    worker_.SetUpdateCommands(updater_.get());
    // The scan and a first report before the update checks: the display shows the
    // readings at once, even while the update server is slow or unreachable.
    QueueCommand(Thermolyx::kCommandDeviceScan);
    worker_.QueueAfterNextTick(Thermolyx::kCommandCheckSoftwareQuiet);
    worker_.QueueAfterNextTick(Thermolyx::kCommandCheckFirmwareQuiet);
    worker_.StartThread(Thermolyx::DeviceWorker::kStepPauseMs, true);

    SetTimer(kWatchTimer, Thermolyx::ServerWatch::kPeriodMs, nullptr);
    SetTimer(Thermolyx::SensorSourceLines::kTimerId, Thermolyx::SensorSourceLines::kPeriodMs, nullptr);
    return 1;
}

// Controls are created with empty rectangles and placed by UISize. Image buttons use kButtonFrames
// frames and pictures one.
void DeviceMainDlg::InitUI(CRect client) {
    SetLayeredWindow(1);
    EnableDrawInfo(1);

    const CRect none{};
    closeButton_ = AsFontControl(CreateControl(L"CImageButton", kCloseButtonId, none, nullptr, 1, 1));
    SetPicture(closeButton_, L"img_close.png", kButtonFrames);
    settingsButton_ = AsFontControl(CreateControl(L"CImageButton", kSettingsButtonId, none, nullptr, 1, 1));
    SetPicture(settingsButton_, Thermolyx::SettingsButtonImage(false), kButtonFrames);
    unitPicture_ = AsFontControl(CreateArea(L"MPicture", kUnitPictureId, none, nullptr, 1, 1));
    lightPicture_ = AsFontControl(CreateArea(L"MPicture", kLightPictureId, none, nullptr, 1, 1));
    modePicture_ = AsFontControl(CreateArea(L"MPicture", kModePictureId, none, nullptr, 1, 1));
    helpPicture_ = AsFontControl(CreateArea(L"MPicture", kHelpPictureId, none, nullptr, 1, 1));
    SetPicture(helpPicture_, L"img_FAQ.png", 1);

    const std::wstring version = std::wstring(L"Version:") + Base::kProductVersion;
    versionText_ = AsFontControl(CreateControl(L"MText", kInfoTextId, none, version.c_str(), 1, 1));
    deviceCountText_ = AsFontControl(CreateControl(L"MText", kInfoTextId, none, L"Device:", 1, 1));
    for (MControlFont* text : {versionText_, deviceCountText_}) {
        if (text != nullptr) {
            text->SetFont(Orvik::Manager::GetFontName().c_str(), kInfoTextSize, Gdiplus::FontStyleBold);
            text->SetTextColor(kInfoTextColour);
        }
    }
    // kLineCount text controls share one id and are handed to sourceLines_, which fills, places
    // and shows them.
    std::array<MControlFont*, Thermolyx::SensorSourceLines::kLineCount> sourceTexts{};
    for (MControlFont*& text : sourceTexts) {
        text = AsFontControl(CreateControl(L"MText", Thermolyx::SensorSourceLines::kControlId, none, L"", 1, 1));
        if (text != nullptr) {
            text->SetFont(Orvik::Manager::GetFontName().c_str(), kSourceLineTextSize, Gdiplus::FontStyleRegular);
            text->SetTextColor(kInfoTextColour);
            if (auto* wrapping = dynamic_cast<Orvik::MText*>(text)) {
                wrapping->EnableMultiLine(1);  // a long label takes a second line
            }
        }
    }
    sourceLines_.Attach(sourceTexts);
    sourceLines_.Show(false);
    // Fills the lines once now, rather than waiting for the first source-line timer.
    sourceLines_.Refresh();
    // The page's controls wait for the settings button; the light switch is on the page.
    for (MControlFont* pageControl : {lightPicture_, helpPicture_, versionText_, deviceCountText_}) {
        Show(pageControl, false);
    }

    UISize(client);
}

// A client 10 pixels wide or less is left as it is. Otherwise every control goes to its fixed
// rectangle from the layout, whatever the client size.
void DeviceMainDlg::UISize(CRect client) {
    if (client.Width() <= 10) {
        return;
    }
    Place(closeButton_, Thermolyx::kCloseRect);
    Place(settingsButton_, Thermolyx::kSettingsRect);
    Place(lightPicture_, Thermolyx::kLightRect);
    Place(unitPicture_, Thermolyx::kUnitArea);
    Place(modePicture_, Thermolyx::kModeArea);
    Place(helpPicture_, Thermolyx::kHelpRect);
    Place(versionText_, Thermolyx::kVersionRect);
    Place(deviceCountText_, Thermolyx::kDeviceCountRect);
    sourceLines_.Place();
}

// Messages are handled in OnWindowMessage; this hook always answers 0.
long DeviceMainDlg::OnMessage(unsigned, unsigned, unsigned, long) { return 0; }

// Repaints only when the pointer enters or leaves the close rectangle, not on every move.
int DeviceMainDlg::OnMouseMove(unsigned flags, CPoint point) {
    const int result = MDialog::OnMouseMove(flags, point);
    const bool overClose = Thermolyx::Contains(Thermolyx::kCloseRect, point);
    if (overClose != mouseOverClose_) {
        mouseOverClose_ = overClose;
        RepaintAll();
    }
    return result;
}

// The base handles the click first. Ignore returns 1 at once; every other outcome, Hide and
// Repaint included, ends in the common tail, which pushes the display choice to the worker,
// refreshes the pictures and repaints.
int DeviceMainDlg::OnLButtonDown(unsigned flags, CPoint point) {
    using Thermolyx::MainWindowClick;
    const int result = MDialog::OnLButtonDown(flags, point);
    switch (Thermolyx::ClickAt(point, settingsShown_)) {
        case MainWindowClick::Ignore:
            return 1;
        case MainWindowClick::ToggleMode:
            settings_.device_type = Thermolyx::ToggleDeviceType(*environment_.settings, settings_.device_type);
            break;
        case MainWindowClick::ToggleUnit:
            settings_.tempe_type = Thermolyx::ToggleTempeType(*environment_.settings, settings_.tempe_type);
            break;
        case MainWindowClick::ToggleLight:
            settings_.led_switch = Thermolyx::ToggleLedSwitch(*environment_.settings, settings_.led_switch);
            break;
        case MainWindowClick::OpenHelp:
            environment_.openHelp(Thermolyx::HelpAddress());
            break;
        case MainWindowClick::Hide:
            ShowWindow(SW_HIDE);
            break;
        case MainWindowClick::ToggleSettings:
            ShowSettingsPage(!settingsShown_);
            break;
        case MainWindowClick::Repaint:
            break;
    }
    worker_.SetDisplayChoice({settings_.tempe_type, settings_.device_type});
    ApplyChoicePictures();
    RepaintAll();
    return result;
}

// The fast watch runs until Fire returns true, then its timer is replaced by the slow one. Source
// lines repaint only when their text changed and the settings page shows them.
void DeviceMainDlg::OnTimer(unsigned id) {
    switch (id) {
        case Thermolyx::TrayIcon::kRefreshTimer:
            tray_.OnRefreshTimer();
            break;
        case kWatchTimer:
            if (serverWatch_.Fire(worker_.SensorView())) {
                KillTimer(kWatchTimer);
                SetTimer(kSlowWatchTimer, Thermolyx::ServerWatch::kSlowPeriodMs, nullptr);
            }
            break;
        case kSlowWatchTimer:
            serverWatch_.FireSlow();
            break;
        case Thermolyx::SensorSourceLines::kTimerId:
            if (sourceLines_.Refresh() && settingsShown_) {
                RepaintAll();
            }
            break;
        default:
            break;
    }
}

// Device and power events go to their handlers together with the worker. WM_DESTROY stops the
// worker and then still reaches the base, and so does any message not answered here.
LRESULT DeviceMainDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DEVICECHANGE:
            return Thermolyx::HandleDeviceChange(wParam, lParam, worker_);
        case WM_POWERBROADCAST:
            return Thermolyx::HandlePowerBroadcast(wParam, worker_);
        case Thermolyx::WM_TRAY_NOTIFY:
            return tray_.OnNotify(lParam);
        case WM_UPDATE_RESULT:
            return OnUpdateResult(wParam, lParam);
        case Thermolyx::WM_UPDATE_STARTED:
            // The installer runs in the program's place: no more reports to a display
            // it may be updating, every open prompt answered NO so that the modal runs
            // nested in this thread unwind, then the orderly exit.
            Thermolyx::LogLine("an installer takes over: closing");
            StopWorkerNow();
            DismissOpenMessageBoxes();
            PostMessageW(WM_CLOSE, 0, 0);
            return 0;
        case WM_DESTROY:
            // A tick under way repaints this window: it must end while the window exists.
            StopWorkerNow();
            break;
        case kDeviceCountChanged:
            ApplyDeviceCountText();
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kExitCommand:
                    // The worker's lines end first, so that the exit is the log's last line.
                    StopWorkerNow();
                    tray_.Remove();
                    Thermolyx::LogLine("exit: 0 from the tray menu");
                    // endProcess ends the program from here, so the tray removal and the log line
                    // must come before it.
                    environment_.endProcess(0);
                    return 0;
                case kFirmwareCheckCommand:
                    QueueCommand(Thermolyx::kCommandCheckFirmwareAnswering);
                    break;
                case kSoftwareCheckCommand:
                    QueueCommand(Thermolyx::kCommandCheckSoftwareAnswering);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

// Builds a prompt from the result code, the newer flag and the server's versions, which are empty
// without an updater. No prompt means nothing is shown. An install is queued only when the prompt
// names one and the answer is Yes.
long DeviceMainDlg::OnUpdateResult(WPARAM what, LPARAM newer) {
    const std::wstring software = updater_ ? updater_->ServerSoftwareVersion() : std::wstring();
    const std::wstring firmware = updater_ ? updater_->ServerFirmwareVersion() : std::wstring();
    const auto prompt = Thermolyx::PromptForUpdateResult(what, newer, software, firmware);
    if (!prompt) {
        return 0;
    }
    const int answer = environment_.showMessageBox(prompt->text, prompt->caption, prompt->style);
    if (prompt->installOnYes != 0 && answer == Thermolyx::kMessageBoxYes) {
        QueueCommand(prompt->installOnYes);
    }
    return 0;
}

void DeviceMainDlg::InvalidateReadings() { RepaintAll(); }

// The text is stored under deviceCountLock_, and the control is touched only in
// ApplyDeviceCountText, run when the posted kDeviceCountChanged reaches this window's thread. A
// caller on another thread therefore never touches the control.
void DeviceMainDlg::SetDeviceCountText(const std::wstring& text) {
    {
        std::lock_guard guard(deviceCountLock_);
        deviceCount_ = text;
    }
    PostMessageW(kDeviceCountChanged, 0, 0);
}

// Copies the text under the lock and sets the title outside it, so the lock is never held during
// drawing.
void DeviceMainDlg::ApplyDeviceCountText() {
    std::wstring text;
    {
        std::lock_guard guard(deviceCountLock_);
        text = deviceCount_;
    }
    if (deviceCountText_ != nullptr) {
        deviceCountText_->SetTitle(text.c_str());
    }
}

// All three pictures follow settings_, the light included while the settings page hides it.
void DeviceMainDlg::ApplyChoicePictures() {
    SetPicture(modePicture_, Thermolyx::ModeImage(settings_.device_type), 1);
    SetPicture(unitPicture_, Thermolyx::UnitImage(settings_.tempe_type), 1);
    SetPicture(lightPicture_, Thermolyx::LightImage(settings_.led_switch), 1);
}

// The main pictures and the page's controls swap visibility. The button image and the background
// follow the page.
void DeviceMainDlg::ShowSettingsPage(bool shown) {
    settingsShown_ = shown;
    for (MControlFont* mainControl : {unitPicture_, modePicture_}) {
        Show(mainControl, !shown);
    }
    for (MControlFont* pageControl : {lightPicture_, helpPicture_, versionText_, deviceCountText_}) {
        Show(pageControl, shown);
    }
    sourceLines_.Show(shown);
    // The readings would be painted over the page's texts.
    EnableDrawInfo(shown ? 0 : 1);
    SetPicture(settingsButton_, Thermolyx::SettingsButtonImage(shown), kButtonFrames);
    LoadBKImage(Thermolyx::BackgroundImage(shown));
}

// Invalidates the whole client area; the 0 asks for no erase of the background.
void DeviceMainDlg::RepaintAll() {
    RECT client = {};
    GetClientRect(&client);
    InvalidateRect(CRect{client.left, client.top, client.right, client.bottom}, 0);
}

// Closes any open input-method context and then detaches the window from input contexts, so key
// presses on it do not start a composition.
void DeviceMainDlg::SwitchInputMethodOff() {
    const HWND window = GetSafeHwnd();
    if (const HIMC context = ::ImmGetContext(window)) {
        ::ImmSetOpenStatus(context, FALSE);
        ::ImmReleaseContext(window, context);
    }
    ::ImmAssociateContext(window, nullptr);
}
