#include "shell/orderly_exit_win.h"

namespace Thermolyx {

void EndProcessAtOnce(UINT exitCode) {
    // ExitProcess would still detach the libraries and run their static destructors.
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
}

int RunOrderlyExit(ExitSteps& steps, void (*endAtOnce)(UINT exitCode)) {
    if (!steps.StopWorker()) {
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
