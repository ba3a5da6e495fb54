/*
 * Runs the window modally, then destroys any window the run left behind and logs when there was
 * one.
 */
#include "shell/modal_run_win.h"

#include "core/mwindow.h"
#include "log/program_log_win.h"

namespace Thermolyx {

void RunUntilClosed(Orvik::MWindow& window, int showCommand) {
    window.ShowModal(showCommand);
    if (window.DestroyWindow() != 0) {
        LogLine("the modal run ended on a quit message: the main window is destroyed now");
    }
}

}  // namespace Thermolyx
