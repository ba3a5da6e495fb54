#include "shell/orderly_exit_win.h"

#include "log/program_log_win.h"

namespace Thermolyx {

void EndProcessAtOnce(UINT exitCode) {
    // ExitProcess would still detach the libraries and run their static destructors.
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
}

int RunOrderlyExit(ExitSteps& steps, void (*endAtOnce)(UINT exitCode)) {
    if (!steps.StopWorker()) {
        LogLine("the worker did not stop: ending at once after stopping the sensor server");
        // Left to the shell, the icon would stay in the notification area until the
        // user moved the mouse over it.
        steps.RemoveTrayIcon();
        steps.StopSensorServer();
        endAtOnce(kRunEndedExitCode);
        return kRunEndedExitCode;
    }
    steps.StopSensorServer();
    steps.ShutDownServices();
    steps.DestroyMainDialog();
    return kRunEndedExitCode;
}

}  // namespace Thermolyx
