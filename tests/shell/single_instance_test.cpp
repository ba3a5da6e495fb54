/*
 * Tests the named claim that tells a first copy of the program from later ones, and the search
 * that brings a running copy's window forward. SingleInstance claims a name when it is built, and
 * IsFirstCopy says whether this object got it first; the claim is held for as long as its first
 * holder lives. ShowRunningCopy looks for a top-level window carrying a non-null property of the
 * given name. It shows and restores that window where it stands, brings it to the foreground, and
 * returns whether one was found.
 */
#include "shell/single_instance_win.h"

#include <gtest/gtest.h>

#include <string>

#include "child_process_win.h"

namespace {

using Thermolyx::ShowRunningCopy;
using Thermolyx::SingleInstance;

// Names of this test process only, so a running program is never found or blocked.
std::wstring TestName(const wchar_t* what) {
    // The process id keeps names apart between test processes running at once.
    return std::wstring(L"ThermolyxTest") + what + std::to_wstring(::GetCurrentProcessId());
}

TEST(SingleInstance, TheFirstClaimHoldsTheNameAgainstLaterOnes) {
    const std::wstring name = TestName(L"Mutex");
    SingleInstance first(name.c_str());
    EXPECT_TRUE(first.IsFirstCopy());
    {
        SingleInstance second(name.c_str());
        EXPECT_FALSE(second.IsFirstCopy());
    }
    // A second copy that gave up does not free the name for a third.
    SingleInstance third(name.c_str());
    // first still lives here, so the name stays held even though second is already gone.
    EXPECT_FALSE(third.IsFirstCopy());
}

TEST(SingleInstance, ANameNobodyHoldsAnyMoreCanBeClaimedAgain) {
    const std::wstring name = TestName(L"Released");
    { SingleInstance first(name.c_str()); }
    SingleInstance next(name.c_str());
    EXPECT_TRUE(next.IsFirstCopy());
}

// Top-level windows of a class of this test, hidden until shown.
class TopLevelWindow {
public:
    explicit TopLevelWindow(DWORD style = WS_POPUP) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ThermolyxTestTopLevel";
        ::RegisterClassW(&windowClass);
        window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", style, 300, 200, 120, 80, nullptr,
                                    nullptr, windowClass.hInstance, nullptr);
    }
    ~TopLevelWindow() { ::DestroyWindow(window_); }
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    HWND Get() const { return window_; }

private:
    HWND window_ = nullptr;
};

RECT WindowRect(HWND window) {
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    return rect;
}

TEST(ShowRunningCopy, ShowsTheMarkedWindowInPlaceAndLeavesTheOthersAlone) {
    const std::wstring property = TestName(L"Property");
    TopLevelWindow unmarked;
    TopLevelWindow marked;
    TopLevelWindow markedWithZero;
    ASSERT_NE(marked.Get(), nullptr);
    ::SetPropW(marked.Get(), property.c_str(), reinterpret_cast<HANDLE>(1));
    ::SetPropW(markedWithZero.Get(), property.c_str(), nullptr);  // a property that holds null marks nothing
    ::MoveWindow(marked.Get(), 640, 480, 120, 80, FALSE);

    ASSERT_TRUE(ShowRunningCopy(property.c_str()));
    EXPECT_TRUE(::IsWindowVisible(marked.Get()));
    EXPECT_FALSE(::IsWindowVisible(unmarked.Get()));
    EXPECT_FALSE(::IsWindowVisible(markedWithZero.Get()));
    EXPECT_EQ(::GetForegroundWindow(), marked.Get());
    EXPECT_EQ(WindowRect(marked.Get()).left, 640);
    EXPECT_EQ(WindowRect(marked.Get()).top, 480);
    ::RemovePropW(marked.Get(), property.c_str());
    ::RemovePropW(markedWithZero.Get(), property.c_str());
}

TEST(ShowRunningCopy, RestoresAMinimisedWindow) {
    const std::wstring property = TestName(L"Minimised");
    // WS_MINIMIZE makes the window iconic from the start, so the test can see it restored.
    TopLevelWindow marked(WS_POPUP | WS_MINIMIZE);
    ::SetPropW(marked.Get(), property.c_str(), reinterpret_cast<HANDLE>(1));
    ASSERT_TRUE(ShowRunningCopy(property.c_str()));
    EXPECT_TRUE(::IsWindowVisible(marked.Get()));
    EXPECT_FALSE(::IsIconic(marked.Get()));
    ::RemovePropW(marked.Get(), property.c_str());
}

TEST(ShowRunningCopy, FindsNothingWithoutTheProperty) {
    TopLevelWindow unmarked;
    EXPECT_FALSE(ShowRunningCopy(TestName(L"Nobody").c_str()));
    EXPECT_FALSE(::IsWindowVisible(unmarked.Get()));
}

}  // namespace
