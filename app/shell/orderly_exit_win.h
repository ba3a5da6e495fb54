#pragma once

#include <windows.h>

namespace Thermolyx {

// The entry function's result after a run that ended by closing the main window.
inline constexpr int kRunEndedExitCode = 1;

// What the orderly exit does, step by step; the entry function provides them.
class ExitSteps {
public:
    // False when the worker is still inside a step after the stop's wait.
    virtual bool StopWorker() = 0;
    virtual void StopSensorServer() = 0;
    // Only before ending at once, which runs no destructor to take the icon out.
    virtual void RemoveTrayIcon() = 0;
    // COM, then OLE, then GDI+.
    virtual void ShutDownServices() = 0;
    virtual void DestroyMainDialog() = 0;

protected:
    ~ExitSteps() = default;
};

// Ends the process now, with no static destructor and no library detach.
void EndProcessAtOnce(UINT exitCode);

// After the main window's modal run: worker, sensor server, services, dialog, in this
// order; returns kRunEndedExitCode. A worker that did not end still uses the dialog,
// the display transport and the download fetcher, so then only the tray icon (which
// the worker never touches) is taken out and the server stopped, and the process ends
// through `endAtOnce`, destroying nothing under the worker.
int RunOrderlyExit(ExitSteps& steps, void (*endAtOnce)(UINT exitCode) = EndProcessAtOnce);

}  // namespace Thermolyx
