/*
 * Builds the tray menu's three items, top to bottom: the program version, the count of open
 * displays, and Exit.
 */
#include "shell/tray_menu.h"

#include "base/product.h"

namespace Thermolyx {

std::vector<TrayMenuItem> TrayMenuItems(int deviceCount) {
    return {
        {std::wstring(L"Version: ") + Base::kProductVersion, kTrayMenuVersion},
        {std::to_wstring(deviceCount) + L" Device", kTrayMenuDevices},
        {L"Exit", kTrayMenuExit},
    };
}

}  // namespace Thermolyx
