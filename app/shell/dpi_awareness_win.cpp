#include "shell/dpi_awareness_win.h"

#include <windows.h>

#include "shell/dpi_choice.h"

namespace Thermolyx {

bool DeclareDpiAwarenessForScreen() {
    // An unaware process sees the screen scaled down (1280 x 720 for 1920 x 1080 at 150 %).
    return DeclareDpiAwarenessFor(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

bool DeclareDpiAwarenessFor(int width, int height) {
    if (!ScreenWantsDpiAwareness(width, height)) {
        return false;
    }
    ::SetProcessDPIAware();
    return true;
}

}  // namespace Thermolyx
