/*
 * Builds the program's own environment for the main window: each field reaches the real thing,
 * whether the registry settings, the logon task, the sensor server process, the updater, message
 * boxes, the shell or the end of the process.
 */
#include "shell/main_window_environment_win.h"

#include <shellapi.h>

#include "shell/orderly_exit_win.h"
#include "shell/sensor_server_win.h"
#include "shell/settings_registry_win.h"
#include "shell/startup_task_win.h"
#include "shell/ui_message_box_win.h"

namespace Thermolyx {

std::wstring HelpAddress() { return THERMOLYX_HELP_URL; }

MainWindowEnvironment ProgramEnvironment() {
    MainWindowEnvironment environment;
    environment.settings = std::make_unique<RegistrySettings>();
    environment.registerStartupTask = [] { RegisterStartupTask(); };
    environment.launchServer = [] { return LaunchSensorServer(); };
    environment.serverRunning = [] { return IsProcessRunning(kSensorServerExe); };
    // Takes the window handle, so it can only be called once the window exists.
    environment.makeUpdater = [](HWND mainWindow) { return std::make_unique<Updater>(mainWindow); };
    environment.showMessageBox = [](const std::wstring& text, const std::wstring& caption, int style) {
        // The strings go on as C strings; the box's answer comes back unchanged.
        return ShowMessageBox(text.c_str(), caption.c_str(), style);
    };
    // The shell's open verb hands the address to its default handler, normally the web browser.
    environment.openHelp = [](const std::wstring& address) {
        ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    environment.endProcess = EndProcessAtOnce;
    return environment;
}

}  // namespace Thermolyx
