#pragma once

#include <cstddef>

#include "core/rect.h"

namespace Thermolyx {

// Client rectangles of the main window (400 x 250). The pictures of the two switches fill their
// areas; the readings are painted over their upper part.
inline constexpr Orvik::CRect kCloseRect{365, 10, 391, 35};
inline constexpr Orvik::CRect kUnitArea{30, 109, 177, 220};
inline constexpr Orvik::CRect kModeArea{222, 109, 369, 220};
// The settings page: its button sits left of the close button and shares its size;
// the page shows the version, the display count, the light switch and the help link.
inline constexpr Orvik::CRect kSettingsRect{335, 10, 361, 35};
inline constexpr Orvik::CRect kVersionRect{38, 96, 180, 120};
inline constexpr Orvik::CRect kDeviceCountRect{38, 124, 180, 148};
inline constexpr Orvik::CRect kLightRect{30, 175, 162, 207};
inline constexpr Orvik::CRect kHelpRect{237, 175, 369, 207};
// In the support panel: where the temperature, power and usage come from, each
// wrapped over up to two lines; below the panels a hint when one has no source.
inline constexpr int kSourceLinesTop = 84;
inline constexpr int kSourceLineHeight = 28;
inline constexpr Orvik::CRect kSourceHintRect{24, 230, 378, 248};
inline constexpr Orvik::CRect SourceLineRect(std::size_t line) {
    if (line >= 3) {
        return kSourceHintRect;
    }
    const int top = kSourceLinesTop + static_cast<int>(line) * kSourceLineHeight;
    return Orvik::CRect{224, top, 372, top + kSourceLineHeight};
}

// What a left click in the main window does.
enum class MainWindowClick {
    Repaint,     // hits nothing: the window only repaints
    Ignore,      // a switch hidden behind the settings page: nothing at all
    ToggleMode,  // power <-> usage rate
    ToggleUnit,  // Celsius <-> Fahrenheit
    ToggleLight,
    OpenHelp,
    Hide,            // the close button: to the tray
    ToggleSettings,  // the settings button: the page on or off
};

// Right and bottom exclusive, as the system's PtInRect.
bool Contains(const Orvik::CRect& rect, Orvik::CPoint point);

// The main page's switches, or the settings page's controls while it is shown.
MainWindowClick ClickAt(Orvik::CPoint point, bool settingsShown);

// The skin's picture for each choice.
const wchar_t* UnitImage(int tempe_type);
const wchar_t* ModeImage(int device_type);
const wchar_t* LightImage(int led_switch);
const wchar_t* SettingsButtonImage(bool settingsShown);
// The cards' titles name what each page shows in them.
const wchar_t* BackgroundImage(bool settingsShown);

}  // namespace Thermolyx
