#include "shell/tray_icon_win.h"

#include <algorithm>
#include <string_view>

#include "base/product.h"
#include "core/manager.h"
#include "core/mdialog.h"
#include "log/program_log_win.h"
#include "pipeline/hid_device.h"
#include "render/mrender.h"
#include "resources/program_resources.h"
#include "shell/main_window_place_win.h"
#include "shell/tray_menu.h"

namespace Thermolyx {

// The full record of Windows Vista and later, which the shell of every supported
// system takes; the 32-bit program hands it over with its size field 956.
static_assert(sizeof(void*) != 4 || sizeof(NOTIFYICONDATAW) == 956);

TrayIcon::TrayIcon(Orvik::MDialog& window) : window_(window) { record_.cbSize = sizeof(record_); }

TrayIcon::~TrayIcon() { Remove(); }

void TrayIcon::Install() {
    // A second start of the program finds this window by the property.
    ::SetPropW(window_.GetSafeHwnd(), Base::kProductName, reinterpret_cast<HANDLE>(1));
    Add();
    window_.SetIcon(THERMOLYX_ICON_RESOURCE);
    window_.SetTimer(kRefreshTimer, kRefreshPeriodMs, nullptr);
}

LRESULT TrayIcon::OnNotify(LPARAM mouseMessage) {
    switch (mouseMessage) {
        case WM_LBUTTONDOWN:
            ShowInCorner();
            break;
        case WM_RBUTTONUP:
            ShowMenu();
            break;
        default:
            break;
    }
    return 0;
}

void TrayIcon::OnRefreshTimer() {
    window_.KillTimer(kRefreshTimer);
    Remove();
    Add();
    MoveToCorner();
}

void TrayIcon::Remove() {
    if (!shown_) {
        return;
    }
    ::Shell_NotifyIconW(NIM_DELETE, &record_);
    shown_ = false;
    record_.hIcon = nullptr;
    icon_.Reset();
}

void TrayIcon::Add() {
    icon_.Reset(Orvik::MRender::LoadIconFromFile(Orvik::Manager::GetSkinPath() + L"Thermolyx.ico"));
    record_.hWnd = window_.GetSafeHwnd();
    record_.uID = kIconId;
    record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record_.uCallbackMessage = WM_TRAY_NOTIFY;
    record_.hIcon = icon_.Get();
    const std::wstring_view tip = Base::kProductName;
    const std::size_t length = std::min(tip.size(), std::size(record_.szTip) - 1);
    std::copy_n(tip.data(), length, record_.szTip);
    record_.szTip[length] = L'\0';
    // An icon the shell refused is simply not seen, and removed all the same.
    if (!::Shell_NotifyIconW(NIM_ADD, &record_)) {
        LogFailure("tray icon add failed", ::GetLastError());
    }
    shown_ = true;
}

void TrayIcon::ShowInCorner() {
    const HWND window = window_.GetSafeHwnd();
    ::SetForegroundWindow(window);
    window_.ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(window);
    ::BringWindowToTop(window);
    // A window the user dragged away goes back into its corner.
    MoveToCorner();
}

void TrayIcon::ShowMenu() {
    const Base::UniqueMenu menu(::CreatePopupMenu());
    if (!menu) {
        return;
    }
    for (const TrayMenuItem& item : TrayMenuItems(HidDevice::Instance().DeviceCount())) {
        ::AppendMenuW(menu.Get(), MF_STRING, item.id, item.text.c_str());
    }
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    const HWND window = window_.GetSafeHwnd();
    // Without the foreground the menu would not close when the user clicks elsewhere.
    ::SetForegroundWindow(window);
    ::TrackPopupMenu(menu.Get(), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    // Lets the menu's owner switch tasks properly after the menu has closed.
    ::PostMessageW(window, WM_NULL, 0, 0);
}

void TrayIcon::MoveToCorner() {
    const RECT place = MainWindowPlace();
    window_.MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

}  // namespace Thermolyx
