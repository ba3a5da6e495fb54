#pragma once

#include <windows.h>
#include <shellapi.h>

#include "base/win/handles.h"

namespace Orvik {
class MWindow;
}

namespace Thermolyx {

// The main window's message for its notification-area icon: the mouse message
// arrives in lParam.
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 666;

// The program's notification-area icon and its menu, for the main window that owns
// it. The window forwards WM_TRAY_NOTIFY to OnNotify and its timer kRefreshTimer to
// OnRefreshTimer; everything runs on the user-interface thread.
class TrayIcon {
public:
    static constexpr UINT kIconId = 109;
    // Ten seconds after set-up the icon is added once more, in case the shell was
    // not ready for it at logon.
    static constexpr UINT_PTR kRefreshTimer = 200;
    static constexpr UINT kRefreshPeriodMs = 10000;

    explicit TrayIcon(Orvik::MWindow& window);
    // Takes the icon out of the notification area if it is still there.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Marks the window for a second start of the program to find, adds the icon
    // ("Thermolyx.ico" of the skin folder, tip "Caloryn"), gives the window the
    // program's own icon and starts the refresh timer.
    void Install();
    // The tray callback: a left press brings the window back into its corner, a
    // right release opens the menu; other values (download progress travels under
    // the same message) change nothing. Returns 0.
    LRESULT OnNotify(LPARAM mouseMessage);
    // Once: removes and re-adds the icon and puts the window back into its corner.
    void OnRefreshTimer();
    // Takes the icon out of the notification area; nothing when it is not there.
    void Remove();

    bool IsShown() const { return shown_; }
    // The shell's record as last filled (size field 956 in the 32-bit build).
    const NOTIFYICONDATAW& Record() const { return record_; }

private:
    void Add();
    void ShowInCorner();
    void ShowMenu();
    void MoveToCorner();

    Orvik::MWindow& window_;
    NOTIFYICONDATAW record_ = {};
    Base::UniqueIcon icon_;
    // Kept apart from the icon: an icon file that fails to load still adds an empty
    // slot, and that slot must go at removal too.
    bool shown_ = false;
};

}  // namespace Thermolyx
