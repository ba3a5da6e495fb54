// The notification-area icon on a real window under Wine: what the shell is handed
// and keeps, the callback's mouse messages, the menu as the user sees and clicks it,
// and the one refresh.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "desktop_input_win.h"
#include "base/product.h"
#include "core/manager.h"
#include "core/mdialog.h"
#include "fake_display.h"
#include "pipeline/hid_device.h"
#include "shell/main_window_place_win.h"
#include "shell/tray_icon_win.h"
#include "wait_until.h"

namespace {

using Thermolyx::TrayIcon;
using Thermolyx::WM_TRAY_NOTIFY;

// What the main window does with its tray icon: forwards the callback and the refresh
// timer, and notes the menu commands that reach it.
class TrayHost : public Orvik::MDialog {
public:
    TrayIcon tray{*this};
    std::vector<WORD> commands;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_TRAY_NOTIFY:
                return tray.OnNotify(lParam);
            case WM_COMMAND:
                commands.push_back(LOWORD(wParam));
                return 0;
            default:
                return MDialog::OnWindowMessage(message, wParam, lParam);
        }
    }
    void OnTimer(unsigned id) override {
        if (id == TrayIcon::kRefreshTimer) {
            tray.OnRefreshTimer();
        }
    }
};

// The shell accepts a change only to an icon it holds.
bool ShellHolds(HWND window) {
    NOTIFYICONDATAW probe = {};
    probe.cbSize = sizeof(probe);
    probe.hWnd = window;
    probe.uID = TrayIcon::kIconId;
    probe.uFlags = NIF_TIP;
    return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

RECT WindowRect(HWND window) {
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IconIsAlive(HICON icon) {
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) {
        return false;
    }
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return true;
}

// The pop-up menu window on the screen, if one is open.
HWND OpenMenuWindow() {
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    return popup != nullptr && ::IsWindowVisible(popup) ? popup : nullptr;
}

void PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

class TrayIconTest : public testing::Test {
protected:
    void SetUp() override {
        Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
        ASSERT_NE(
            host.Create(nullptr, L"DIGITAL", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, Orvik::CRect{40, 50, 440, 300}),
            nullptr);
    }
    void TearDown() override {
        host.tray.Remove();
        host.DestroyWindow();
    }

    HWND Window() const { return host.GetSafeHwnd(); }

    TrayHost host;
};

// The size field the shell reads to tell the record's layout: the full record of
// Windows Vista and later, laid out for the process's pointer size.
constexpr DWORD kShellRecordSize = sizeof(void*) == 4 ? 956 : 976;

TEST_F(TrayIconTest, SetUpHandsTheShellTheRecordMarksTheWindowAndStartsTheRefresh) {
    host.tray.Install();

    const NOTIFYICONDATAW& record = host.tray.Record();
    EXPECT_EQ(record.cbSize, kShellRecordSize);
    EXPECT_EQ(record.hWnd, Window());
    EXPECT_EQ(record.uID, 109u);
    EXPECT_EQ(record.uFlags, 7u);  // message, icon and tip
    EXPECT_EQ(record.uCallbackMessage, 0x069Au);
    EXPECT_STREQ(record.szTip, L"Caloryn");
    EXPECT_TRUE(IconIsAlive(record.hIcon));
    EXPECT_TRUE(host.tray.IsShown());
    EXPECT_TRUE(ShellHolds(Window()));

    // How a second start finds this window.
    EXPECT_EQ(::GetPropW(Window(), L"Caloryn"), reinterpret_cast<HANDLE>(1));
    // The window's own icons come from the program's icon resource.
    EXPECT_NE(host.SendMessageW(WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(host.SendMessageW(WM_GETICON, ICON_SMALL, 0), 0);
    // The refresh timer runs: only a running timer can be killed.
    EXPECT_TRUE(::KillTimer(Window(), TrayIcon::kRefreshTimer));
}

TEST_F(TrayIconTest, RemovalTakesTheIconOutOnceAndFreesItsPicture) {
    host.tray.Install();
    const HICON icon = host.tray.Record().hIcon;

    host.tray.Remove();
    EXPECT_FALSE(host.tray.IsShown());
    EXPECT_EQ(host.tray.Record().hIcon, nullptr);
    EXPECT_FALSE(ShellHolds(Window()));
    EXPECT_FALSE(IconIsAlive(icon));

    host.tray.Remove();  // nothing left to remove
    EXPECT_FALSE(ShellHolds(Window()));
}

TEST_F(TrayIconTest, TheOwnerGoingAwayTakesTheIconWithIt) {
    {
        TrayIcon second(host);
        second.Install();
        ASSERT_TRUE(ShellHolds(Window()));
    }
    EXPECT_FALSE(ShellHolds(Window()));
}

TEST_F(TrayIconTest, TheRefreshAddsTheIconAgainOncePutsTheWindowBackAndFreesTheOldPicture) {
    host.tray.Install();
    const HICON first = host.tray.Record().hIcon;
    host.MoveWindow(10, 20, 400, 250, TRUE);

    host.PostMessageW(WM_TIMER, TrayIcon::kRefreshTimer, 0);
    PumpMessages();

    EXPECT_TRUE(host.tray.IsShown());
    EXPECT_TRUE(ShellHolds(Window()));
    EXPECT_TRUE(IconIsAlive(host.tray.Record().hIcon));
    EXPECT_FALSE(IconIsAlive(first));
    EXPECT_TRUE(SameRect(WindowRect(Window()), Thermolyx::MainWindowPlace()));
    EXPECT_FALSE(::KillTimer(Window(), TrayIcon::kRefreshTimer)) << "the refresh runs once";
}

TEST_F(TrayIconTest, ALeftPressShowsTheHiddenWindowInTheCornerOfTheWorkArea) {
    host.tray.Install();
    const RECT place = Thermolyx::MainWindowPlace();
    RECT workArea = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    EXPECT_EQ(place.right, workArea.right - 2);
    EXPECT_EQ(place.bottom, workArea.bottom - 2);
    EXPECT_EQ(place.right - place.left, 400);
    EXPECT_EQ(place.bottom - place.top, 250);

    // Hidden, and dragged away before that.
    host.MoveWindow(10, 20, 400, 250, TRUE);
    host.ShowWindow(SW_HIDE);
    EXPECT_EQ(host.SendMessageW(WM_TRAY_NOTIFY, 0, WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(::IsWindowVisible(Window()));
    EXPECT_TRUE(SameRect(WindowRect(Window()), place));

    // Shown but elsewhere: back into the corner.
    host.MoveWindow(300, 200, 400, 250, TRUE);
    host.SendMessageW(WM_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(SameRect(WindowRect(Window()), place));
}

// Download progress shares the message, so only the two mouse messages act.
class TrayCallbackIgnores : public TrayIconTest, public testing::WithParamInterface<LPARAM> {};

TEST_P(TrayCallbackIgnores, AnyOtherValue) {
    host.MoveWindow(10, 20, 400, 250, TRUE);
    host.ShowWindow(SW_HIDE);
    const RECT before = WindowRect(Window());

    EXPECT_EQ(host.SendMessageW(WM_TRAY_NOTIFY, 0, GetParam()), 0);
    PumpMessages();
    EXPECT_FALSE(::IsWindowVisible(Window()));
    EXPECT_TRUE(SameRect(WindowRect(Window()), before));
    EXPECT_EQ(OpenMenuWindow(), nullptr);
    EXPECT_TRUE(host.commands.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, TrayCallbackIgnores,
                         testing::Values(WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MBUTTONUP,
                                         100 /* the last download progress */));

// ---- The menu, opened by a right release and clicked with real input -------------------

struct MenuItemSeen {
    std::wstring text;
    UINT id = 0;
    UINT state = 0;
};

struct MenuCase {
    int displays;
    std::wstring deviceText;
    int clickedItem;  // position, top to bottom
    WORD expectedCommand;
};

class TrayMenu : public TrayIconTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenu, ListsVersionDisplaysAndExitAndSendsTheChosenCommand) {
    const MenuCase& menuCase = GetParam();
    fake_display::Reset();
    for (int i = 0; i < menuCase.displays; ++i) {
        fake_display::Plug();
    }
    HidDevice::Instance().ScanForDisplays();
    ASSERT_EQ(HidDevice::Instance().DeviceCount(), menuCase.displays);
    host.tray.Install();
    ::SetCursorPos(700, 400);

    std::vector<MenuItemSeen> items;
    HMENU shownMenu = nullptr;
    std::atomic<bool> clicked = false;
    // The menu runs its own loop on this thread; the user is another thread.
    std::thread user([&] {
        HWND popup = nullptr;
        if (!WaitUntil([&] { return (popup = OpenMenuWindow()) != nullptr; })) {
            return;
        }
        shownMenu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        for (int i = 0; i < ::GetMenuItemCount(shownMenu); ++i) {
            wchar_t text[64] = {};
            ::GetMenuStringW(shownMenu, i, text, 64, MF_BYPOSITION);
            items.push_back({text, ::GetMenuItemID(shownMenu, i), ::GetMenuState(shownMenu, i, MF_BYPOSITION)});
        }
        RECT item = {};
        if (::GetMenuItemRect(nullptr, shownMenu, menuCase.clickedItem, &item)) {
            DesktopInput::ArriveAndClick(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
            clicked = true;
        }
    });
    host.SendMessageW(WM_TRAY_NOTIFY, 0, WM_RBUTTONUP);
    user.join();
    ASSERT_TRUE(clicked) << "the menu did not show";
    EXPECT_TRUE(WaitUntil([&] {
        PumpMessages();
        return !host.commands.empty();
    }));

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, std::wstring(L"Version: ") + Base::kProductVersion);
    EXPECT_EQ(items[0].id, 203u);
    EXPECT_EQ(items[1].text, menuCase.deviceText);
    EXPECT_EQ(items[1].id, 202u);
    EXPECT_EQ(items[2].text, L"Exit");
    EXPECT_EQ(items[2].id, 100u);
    for (const MenuItemSeen& item : items) {
        EXPECT_EQ(item.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP), 0u) << "plain enabled text item";
    }
    EXPECT_EQ(host.commands, std::vector<WORD>{menuCase.expectedCommand});
    EXPECT_FALSE(::IsMenu(shownMenu)) << "the menu is destroyed once tracking ends";
    EXPECT_TRUE(host.tray.IsShown()) << "the icon stays; ending the program is the window's business";
}

INSTANTIATE_TEST_SUITE_P(Choices, TrayMenu,
                         testing::Values(MenuCase{0, L"0 Device", 0, 203}, MenuCase{1, L"1 Device", 1, 202},
                                         MenuCase{2, L"2 Device", 2, 100}));

}  // namespace
