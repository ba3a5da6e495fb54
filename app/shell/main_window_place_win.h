#pragma once

#include <windows.h>

namespace Thermolyx {

// The main window's size and its place: the lower right corner of the primary
// monitor's work area, 2 pixels in from its right and bottom edges.
inline constexpr int kMainWindowWidth = 400;
inline constexpr int kMainWindowHeight = 250;
RECT MainWindowPlace();

}  // namespace Thermolyx
