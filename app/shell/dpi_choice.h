#pragma once

namespace Thermolyx {

// Whether the process declares itself DPI-aware, given the primary screen as the
// still unaware process sees it: on a small or scaled-down screen the system's
// bitmap scaling would blur the 400 x 250 window, elsewhere it is left to scale.
bool ScreenWantsDpiAwareness(int width, int height);

}  // namespace Thermolyx
