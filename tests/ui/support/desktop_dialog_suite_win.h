#pragma once

#include <windows.h>

#include "core/rect.h"
#include "desktop_input_win.h"
#include "gdiplus_session.h"
#include "test_dialog_win.h"

constexpr Orvik::CRect kDialogRect{200, 150, 520, 350};
constexpr POINT kFarAway{5, 5};

// A dialog on the desktop that real input reaches: the pointer starts away from it,
// the dialog is the foreground window, and every move and click is SendInput.
// Whatever a test leaves pressed is let go before the window goes.
class DesktopDialogSuite : public GdiplusSuite {
protected:
    void SetUp() override {
        DesktopInput::MoveTo(kFarAway);
        ASSERT_TRUE(dialog.Open(kDialogRect));
    }
    void TearDown() override {
        DesktopInput::Button(MOUSEEVENTF_LEFTUP);
        DesktopInput::Button(MOUSEEVENTF_RIGHTUP);
        DesktopInput::MoveTo(kFarAway);
        dialog.DestroyWindow();
        Pump(20);
    }
    Orvik::PaintManager& Manager() { return dialog.GetPaintManager(); }

    TestDialog dialog;
};
