/*
 * Puts the window in the work area's lower right corner: a 1920 x 1040 work area gives left 1518
 * and top 788.
 */
#include "shell/main_window_place_win.h"

namespace Thermolyx {

RECT MainWindowPlace() {
    RECT workArea = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const LONG left = workArea.right - kMainWindowWidth - 2;
    const LONG top = workArea.bottom - kMainWindowHeight - 2;
    return RECT{left, top, left + kMainWindowWidth, top + kMainWindowHeight};
}

}  // namespace Thermolyx
