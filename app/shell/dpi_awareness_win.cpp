#include "shell/dpi_awareness_win.h"

#include "shell/dpi_choice.h"

namespace Thermolyx {

DpiSystem ThisSystem() {
    DpiSystem system;
    system.screenSize = [] { return SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; };
    system.declareAware = [] { ::SetProcessDPIAware(); };
    return system;
}

bool DeclareDpiAwarenessForScreen(const DpiSystem& system) {
    // An unaware process sees the screen scaled down (1280 x 720 for 1920 x 1080 at 150 %).
    const SIZE screen = system.screenSize();
    if (!ScreenWantsDpiAwareness(screen.cx, screen.cy)) {
        return false;
    }
    system.declareAware();
    return true;
}

}  // namespace Thermolyx
