// The main window's modal run and how it ends: whatever ends it, the window is gone
// before the orderly exit shuts GDI+ down under it.
#include "shell/modal_run_win.h"

#include <gtest/gtest.h>

#include "core/manager.h"
#include "core/mdialog.h"
#include "shell/ui_message_box_win.h"

namespace {

constexpr UINT kQuitInABox = WM_APP + 7;
constexpr int kQuitCode = 5;

// A window of the program's kind, whose message on kQuitInABox asks for the quit and
// then waits in the program's message box, as an update question does.
class RunWindow : public Orvik::MDialog {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kQuitInABox) {
            ::PostQuitMessage(kQuitCode);
            boxResult = ShowMessageBox(L"Detected the latest version", L"Software Updates", CUIMessageBox::kStyleYesNo);
            return 0;
        }
        return MDialog::OnWindowMessage(message, wParam, lParam);
    }
    int boxResult = -1;
};

struct EndCase {
    const char* name;
    void (*end)(HWND window);
    bool quitPassedOn;
    int boxResult;  // -1: no box
};

const EndCase kEnds[] = {
    {"a close request", [](HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); }, false, -1},
    {"a quit message", [](HWND) { ::PostQuitMessage(kQuitCode); }, true, -1},
    // The box ends with "closed another way" and passes the quit on to the main run.
    {"a quit inside a message box", [](HWND window) { ::PostMessageW(window, kQuitInABox, 0, 0); }, true, 0},
};

TEST(RunUntilClosed, TheWindowIsGoneWhenTheRunReturnsWhateverEndedIt) {
    Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
    for (const EndCase& end : kEnds) {
        SCOPED_TRACE(end.name);
        RunWindow window;
        const HWND handle =
            window.Create(nullptr, L"DIGITAL", 0x96000000, WS_EX_TOOLWINDOW, Orvik::CRect{40, 50, 440, 300});
        ASSERT_NE(handle, nullptr);
        end.end(handle);

        Thermolyx::RunUntilClosed(window, SW_SHOWNORMAL);

        EXPECT_FALSE(::IsWindow(handle));
        EXPECT_EQ(window.GetSafeHwnd(), nullptr);
        EXPECT_EQ(window.boxResult, end.boxResult);
        // Still queued for whoever runs a loop later; taken here so the next case starts clean.
        MSG quit = {};
        const bool queued = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(queued, end.quitPassedOn);
        if (queued) {
            EXPECT_EQ(quit.wParam, static_cast<WPARAM>(kQuitCode));
        }
    }
}

}  // namespace
