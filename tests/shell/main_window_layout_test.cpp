#include "shell/main_window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvik::CPoint;
using Thermolyx::ClickAt;
using Thermolyx::MainWindowClick;

TEST(ClickAt, TheMainPageHitsItsSwitchesAndButtonsAtTheirEdges) {
    const struct {
        CPoint point;
        MainWindowClick click;
    } cases[] = {
        {{30, 109}, MainWindowClick::ToggleUnit},   // first pixel of the unit area
        {{176, 219}, MainWindowClick::ToggleUnit},  // last pixel
        {{177, 150}, MainWindowClick::Repaint},     // right edge is outside
        {{100, 220}, MainWindowClick::Repaint},     // bottom edge is outside
        {{222, 109}, MainWindowClick::ToggleMode},
        {{368, 219}, MainWindowClick::ToggleMode},
        {{200, 150}, MainWindowClick::Repaint},  // between the areas
        {{365, 10}, MainWindowClick::Hide},
        {{390, 34}, MainWindowClick::Hide},
        {{391, 20}, MainWindowClick::Repaint},
        {{335, 10}, MainWindowClick::ToggleSettings},
        {{360, 34}, MainWindowClick::ToggleSettings},
        {{363, 20}, MainWindowClick::Repaint},  // the gap between the two buttons
        {{50, 30}, MainWindowClick::Repaint},
        {{40, 170}, MainWindowClick::ToggleUnit},   // the light switch is not on this page
        {{300, 170}, MainWindowClick::ToggleMode},  // nor the help link
        {{-1, -1}, MainWindowClick::Repaint},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClickAt(c.point, false), c.click) << c.point.x << "," << c.point.y;
    }
}

TEST(ClickAt, TheSettingsPageTakesItsControlsAndIgnoresTheCoveredSwitches) {
    const struct {
        CPoint point;
        MainWindowClick click;
    } cases[] = {
        {{40, 185}, MainWindowClick::ToggleLight},
        {{161, 206}, MainWindowClick::ToggleLight},
        {{30, 175}, MainWindowClick::ToggleLight},
        {{237, 175}, MainWindowClick::OpenHelp},
        {{368, 206}, MainWindowClick::OpenHelp},
        {{300, 207}, MainWindowClick::Ignore},  // just below the help link, in the mode area
        {{100, 120}, MainWindowClick::Ignore},  // unit area outside the light switch
        {{300, 210}, MainWindowClick::Ignore},  // mode area outside the help link
        {{170, 170}, MainWindowClick::Ignore},
        {{200, 150}, MainWindowClick::Repaint},
        {{380, 20}, MainWindowClick::Hide},
        {{340, 20}, MainWindowClick::ToggleSettings},
        {{100, 80}, MainWindowClick::Repaint},  // the version text takes no clicks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClickAt(c.point, true), c.click) << c.point.x << "," << c.point.y;
    }
}

TEST(SkinImages, EachChoiceHasItsPicture) {
    EXPECT_EQ(std::wstring(Thermolyx::UnitImage(0)), L"img_temp_type1.png");
    EXPECT_EQ(std::wstring(Thermolyx::UnitImage(1)), L"img_temp_type2.png");
    EXPECT_EQ(std::wstring(Thermolyx::UnitImage(7)), L"img_temp_type2.png");
    EXPECT_EQ(std::wstring(Thermolyx::ModeImage(0)), L"img_dev_cpu.png");
    EXPECT_EQ(std::wstring(Thermolyx::ModeImage(7)), L"img_dev_gpu.png");
    EXPECT_EQ(std::wstring(Thermolyx::LightImage(1)), L"img_led_on.png");
    EXPECT_EQ(std::wstring(Thermolyx::LightImage(2)), L"img_led_off.png");
    EXPECT_EQ(std::wstring(Thermolyx::LightImage(0)), L"img_led_off.png");
    EXPECT_EQ(std::wstring(Thermolyx::SettingsButtonImage(false)), L"img_set.png");
    EXPECT_EQ(std::wstring(Thermolyx::SettingsButtonImage(true)), L"img_return.png");
}

}  // namespace
