/*
 * Turns a left click in the 400 x 250 client area into an action and names the skin picture for
 * each choice. ClickAt tests the close and settings buttons first on both pages. It then tests the
 * light and help controls while the settings page is shown, and the two switch areas otherwise.
 */
#include "shell/main_window_layout.h"

namespace Thermolyx {

// Half-open test: (390, 20) hits kCloseRect, but (391, 20) misses it.
bool Contains(const Orvik::CRect& rect, Orvik::CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

MainWindowClick ClickAt(Orvik::CPoint point, bool settingsShown) {
    if (Contains(kCloseRect, point)) {
        return MainWindowClick::Hide;
    }
    if (Contains(kSettingsRect, point)) {
        return MainWindowClick::ToggleSettings;
    }
    // The light and help rectangles lie inside the unit and mode areas, so they must be tested
    // before those areas.
    if (settingsShown) {
        if (Contains(kLightRect, point)) {
            return MainWindowClick::ToggleLight;
        }
        if (Contains(kHelpRect, point)) {
            return MainWindowClick::OpenHelp;
        }
        // The page covers the switches; a click on them must not change a choice the user cannot see.
        if (Contains(kModeArea, point) || Contains(kUnitArea, point)) {
            return MainWindowClick::Ignore;
        }
        return MainWindowClick::Repaint;
    }
    if (Contains(kModeArea, point)) {
        return MainWindowClick::ToggleMode;
    }
    if (Contains(kUnitArea, point)) {
        return MainWindowClick::ToggleUnit;
    }
    return MainWindowClick::Repaint;
}

const wchar_t* UnitImage(int tempe_type) { return tempe_type == 0 ? L"img_temp_type1.png" : L"img_temp_type2.png"; }

const wchar_t* ModeImage(int device_type) { return device_type == 0 ? L"img_dev_cpu.png" : L"img_dev_gpu.png"; }

// Only 1 shows the light on; any other value shows it off.
const wchar_t* LightImage(int led_switch) { return led_switch == 1 ? L"img_led_on.png" : L"img_led_off.png"; }

const wchar_t* SettingsButtonImage(bool settingsShown) { return settingsShown ? L"img_return.png" : L"img_set.png"; }

const wchar_t* BackgroundImage(bool settingsShown) { return settingsShown ? L"img_bkg_set.png" : L"img_bkg.png"; }

}  // namespace Thermolyx
