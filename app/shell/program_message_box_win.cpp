/*
 * Shows a topmost box with YES and NO only for MB_YESNO and with OK for any other style, and
 * reduces the answer to 1, 2 or 0.
 */
#include "shell/program_message_box_win.h"

#include <windows.h>

namespace Thermolyx {

int ShowProgramMessageBox(const std::wstring& text, const std::wstring& caption, int style) {
    const UINT buttons = style == MB_YESNO ? MB_YESNO : MB_OK;
    switch (::MessageBoxW(nullptr, text.c_str(), caption.c_str(), buttons | MB_TOPMOST)) {
        case IDOK:
        case IDYES:
            return 1;
        case IDNO:
            return 2;
        default:
            return 0;
    }
}

}  // namespace Thermolyx
