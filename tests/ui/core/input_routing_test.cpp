#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/mcontrol.h"
#include "desktop_dialog_suite_win.h"
#include "test_controls_win.h"
#include "test_dialog_win.h"

namespace {

using Orvik::CPoint;
using Orvik::CRect;
using Event = TestDialog::Event;

constexpr CRect kLeftBox{20, 20, 120, 80};
constexpr CRect kRightBox{150, 20, 250, 80};

class InputRouting : public DesktopDialogSuite {
protected:
    // Moves the pointer to client point (x, y) and serves messages until `condition`.
    bool MoveTo(int x, int y, const std::function<bool()>& condition) {
        DesktopInput::MoveTo(dialog.Screen(x, y));
        return dialog.Serve(condition);
    }
    bool Settle(const std::function<bool()>& condition) { return dialog.Serve(condition); }
    void Settle() { dialog.Serve([] { return false; }, 100); }

    // After the pressed control was deleted: routing points at it no more, and the
    // button released at (60, 60) frees the capture.
    void ExpectNothingLeftAfterReleaseAway() {
        EXPECT_EQ(Manager().GetHoverControl(), nullptr);
        EXPECT_EQ(Manager().GetFocusControl(), nullptr);
        DesktopInput::MoveTo(dialog.Screen(60, 60));
        DesktopInput::Button(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(Settle([&] { return ::GetCapture() == nullptr; }));
        EXPECT_EQ(Manager().IsCaptured(), 0);
    }
};

TEST_F(InputRouting, HoverFollowsThePointerAndLetsGoWhenItLeaves) {
    auto* left = dialog.Add<InputProbe>(1, kLeftBox);
    auto* right = dialog.Add<InputProbe>(2, kRightBox);

    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == left; }));
    EXPECT_TRUE(left->hovered);

    ASSERT_TRUE(MoveTo(200, 50, [&] { return Manager().GetHoverControl() == right; }));
    // Every control saw the move that took the pointer off the old hover control.
    EXPECT_FALSE(left->hovered);
    EXPECT_TRUE(right->hovered);

    // Off the window: the leave notice clears the hover control and tells it.
    DesktopInput::MoveTo(kFarAway);
    ASSERT_TRUE(Settle([&] { return Manager().GetHoverControl() == nullptr; }));
    EXPECT_FALSE(right->hovered);
    EXPECT_EQ(right->lastMove, (CPoint{-1, -1}));
}

// Each visit asks for its own leave notice: after the first one, a control the
// pointer comes back to must still be told when it leaves again.
TEST_F(InputRouting, EveryLeaveOfTheWindowLetsGoOfTheHoverControl) {
    auto* probe = dialog.Add<InputProbe>(3, kLeftBox);
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(testing::Message() << "visit " << visit);
        ASSERT_TRUE(MoveTo(50 + visit, 50, [&] { return Manager().GetHoverControl() == probe && probe->hovered; }));
        DesktopInput::MoveTo(kFarAway);
        ASSERT_TRUE(Settle([&] { return Manager().GetHoverControl() == nullptr && !probe->hovered; }));
    }
}

TEST_F(InputRouting, ClickOnOverlappingControlsReachesTheLaterOneWithEventTwo) {
    auto* below = dialog.Add<InputProbe>(7, CRect{20, 20, 120, 80});
    auto* above = dialog.Add<InputProbe>(8, CRect{60, 40, 160, 100});

    ASSERT_TRUE(MoveTo(80, 60, [&] { return Manager().GetHoverControl() == above; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(Settle([&] { return dialog.events.size() == 2; }));

    EXPECT_EQ(dialog.events, (std::vector<Event>{{8, 1}, {8, 2}}));
    EXPECT_EQ(below->presses, 0);
    // The click made the control the focus control.
    EXPECT_EQ(Manager().GetFocusControl(), above);
}

// The library's own button, made by class name the way a program makes it.
TEST_F(InputRouting, ButtonMadeByNameReportsPressAndClickToTheDialog) {
    Orvik::MControl* button = dialog.CreateControl(L"MButton", 31, kRightBox, L"OK", 1, 1);
    ASSERT_NE(button, nullptr);

    ASSERT_TRUE(MoveTo(200, 50, [&] { return Manager().GetHoverControl() == button; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(Settle([&] { return dialog.events.size() == 2; }));

    EXPECT_EQ(dialog.events, (std::vector<Event>{{31, 1}, {31, 2}}));
}

TEST_F(InputRouting, PressTakesTheCaptureSoAReleaseOutsideIsNoClick) {
    auto* probe = dialog.Add<InputProbe>(3, kLeftBox);
    const HWND window = dialog.GetSafeHwnd();

    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(Settle([&] { return probe->pressed; }));
    EXPECT_EQ(::GetCapture(), window);
    EXPECT_EQ(Manager().IsCaptured(), 1);

    // Released far outside the dialog: the capture still brings the release here.
    DesktopInput::MoveTo(kFarAway);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(Settle([&] { return probe->releases == 1; }));

    EXPECT_EQ(dialog.events, (std::vector<Event>{{3, 1}}));
    EXPECT_FALSE(probe->pressed);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Manager().IsCaptured(), 0);
    EXPECT_EQ(Manager().GetHoverControl(), nullptr);
}

struct DoubleClickCase {
    const char* name;
    int dblClkFlag;
    int presses;
    int doubleClicks;
    std::vector<Event> events;
};

class DoubleClick : public InputRouting, public testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, SecondClickIsAPressUnlessTheControlTakesDoubleClicks) {
    const DoubleClickCase& c = GetParam();
    auto* probe = dialog.Add<InputProbe>(4, kLeftBox);
    probe->SetDblClk(c.dblClkFlag);

    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe; }));
    for (int click = 0; click < 2; ++click) {
        DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
        DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    }
    ASSERT_TRUE(Settle([&] { return probe->releases == 2; }));
    Settle();

    EXPECT_EQ(probe->presses, c.presses);
    EXPECT_EQ(probe->doubleClicks, c.doubleClicks);
    EXPECT_EQ(dialog.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    InputRouting, DoubleClick,
    testing::Values(DoubleClickCase{"AsPress", 0, 2, 0, {{4, 1}, {4, 2}, {4, 1}, {4, 2}}},
                    DoubleClickCase{"AsDoubleClick", 1, 1, 1, {{4, 1}, {4, 2}}}),
    [](const testing::TestParamInfo<DoubleClickCase>& info) { return info.param.name; });

struct DragCase {
    const char* name;
    int windowDrag;
    bool overArea;
    bool moves;
};

class WindowDrag : public InputRouting, public testing::WithParamInterface<DragCase> {};

TEST_P(WindowDrag, PressWhereNoNormalControlIsMovesTheWindowWhenDragIsOn) {
    const DragCase& c = GetParam();
    dialog.Add<InputProbe>(5, kRightBox);
    // An area control covers the press point in one case: areas take no input.
    Manager().AddAreaControl(std::make_unique<InputProbe>(&dialog, 6, kLeftBox));
    dialog.EnableWndDrag(c.windowDrag);
    const int x = 50;
    const int y = c.overArea ? 50 : 150;
    RECT before;
    ::GetWindowRect(dialog.GetSafeHwnd(), &before);

    DesktopInput::MoveTo(dialog.Screen(x, y));
    Settle();
    // The system's move loop runs inside the press until the release: the rest of
    // the gesture comes from another thread meanwhile.
    std::thread hand([&] {
        DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 4; ++step) {
            ::Sleep(60);
            DesktopInput::MoveTo(POINT{before.left + x + 10 * step, before.top + y + 8 * step});
        }
        ::Sleep(60);
        DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    });
    dialog.Serve([] { return false; }, 800);
    hand.join();
    Settle();

    RECT after;
    ::GetWindowRect(dialog.GetSafeHwnd(), &after);
    EXPECT_EQ(dialog.lButtonDowns, 1);
    if (c.moves) {
        EXPECT_EQ(after.left - before.left, 40);
        EXPECT_EQ(after.top - before.top, 32);
    } else {
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
    }
}

INSTANTIATE_TEST_SUITE_P(InputRouting, WindowDrag,
                         testing::Values(DragCase{"EmptyPoint", 1, false, true}, DragCase{"AreaControl", 1, true, true},
                                         DragCase{"DragOff", 0, false, false}),
                         [](const testing::TestParamInfo<DragCase>& info) { return info.param.name; });

// A right press gives focus and the capture like a left one, but never drags the
// window; its release lets go of the capture and leaves a held left button alone.
TEST_F(InputRouting, RightPressTakesFocusAndCaptureWithoutDraggingTheWindow) {
    auto* probe = dialog.Add<InputProbe>(71, kLeftBox);
    RECT before;
    ::GetWindowRect(dialog.GetSafeHwnd(), &before);
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe; }));

    DesktopInput::Button(MOUSEEVENTF_RIGHTDOWN);
    ASSERT_TRUE(Settle([&] { return probe->rightPresses == 1 && ::GetCapture() == dialog.GetSafeHwnd(); }));
    EXPECT_EQ(Manager().GetFocusControl(), probe);
    EXPECT_EQ(Manager().IsCaptured(), 1);
    DesktopInput::Button(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(Settle([&] { return ::GetCapture() == nullptr; }));
    EXPECT_EQ(Manager().IsCaptured(), 0);

    // Nothing under the pointer: a left press would start the window's move loop.
    DesktopInput::MoveTo(dialog.Screen(50, 150));
    DesktopInput::Button(MOUSEEVENTF_RIGHTDOWN);
    DesktopInput::MoveTo(dialog.Screen(90, 180));
    DesktopInput::Button(MOUSEEVENTF_RIGHTUP);
    Settle();
    RECT after;
    ::GetWindowRect(dialog.GetSafeHwnd(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

TEST_F(InputRouting, RightReleaseLeavesAHeldLeftButtonHeld) {
    auto* pressed = dialog.Add<InputProbe>(72, kLeftBox);
    auto* other = dialog.Add<InputProbe>(73, kRightBox);
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == pressed; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(Settle([&] { return pressed->pressed; }));
    const int otherMoves = other->moves;
    DesktopInput::Button(MOUSEEVENTF_RIGHTDOWN);
    DesktopInput::Button(MOUSEEVENTF_RIGHTUP);
    Settle([&] { return pressed->rightPresses == 1; });

    // While the left button is held the pointer stays with the pressed control.
    DesktopInput::MoveTo(dialog.Screen(200, 50));
    Settle();
    EXPECT_EQ(Manager().GetHoverControl(), pressed);
    EXPECT_EQ(other->moves, otherMoves);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(Settle([&] { return pressed->releases == 1; }));
}

struct ModifierCase {
    const char* name;
    std::vector<WORD> held;
    unsigned code;
};

class KeyModifiers : public InputRouting, public testing::WithParamInterface<ModifierCase> {};

// The control under the pointer gets the key with the modifiers as one code.
TEST_P(KeyModifiers, ReachTheHoverControlAsOneCode) {
    const ModifierCase& c = GetParam();
    auto* probe = dialog.Add<InputProbe>(74, kLeftBox);
    probe->takesKeys = true;
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe; }));
    std::vector<INPUT> inputs;
    auto key = [&](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (const WORD held : c.held) {
        key(held, 0);
    }
    key('K', 0);
    key('K', KEYEVENTF_KEYUP);
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) {
        key(*it, KEYEVENTF_KEYUP);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    ASSERT_TRUE(Settle([&] {
        return std::find(probe->keys.begin(), probe->keys.end(), unsigned{'K'}) != probe->keys.end();
    }));
    const size_t at = static_cast<size_t>(std::find(probe->keys.begin(), probe->keys.end(), unsigned{'K'}) -
                                          probe->keys.begin());
    EXPECT_EQ(probe->keyCodes[at], c.code);
}

INSTANTIATE_TEST_SUITE_P(
    InputRouting, KeyModifiers,
    testing::Values(ModifierCase{"None", {}, 0}, ModifierCase{"Shift", {VK_SHIFT}, 0x10},
                    ModifierCase{"Ctrl", {VK_CONTROL}, 0x11}, ModifierCase{"Alt", {VK_MENU}, 0x12},
                    ModifierCase{"CtrlShift", {VK_CONTROL, VK_SHIFT}, 0x11},
                    ModifierCase{"CtrlAlt", {VK_CONTROL, VK_MENU}, 0x13}),
    [](const testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

struct WheelCase {
    const char* name;
    int delta;
    std::vector<InputProbe::Scroll> scrolls;
};

class Wheel : public InputRouting, public testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, EachWholeStepOf120ReachesTheHoverControl) {
    const WheelCase& c = GetParam();
    auto* probe = dialog.Add<InputProbe>(9, kLeftBox);
    probe->takesScroll = true;
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe; }));

    DesktopInput::Wheel(c.delta);
    Settle();

    EXPECT_EQ(probe->scrolls, c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    InputRouting, Wheel,
    testing::Values(WheelCase{"TwoStepsDown", -240, {{1, 1}, {1, 1}}}, WheelCase{"OneStepUp", 120, {{1, 0}}},
                    WheelCase{"LessThanAStep", 119, {}}, WheelCase{"OneAndAHalfStepsDown", -180, {{1, 1}}}),
    [](const testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

TEST_F(InputRouting, TabWalksTheEligibleControlsBothWays) {
    auto* first = dialog.Add<InputProbe>(11, CRect{10, 10, 40, 40});
    auto* notTabStop = dialog.Add<InputProbe>(12, CRect{50, 10, 80, 40});
    auto* second = dialog.Add<InputProbe>(13, CRect{90, 10, 120, 40});
    auto* disabled = dialog.Add<InputProbe>(14, CRect{130, 10, 160, 40});
    auto* third = dialog.Add<InputProbe>(15, CRect{170, 10, 200, 40});
    for (InputProbe* probe : {first, notTabStop, second, disabled, third}) {
        probe->SetTabStop(probe != notTabStop);
    }
    disabled->SetEnabled(0);
    ASSERT_EQ(Manager().GetHoverControl(), nullptr);

    const auto press = [&](std::initializer_list<WORD> keys, InputProbe* expected) {
        DesktopInput::Chord(keys);
        return Settle([&] { return Manager().GetFocusControl() == expected; });
    };
    EXPECT_TRUE(press({VK_TAB}, first));
    // Walking from the start put the first control under the keys.
    EXPECT_EQ(Manager().GetHoverControl(), first);
    EXPECT_TRUE(press({VK_TAB}, second));
    EXPECT_TRUE(press({VK_TAB}, third));
    EXPECT_TRUE(press({VK_TAB}, first));
    EXPECT_TRUE(press({VK_SHIFT, VK_TAB}, third));
    EXPECT_TRUE(press({VK_SHIFT, VK_TAB}, second));
    EXPECT_EQ(first->lastFocus, 0);
    EXPECT_EQ(second->lastFocus, 1);

    // Ctrl+Tab is not navigation: it reaches the controls as a key.
    first->takesKeys = true;
    DesktopInput::Chord({VK_CONTROL, VK_TAB});
    ASSERT_TRUE(Settle([&] { return first->keys.size() == 2; }));
    EXPECT_EQ(first->keys, (std::vector<unsigned>{VK_CONTROL, VK_TAB}));
    EXPECT_EQ(Manager().GetFocusControl(), second);
}

TEST_F(InputRouting, ShiftTabWithoutFocusTakesTheLastEligibleControl) {
    dialog.Add<InputProbe>(21, CRect{10, 10, 40, 40})->SetTabStop(1);
    auto* last = dialog.Add<InputProbe>(22, CRect{50, 10, 80, 40});
    last->SetTabStop(1);
    dialog.Add<InputProbe>(23, CRect{90, 10, 120, 40});

    DesktopInput::Chord({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(Settle([&] { return Manager().GetFocusControl() == last; }));
}

TEST_F(InputRouting, DeactivationReleasesTheHeldButtonWithoutAClick) {
    auto* probe = dialog.Add<InputProbe>(31, kLeftBox);
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(Settle([&] { return probe->pressed; }));

    TestDialog other;
    ASSERT_TRUE(other.Open(CRect{600, 400, 700, 480}));
    ASSERT_TRUE(Settle([&] { return probe->releases == 1; }));
    EXPECT_EQ(probe->lastRelease, (CPoint{-1, -1}));
    EXPECT_EQ(Manager().GetHoverControl(), nullptr);
    EXPECT_EQ(Manager().IsCaptured(), 0);
    // The window does not keep the mouse for a press that was cut short.
    EXPECT_NE(::GetCapture(), dialog.GetSafeHwnd());

    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    Settle();
    EXPECT_EQ(dialog.events, (std::vector<Event>{{31, 1}}));
}

// Without a button held, deactivation tells the hover control the pointer is gone,
// as a leave does: a highlighted button would otherwise stay highlighted.
TEST_F(InputRouting, DeactivationLetsGoOfTheHoverControl) {
    auto* probe = dialog.Add<InputProbe>(32, kLeftBox);
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == probe && probe->hovered; }));

    TestDialog other;
    ASSERT_TRUE(other.Open(CRect{600, 400, 700, 480}));
    ASSERT_TRUE(Settle([&] { return !probe->hovered; }));
    EXPECT_EQ(probe->lastMove, (CPoint{-1, -1}));
    EXPECT_EQ(Manager().GetHoverControl(), nullptr);
    EXPECT_EQ(probe->releases, 0);
}

// A native child window's notification comes back to it as message + 0x2000.
TEST_F(InputRouting, CommandFromANativeChildIsReflectedToIt) {
    const HWND button = ::CreateWindowExW(0, L"BUTTON", L"native", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 100, 100,
                                          30, dialog.GetSafeHwnd(), reinterpret_cast<HMENU>(42), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    static std::vector<std::pair<UINT, WPARAM>> reflected;
    static WNDPROC original;
    reflected.clear();
    original = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message >= 0x2000 && message < 0x3000) {
                reflected.push_back({message, wParam});
                return 0x5A;
            }
            return ::CallWindowProcW(original, window, message, wParam, lParam);
        })));

    DesktopInput::Click(dialog.Screen(60, 115));
    ASSERT_TRUE(Settle([] { return !reflected.empty(); }));
    EXPECT_EQ(reflected.front(), (std::pair<UINT, WPARAM>{WM_COMMAND + 0x2000, MAKEWPARAM(42, BN_CLICKED)}));

    // The child's answer is the dialog's answer; without a child there is none.
    EXPECT_EQ(::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(42, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button)),
              0x5A);
    EXPECT_EQ(::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, 42, 0), 0);
}

std::wstring TipText(HWND tooltip, HWND dialog) {
    wchar_t text[128] = {};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = dialog;
    tool.uId = 1313;
    tool.lpszText = text;
    ::SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return text;
}

TEST_F(InputRouting, TooltipShowsTheTipOfTheControlUnderThePointer) {
    auto* tipped = dialog.Add<InputProbe>(41, kLeftBox);
    tipped->SetTooltip(L"Fan speed");
    auto* plain = dialog.Add<InputProbe>(42, kRightBox);
    ASSERT_EQ(Manager().GetTooltipWindow(), nullptr);

    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetTooltipWindow() != nullptr; }));
    const HWND tooltip = Manager().GetTooltipWindow();
    wchar_t className[64] = {};
    ::GetClassNameW(tooltip, className, 64);
    EXPECT_STREQ(className, L"tooltips_class32");
    EXPECT_EQ(::GetWindow(tooltip, GW_OWNER), dialog.GetSafeHwnd());
    EXPECT_TRUE(::GetWindowLongW(tooltip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(TipText(tooltip, dialog.GetSafeHwnd()), L"Fan speed");
    EXPECT_EQ(Manager().GetTooltipCtrlID(), 41);
    // The moves relayed from now on make the tip appear after the hover delay.
    DesktopInput::MoveTo(dialog.Screen(52, 51));
    EXPECT_TRUE(Settle([&] { return ::IsWindowVisible(tooltip) != 0; }));

    // Onto a control without a tip: the tip is emptied and belongs to no control.
    ASSERT_TRUE(MoveTo(200, 50, [&] { return Manager().GetHoverControl() == plain; }));
    EXPECT_EQ(TipText(tooltip, dialog.GetSafeHwnd()), L"");
    EXPECT_EQ(Manager().GetTooltipCtrlID(), 0);

    // Back again: the same window shows the tip once more.
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetTooltipCtrlID() == 41; }));
    EXPECT_EQ(Manager().GetTooltipWindow(), tooltip);
    EXPECT_EQ(TipText(tooltip, dialog.GetSafeHwnd()), L"Fan speed");
}

TEST_F(InputRouting, RemovingTheHoverControlLeavesRoutingToTheOthers) {
    bool destroyed = false;
    auto* hovered = dialog.Add<InputProbe>(51, kLeftBox);
    hovered->destroyed = &destroyed;
    auto* other = dialog.Add<InputProbe>(52, kRightBox);
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == hovered; }));

    Manager().RemoveControl(hovered);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Manager().GetHoverControl(), nullptr);

    // Moves, clicks and the leave notice go on without the deleted control.
    DesktopInput::MoveTo(dialog.Screen(60, 55));
    Settle();
    ASSERT_TRUE(MoveTo(200, 50, [&] { return Manager().GetHoverControl() == other; }));
    DesktopInput::Click(dialog.Screen(200, 50));
    ASSERT_TRUE(Settle([&] { return dialog.events.size() == 2; }));
    EXPECT_EQ(dialog.events, (std::vector<Event>{{52, 1}, {52, 2}}));
}

TEST_F(InputRouting, ControlDeletedWhileItHasTheCaptureLeavesNothingBehind) {
    bool destroyed = false;
    auto* pressed = dialog.Add<InputProbe>(61, kLeftBox);
    pressed->destroyed = &destroyed;
    // The press event deletes the control while its own press handler runs.
    dialog.onEvent = [&](const Event& event) {
        if (event.control == 61 && event.event == 1) {
            Manager().RemoveControl(pressed);
        }
    };
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == pressed; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(Settle([&] { return destroyed; }));
    ASSERT_NO_FATAL_FAILURE(ExpectNothingLeftAfterReleaseAway());
    EXPECT_EQ(dialog.events, (std::vector<Event>{{61, 1}}));
}

// The control really holds the capture when its own window timer deletes it, before
// the button comes up: routing keeps no pointer to it, and the release and the next
// control work as usual.
TEST_F(InputRouting, ControlDeletedByItsTimerWhileHoldingTheCaptureLeavesNothingBehind) {
    bool destroyed = false;
    auto* pressed = dialog.Add<InputProbe>(61, kLeftBox);
    auto* next = dialog.Add<InputProbe>(62, kRightBox);
    pressed->destroyed = &destroyed;
    pressed->onTick = [&] { Manager().RemoveControl(pressed); };
    ASSERT_TRUE(MoveTo(50, 50, [&] { return Manager().GetHoverControl() == pressed; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(Settle([&] { return ::GetCapture() == dialog.GetSafeHwnd() && Manager().IsCaptured(); }));
    ASSERT_EQ(Manager().GetFocusControl(), pressed);

    ASSERT_EQ(Manager().SetTimer(pressed, 1, 10), 1);
    ASSERT_TRUE(Settle([&] { return destroyed; }));
    ASSERT_NO_FATAL_FAILURE(ExpectNothingLeftAfterReleaseAway());
    ASSERT_TRUE(MoveTo(200, 50, [&] { return Manager().GetHoverControl() == next; }));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(Settle([&] { return dialog.events.size() >= 3; }));
    EXPECT_EQ(dialog.events, (std::vector<Event>{{61, 1}, {62, 1}, {62, 2}}));
}

}  // namespace
