#include <gtest/gtest.h>

#include "shell/command_line.h"
#include "shell/dpi_choice.h"

namespace {

using Thermolyx::HasHideSwitch;
using Thermolyx::ScreenWantsDpiAwareness;

TEST(HasHideSwitch, FindsTheSwitchAnywhereAndOnlyInItsOwnCase) {
    const struct {
        const wchar_t* commandLine;
        bool hidden;
    } cases[] = {
        {L"", false},
        {L"-hide", true},
        {L"\"C:\\Program Files (x86)\\Thermolyx\\Thermolyx.exe\" -hide", true},
        {L"-hideaway", true},  // a plain substring: it matches inside a longer word
        {L"x-hidey", true},
        {L"-hidden", false},  // "-hid" then "den": no "-hide" in it
        {L"-Hide", false},    // case-sensitive
        {L"/hide", false},
        {L"- hide", false},
        {L"\"C:\\hide\\Thermolyx.exe\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasHideSwitch(c.commandLine), c.hidden) << testing::PrintToString(std::wstring(c.commandLine));
    }
}

TEST(ScreenWantsDpiAwareness, SmallOrScaledDownScreensOnly) {
    const struct {
        int width;
        int height;
        bool aware;
    } cases[] = {
        {1366, 768, true},  {1920, 1080, false},
        {1280, 720, true},                       // 1920 x 1080 at 150 %, as an unaware process sees it
        {1536, 864, false},                      // 1920 x 1080 at 125 %
        {1399, 1080, true}, {1400, 800, false},  // both limits are "below", not "at"
        {1400, 799, true},  {2560, 1440, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenWantsDpiAwareness(c.width, c.height), c.aware) << c.width << " x " << c.height;
    }
}

}  // namespace
