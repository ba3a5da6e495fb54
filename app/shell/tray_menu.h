#pragma once

#include <string>
#include <vector>

namespace Thermolyx {

// Command ids of the tray menu's items; they reach the main window as WM_COMMAND.
inline constexpr unsigned kTrayMenuVersion = 203;  // informs only; nothing handles it
inline constexpr unsigned kTrayMenuDevices = 202;  // informs only; nothing handles it
inline constexpr unsigned kTrayMenuExit = 100;

struct TrayMenuItem {
    std::wstring text;
    unsigned id = 0;
    bool operator==(const TrayMenuItem&) const = default;
};

// The tray menu, top to bottom, with `deviceCount` displays open.
std::vector<TrayMenuItem> TrayMenuItems(int deviceCount);

}  // namespace Thermolyx
