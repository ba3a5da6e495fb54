#include "shell/program_run_win.h"

#include <memory>
#include <string>

#include "base/product.h"
#include "base/utf8_text.h"
#include "core/manager.h"
#include "log/program_log_win.h"
#include "shell/command_line.h"
#include "shell/debug_privilege_win.h"
#include "shell/device_main_dlg_win.h"
#include "shell/dpi_awareness_win.h"
#include "shell/modal_run_win.h"
#include "shell/orderly_exit_win.h"
#include "shell/process_services_win.h"
#include "shell/sensor_server_win.h"
#include "shell/single_instance_win.h"
#include "update/update_folders_win.h"

namespace Thermolyx {

namespace {

class ProgramExitSteps : public ExitSteps {
public:
    ProgramExitSteps(std::unique_ptr<DeviceMainDlg>& dialog, ComOleSession& comOle, GdiplusSession& gdiplus)
        : dialog_(dialog), comOle_(comOle), gdiplus_(gdiplus) {}

    bool StopWorker() override { return dialog_->StopThread(); }
    void StopSensorServer() override { KillProcessByName(kSensorServerExe); }
    void RemoveTrayIcon() override { dialog_->RemoveTrayIcon(); }
    void ShutDownServices() override {
        comOle_.Shutdown();
        gdiplus_.Shutdown();
    }
    void DestroyMainDialog() override { dialog_.reset(); }

private:
    std::unique_ptr<DeviceMainDlg>& dialog_;
    ComOleSession& comOle_;
    GdiplusSession& gdiplus_;
};

}  // namespace

int RunProgram(HINSTANCE instance, const wchar_t* commandLine) {
    const SingleInstance claim(Base::kProductName);
    if (!claim.IsFirstCopy()) {
        ShowRunningCopy(Base::kProductName);
        return 0;
    }
    // Only the copy that runs writes the log, so a second start interleaves no lines;
    // and never into the current folder, when the system names no work folder.
    if (const std::wstring folder = GetWorkFolder(); !folder.empty()) {
        StartProgramLog(folder);
    }
    const std::wstring arguments = commandLine != nullptr ? commandLine : L"";
    LogLine("start: version " + Base::EncodeUtf8(Base::kProductVersion) + ", command line \"" +
            Base::EncodeUtf8(arguments) + "\"");
    // Before anything that could make the system think the process declared itself.
    DeclareDpiAwarenessForScreen();
    EnableDebugPrivilege();
    KillProcessByName(kSensorServerExe);  // left by an earlier run that ended from the tray

    GdiplusSession gdiplus;
    Orvik::Manager::SetInstance(instance);
    ComOleSession comOle;
    const bool hidden = HasHideSwitch(arguments);

    auto dialog = std::make_unique<DeviceMainDlg>(ProgramEnvironment());
    dialog->CreateMainWindow();
    RunUntilClosed(*dialog, hidden ? SW_HIDE : SW_SHOWNORMAL);

    ProgramExitSteps steps(dialog, comOle, gdiplus);
    const int exitCode = RunOrderlyExit(steps);
    LogLine("exit: " + std::to_string(exitCode));
    return exitCode;
}

}  // namespace Thermolyx
