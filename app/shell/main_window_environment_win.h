#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/settings.h"
#include "update/updater_win.h"

namespace Thermolyx {

// What the main window reaches outside itself: the settings, the logon task, the
// sensor server, the update server, the user's answers, the web browser and the
// end of the process. ProgramEnvironment gives the program's; tests give their own,
// so that they never touch the settings, the logon task or the processes of whoever
// runs them.
struct MainWindowEnvironment {
    std::unique_ptr<SettingsStore> settings;
    std::function<void()> registerStartupTask;
    // Starts the sensor server; its outcome as a log line.
    std::function<std::string()> launchServer;
    // Whether a server of the program's session runs.
    std::function<bool()> serverRunning;
    // Made once the window exists: the checks answer it.
    std::function<std::unique_ptr<Updater>(HWND mainWindow)> makeUpdater;
    // Shows the program's message box; 1 for OK or YES.
    std::function<int(const std::wstring& text, const std::wstring& caption, int style)> showMessageBox;
    std::function<void(const std::wstring& address)> openHelp;
    // The tray menu's "Exit": ends the process at once.
    std::function<void(UINT exitCode)> endProcess;
};

// The address the settings page's help link opens (the build's THERMOLYX_HELP_URL).
std::wstring HelpAddress();

MainWindowEnvironment ProgramEnvironment();

}  // namespace Thermolyx
