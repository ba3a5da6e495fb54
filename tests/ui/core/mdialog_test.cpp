/*
 * Drives the dialog base class through small subclasses and reads back what it does to the real
 * window and the screen. The cases cover the following: each ending call posts a close that the
 * modal run answers with its code, a close-request handler that posts nothing keeps the dialog
 * alive, and erase-background is answered before the paint manager sees it. Creation strips the
 * frame and reports the client area, and the message and progress panels land where expected.
 * Layered output lets a window beneath show through holes, and the readings overlay draws only
 * when enabled. Every test opens its own dialog on kDialogRect.
 */
#include "core/mdialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "canvas_win.h"
#include "core/mcontrol.h"
#include "core/manager.h"
#include "gdiplus_session.h"
#include "painted_window_win.h"
#include "test_controls_win.h"
#include "test_dialog_win.h"

namespace {

using Orvik::CRect;
using Orvik::MDialog;

// Panel expectations below follow from this size, e.g. half of the 400 client width is 200, so a
// 200-wide message panel is centred at 100..300.
constexpr CRect kDialogRect{100, 100, 500, 400};  // 400 x 300

class DialogTest : public GdiplusSuite {};

struct ResultCase {
    const char* name;
    // Called on the opened dialog before ShowModal, so the posted ending is waiting when the modal
    // loop starts.
    void (MDialog::*end)();
    // What ShowModal must return: 1 for OK, 2 for both Cancel and Close, 6 for Yes and 7 for No,
    // the Windows IDOK, IDCANCEL, IDYES and IDNO values.
    UINT result;
};

class ModalResult : public DialogTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(ModalResult, EachEndingReturnsItsCodeFromTheModalRun) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(kDialogRect));
    const HWND window = dialog.GetSafeHwnd();
    // Posted before the run starts: the modal loop serves it.
    (dialog.*GetParam().end)();
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), GetParam().result);
    // The modal run destroys the window before it returns, so the handle saved earlier no longer
    // names a window.
    EXPECT_FALSE(::IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(DialogTest, ModalResult,
                         testing::Values(ResultCase{"OK", &MDialog::DoOK, 1}, ResultCase{"Cancel", &MDialog::DoCancel, 2},
                                         ResultCase{"Close", &MDialog::DoClose, 2}, ResultCase{"Yes", &MDialog::DoYes, 6},
                                         ResultCase{"No", &MDialog::DoNo, 7}),
                         [](const testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

// Answers the close request without posting the close message.
class StubbornDialog : public TestDialog {
public:
    // Records the request's wParam and returns without posting anything, so nothing follows that
    // could destroy the dialog.
    long OnUserCloseWindow(unsigned wParam, long) override {
        requests.push_back(wParam);
        return 1;
    }
    std::vector<unsigned> requests;
};

TEST_F(DialogTest, CloseRequestThatPostsNothingKeepsTheDialogOpen) {
    StubbornDialog dialog;
    ASSERT_TRUE(dialog.Open(kDialogRect));
    dialog.DoYes();
    // Waits up to 3000 ms for the request, then Pump(50) gives any close message that might follow
    // time to be served.
    ASSERT_TRUE(PumpUntil([&] { return !dialog.requests.empty(); }, 3000));
    Pump(50);
    // DoYes's request carries 6, the same code Yes returns from a modal run, and it arrives once
    // only.
    EXPECT_EQ(dialog.requests, (std::vector<unsigned>{6}));
    EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
}

// Writes down every message the paint manager offers it, as each control sees them first.
class MessageWatcher : public GdiBlock {
public:
    MessageWatcher(Orvik::MObject* owner, unsigned id, CRect rect) : GdiBlock(owner, id, rect, RGB(0, 0, 0)) {}
    // Returns 0 after each recorded message; seen is the only way the test learns which messages
    // reached the controls.
    LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM) override {
        seen.push_back(message);
        return 0;
    }
    std::vector<UINT> seen;
};

TEST_F(DialogTest, EraseBackgroundIsAnsweredBeforeThePaintManagerSeesIt) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(kDialogRect));
    auto* watcher = dialog.Add<MessageWatcher>(1, CRect{0, 0, 10, 10});
    const HDC dc = ::GetDC(dialog.GetSafeHwnd());
    // The dialog answers WM_ERASEBKGND with 1 itself; had it gone on to the paint manager, the
    // watcher would have logged it ahead of WM_NULL.
    EXPECT_EQ(::SendMessageW(dialog.GetSafeHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ::ReleaseDC(dialog.GetSafeHwnd(), dc);
    ::SendMessageW(dialog.GetSafeHwnd(), WM_NULL, 0, 0);
    // The watcher proves the way to the paint manager is open for other messages.
    EXPECT_EQ(watcher->seen, (std::vector<UINT>{WM_NULL}));
}

// Records what the dialog hands its derived class at creation and sizing.
class LayoutDialog : public MDialog {
public:
    ~LayoutDialog() override { DestroyWindow(); }
    void InitUI(CRect client) override { initClient = client; }
    void UISize(CRect client) override { sized.push_back(client); }
    // -1 edges show InitUI never ran, since a client rectangle always starts at 0,0.
    CRect initClient{-1, -1, -1, -1};
    std::vector<CRect> sized;
};

TEST_F(DialogTest, CreationStripsTheFrameAndHandsTheClientAreaToInitUI) {
    Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
    LayoutDialog dialog;
    // WS_OVERLAPPEDWINDOW includes the caption and thick frame, so their absence afterwards shows
    // creation removed them.
    ASSERT_NE(dialog.Create(nullptr, L"framed", WS_OVERLAPPEDWINDOW, 0, kDialogRect), nullptr);
    const DWORD style = dialog.GetStyle();
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    EXPECT_EQ(style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), static_cast<DWORD>(WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    RECT client;
    ::GetClientRect(dialog.GetSafeHwnd(), &client);
    EXPECT_EQ(dialog.initClient, (CRect{0, 0, client.right, client.bottom}));

    // Drops sizes recorded during creation, so only the resize below is checked.
    dialog.sized.clear();
    ::SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetClientRect(dialog.GetSafeHwnd(), &client);
    // SetWindowPos sends the size message synchronously, so UISize has already run when it
    // returns.
    ASSERT_FALSE(dialog.sized.empty());
    EXPECT_EQ(dialog.sized.back(), (CRect{0, 0, client.right, client.bottom}));
}

struct PlacementCase {
    const char* name;
    CRect given;
    int offset;
    CRect expected;
};

class MessagePlacement : public DialogTest, public testing::WithParamInterface<PlacementCase> {};

// With an empty rectangle the panel is 200 x 58, its left at 200 - 100 = 100 and its bottom at 300
// - 2 + offset: 298 for offset 0, 308 for offset 10. A given rectangle is used as is, and the
// offset is ignored.
TEST_P(MessagePlacement, EmptyRectangleCentresThePanelAboveTheBottom) {
    const PlacementCase& c = GetParam();
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(kDialogRect));
    dialog.SetMessageOffset(c.offset);
    dialog.SetMessage(L"saved", c.given, Orvik::MsgLevel{});
    EXPECT_EQ(dialog.GetPaintManager().GetMessagePanel().Rect(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DialogTest, MessagePlacement,
    testing::Values(PlacementCase{"Default", CRect{}, 0, CRect{100, 240, 300, 298}},
                    PlacementCase{"MovedDown", CRect{}, 10, CRect{100, 250, 300, 308}},
                    PlacementCase{"Given", CRect{5, 6, 105, 56}, 10, CRect{5, 6, 105, 56}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(DialogTest, ProgressPanelTakesItsRectangleAsGiven) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(kDialogRect));
    dialog.SetProgress(40, L"downloading", CRect{10, 10, 210, 70});
    EXPECT_EQ(dialog.GetPaintManager().GetMessagePanel().Rect(), (CRect{10, 10, 210, 70}));
    // An empty rectangle gives the full client width, 58 high with its bottom 2 above the client
    // bottom: 300 - 2 = 298, top 240.
    dialog.SetProgress(60, L"downloading", CRect{});
    EXPECT_EQ(dialog.GetPaintManager().GetMessagePanel().Rect(), (CRect{0, 240, 400, 298}));
}

// Bright pixels of the readings overlay's temperature box on the screen.
int OverlayPixels(const Canvas& screen) {
    // Half of 400 is 200: the box starts 155 left of it, 85 down, 120 x 60.
    const CRect box{45, 85, 165, 145};
    // A pixel counts only if red, green and blue all exceed 0xF0; more than 50 such pixels are
    // taken as the overlay being drawn.
    int bright = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const DWORD pixel = screen.Pixel(x, y);
            bright += Red(pixel) > 0xF0 && Green(pixel) > 0xF0 && Blue(pixel) > 0xF0 ? 1 : 0;
        }
    }
    return bright;
}

struct OutputCase {
    const char* name;
    // Both ints are passed straight through to SetLayeredWindow and EnableDrawInfo; only zero
    // versus nonzero is checked.
    int layered;
    int drawInfo;
};

class DialogOutput : public DialogTest, public testing::WithParamInterface<OutputCase> {};

TEST_P(DialogOutput, LayeredOutputKeepsHolesAndTheOverlayShowsWhenOn) {
    const OutputCase& c = GetParam();
    constexpr COLORREF kBackdrop = RGB(0x20, 0xA0, 0x40);
    PaintedWindow backdrop;
    // A second window on the same rectangle, painted one solid colour, so that a hole in the
    // dialog shows a known colour.
    ASSERT_TRUE(backdrop.Open(kDialogRect, false));
    backdrop.Manager().SetBackColor(kBackdrop, kBackdrop);
    backdrop.PaintNow();

    // Gives the overlay's temperature box a reading to draw before the dialog opens.
    Orvik::Manager::SetCPUTemp(88.0f);
    TestDialog dialog;
    dialog.SetLayeredWindow(c.layered);
    dialog.EnableDrawInfo(c.drawInfo);
    ASSERT_TRUE(dialog.Open(kDialogRect));
    // Transparent black: a hole in a layered window.
    dialog.Add<ArgbBlock>(1, CRect{300, 200, 340, 240}, 0x00000000);
    ::InvalidateRect(dialog.GetSafeHwnd(), nullptr, FALSE);
    ::UpdateWindow(dialog.GetSafeHwnd());
    // Lets the repaint reach the screen before it is read back.
    Pump(100);

    const auto screen = ReadScreen(kDialogRect.left, kDialogRect.top, 400, 300);
    // Screen pixels are 0x00RRGGBB while a COLORREF holds 0x00BBGGRR, so the backdrop colour is
    // rebuilt in screen order, 0x20A040.
    const DWORD backdropRgb = (GetRValue(kBackdrop) << 16) | (GetGValue(kBackdrop) << 8) | GetBValue(kBackdrop);
    // Only a layered window lets the window beneath show through.
    EXPECT_EQ(Rgb(screen->Pixel(320, 220)) == backdropRgb, c.layered != 0) << std::hex << screen->Pixel(320, 220);
    EXPECT_EQ(OverlayPixels(*screen) > 50, c.drawInfo != 0) << OverlayPixels(*screen);
    EXPECT_EQ((::GetWindowLongW(dialog.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0, c.layered != 0);
}

INSTANTIATE_TEST_SUITE_P(DialogTest, DialogOutput,
                         testing::Values(OutputCase{"Layered", 1, 0}, OutputCase{"LayeredWithReadings", 1, 1},
                                         OutputCase{"PlainWithReadings", 0, 1}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

}  // namespace
