/*
 * Asks for DPI awareness when either screen side is below 1400 x 800; 1280 x 720 does.
 */
#include "shell/dpi_choice.h"

namespace Thermolyx {

namespace {

constexpr int kLargeScreenWidth = 1400;
constexpr int kLargeScreenHeight = 800;

}  // namespace

bool ScreenWantsDpiAwareness(int width, int height) { return width < kLargeScreenWidth || height < kLargeScreenHeight; }

}  // namespace Thermolyx
