/*
 * Exercises MButton and CImageButton drawn from a PNG strip of four 20 x 20 frames, indexed by
 * state: normal, hover, pressed, disabled. Each frame is nine-grid stretched into the button.
 * SetUp writes the strip and an icon, and Make binds a new button to a PaintManager and loads the
 * strip. Tests move buttons between states with the mouse handlers or SetEnabled. They check that
 * a state change repaints from the kept rendering while a redraw report renders afresh. They also
 * check which event codes reach the owner for each mouse sequence, where titles and icons land,
 * and what a real window shows on screen.
 */
#include "controls/mbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_win.h"
#include "control_test_support.h"
#include "controls/cimage_button.h"
#include "core/paint_manager.h"
#include "gdiplus_session.h"
#include "image_fixtures_win.h"
#include "painted_window_win.h"
#include "skin_file_win.h"

namespace {

using Orvik::CImageButton;
using Orvik::CPoint;
using Orvik::CRect;
using Orvik::MButton;

// Frame i of the strip: an 8 x 8 top-left corner of kCorner[i] over kFill[i], and
// a see-through bottom-right pixel that shows what lies beneath the button.
constexpr DWORD kFill[4] = {0xFF2040C0, 0xFF20C040, 0xFFC02040, 0xFF606060};
// Each corner colour differs from its frame's fill, so the tests can tell corner pixels from
// stretched edges.
constexpr DWORD kCorner[4] = {0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};
constexpr int kFrame = 20;

// For example, (45, 3) is frame 2 at fx 5, so it gives kCorner[2]; (39, 19) is frame 1's last
// pixel, so it is fully transparent.
DWORD StripPixel(int x, int y) {
    const int frame = x / kFrame;
    const int fx = x % kFrame;
    if (fx == kFrame - 1 && y == kFrame - 1) {
        return 0x00000000;
    }
    return fx < 8 && y < 8 ? kCorner[frame] : kFill[frame];
}

// 60 x 30, which scales each 20 x 20 frame by 3 across and 1.5 down.
constexpr CRect kButton{10, 5, 70, 35};  // 60 x 30
constexpr CPoint kInside{40, 20};
// x = 90 is past the button's right edge at 70.
constexpr CPoint kOutside{90, 20};

class Buttons : public GdiplusSuite {
protected:
    void SetUp() override {
        // The four frames sit side by side in an 80 x 20 image.
        ASSERT_TRUE(SavePng(strip_.Path(), 4 * kFrame, kFrame, StripPixel));
        // A solid orange 10 x 10 icon, found later through BoundsOf and CountRgb.
        ASSERT_TRUE(SaveSolidPng(icon_.Path(), 10, 10, 0xFFFF8000));
    }
    // A button of `Button` on the manager, showing the strip.
    template <typename Button>
    std::unique_ptr<Button> Make(const wchar_t* title = nullptr, CRect rect = kButton) {
        // The flags 1, 1 make the button visible and enabled, following the factory test's
        // mapping.
        auto button = std::make_unique<Button>(&owner_, 7, rect, title, 1, 1);
        button->SetManager(&manager_);
        // A return of 1 means the four-frame strip loaded.
        EXPECT_EQ(button->SetImage(strip_.Name().c_str(), 4), 1);
        return button;
    }

    SkinFile strip_{L"img_button_strip"};
    SkinFile icon_{L"img_button_icon"};
    Orvik::PaintManager manager_;
    RecordingOwner owner_;
};

// Moves the button into `state` the way the mouse and the program do.
void Enter(MButton& button, int state, CPoint inside = kInside) {
    // Normal needs no action. Pressed needs only a press inside, without a hover first.
    switch (state) {
        case MButton::kHover:
            button.OnMouseMove(0, inside);
            break;
        case MButton::kPressed:
            button.OnLButtonDown(MK_LBUTTON, inside);
            break;
        case MButton::kDisabled:
            button.SetEnabled(0);
            break;
        default:
            break;
    }
    ASSERT_EQ(button.GetState(), state);
}

class ButtonStates : public Buttons, public testing::WithParamInterface<int> {};

// The first Paint renders on black. The canvas is then refilled grey, and the state change is
// painted from the kept rendering, so the see-through pixel still shows the old black. Only a
// fresh Paint picks up the grey.
TEST_P(ButtonStates, EachStateShowsItsFrameFromTheOneRendering) {
    const int state = GetParam();
    Canvas canvas(100, 40, 0xFF000000);
    const auto button = Make<MButton>();
    Paint(*button, canvas);
    canvas.Fill(0xFF303030);
    Enter(*button, state);
    Paint(*button, canvas, false);  // a state change only copies another quarter
    // (69, 34) is the button's last pixel (10 + 60 - 1, 5 + 30 - 1), which maps onto the frame's
    // see-through pixel.
    EXPECT_EQ(Rgb(canvas.Pixel(69, 34)), 0u) << "the background kept from the first rendering";
    EXPECT_EQ(canvas.Pixel(40, 20), kFill[state]);
    // Nine-grid: the corner keeps its 8 x 8 pixels, the edges and centre stretch.
    EXPECT_EQ(canvas.Pixel(10, 5), kCorner[state]);
    EXPECT_EQ(canvas.Pixel(17, 12), kCorner[state]);
    EXPECT_EQ(canvas.Pixel(30, 8), kFill[state]);
    EXPECT_EQ(canvas.Pixel(13, 17), kFill[state]);
    EXPECT_EQ(canvas.Pixel(66, 31), kFill[state]);

    canvas.Fill(0xFF303030);
    Paint(*button, canvas);  // a redraw request renders on the new background
    EXPECT_EQ(Rgb(canvas.Pixel(69, 34)), 0x303030u);
}

// The values 0 to 3 are MButton's states and also index kFill and kCorner.
INSTANTIATE_TEST_SUITE_P(Normal_Hover_Pressed_Disabled, ButtonStates, testing::Values(0, 1, 2, 3));

enum class Act { MoveIn, MoveOut, DownIn, DownOut, UpIn, UpOut, DoubleIn };

struct Sequence {
    const char* name;
    std::vector<Act> acts;
    // The event codes the owner's OnBaseMessage should receive, in order.
    std::vector<unsigned> events;
    int state;
};

class ButtonMouse : public Buttons, public testing::WithParamInterface<Sequence> {};

TEST_P(ButtonMouse, EventsAndFinalState) {
    const Sequence& sequence = GetParam();
    const auto button = Make<MButton>();
    for (const Act act : sequence.acts) {
        switch (act) {
            case Act::MoveIn:
                button->OnMouseMove(0, kInside);
                break;
            case Act::MoveOut:
                button->OnMouseMove(0, kOutside);
                break;
            case Act::DownIn:
                button->OnLButtonDown(MK_LBUTTON, kInside);
                break;
            case Act::DownOut:
                button->OnLButtonDown(MK_LBUTTON, kOutside);
                break;
            case Act::UpIn:
                button->OnLButtonUp(0, kInside);
                break;
            case Act::UpOut:
                button->OnLButtonUp(0, kOutside);
                break;
            case Act::DoubleIn:
                button->OnLButtonDblClk(MK_LBUTTON, kInside);
                break;
        }
    }
    EXPECT_EQ(owner_.events, sequence.events);
    EXPECT_EQ(button->GetState(), sequence.state);
}

using A = Act;
// Traced from the rows: 1 follows a press inside, and 2 follows a release inside that comes after
// such a press, even after dragging out and back. A release outside sends no 2. Releasing inside
// ends in hover, and releasing or leaving outside ends in normal. A double click counts as a
// press.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ButtonMouse,
    testing::Values(
        Sequence{"Click", {A::MoveIn, A::DownIn, A::UpIn}, {1, 2}, MButton::kHover},
        Sequence{"DragOutAndRelease", {A::DownIn, A::MoveOut, A::UpOut}, {1}, MButton::kNormal},
        Sequence{"DragOutAndBack", {A::DownIn, A::MoveOut, A::MoveIn, A::UpIn}, {1, 2}, MButton::kHover},
        Sequence{"ReleaseWithoutPress", {A::MoveIn, A::UpIn}, {}, MButton::kHover},
        Sequence{"PressOutside", {A::DownOut, A::UpOut}, {}, MButton::kNormal},
        Sequence{"HoverThenLeave", {A::MoveIn, A::MoveOut}, {}, MButton::kNormal},
        Sequence{"DoubleClickIsTwoClicks", {A::DownIn, A::UpIn, A::DoubleIn, A::UpIn}, {1, 2, 1, 2}, MButton::kHover}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// While disabled, every handler returns 0 and neither events nor reports reach the owner. Enabling
// returns the button to normal and reports with redraw 0, because the kept rendering already holds
// the first frame.
TEST_F(Buttons, DisabledButtonIgnoresTheMouseAndEnablingShowsTheFirstFrame) {
    Canvas canvas(100, 40, 0xFF000000);
    const auto button = Make<MButton>();
    button->SetEnabled(0);
    Paint(*button, canvas);
    EXPECT_EQ(canvas.Pixel(40, 20), kFill[MButton::kDisabled]);
    owner_.reports.clear();
    EXPECT_EQ(button->OnMouseMove(0, kInside), 0);
    EXPECT_EQ(button->OnLButtonDown(MK_LBUTTON, kInside), 0);
    EXPECT_EQ(button->OnLButtonUp(0, kInside), 0);
    EXPECT_TRUE(owner_.events.empty());
    EXPECT_TRUE(owner_.reports.empty());
    EXPECT_EQ(button->GetState(), MButton::kDisabled);

    button->SetEnabled(1);
    EXPECT_EQ(button->GetState(), MButton::kNormal);
    ASSERT_FALSE(owner_.reports.empty());
    EXPECT_EQ(owner_.reports.front().redraw, 0);  // the kept rendering holds the first frame too
    Paint(*button, canvas, false);
    EXPECT_EQ(canvas.Pixel(40, 20), kFill[MButton::kNormal]);
}

// OnMouseMove returns 1 only when the state changes: the second move inside stays in hover and
// returns 0. The single report covers the button's rect with redraw 0.
TEST_F(Buttons, OnlyStateChangesAreReportedAndWithoutRedraw) {
    const auto button = Make<MButton>();
    owner_.reports.clear();
    EXPECT_EQ(button->OnMouseMove(0, kInside), 1);
    EXPECT_EQ(button->OnMouseMove(0, CPoint{41, 21}), 0);
    ASSERT_EQ(owner_.reports.size(), 1u);
    EXPECT_EQ(owner_.reports[0].rect, kButton);
    EXPECT_EQ(owner_.reports[0].redraw, 0);
    button->SetVisible(0, 0);
    // Once the button is hidden, moving out returns 0 and sends no report.
    EXPECT_EQ(button->OnMouseMove(0, kOutside), 0);  // a hidden control takes no moves
    EXPECT_EQ(owner_.reports.size(), 1u);
}

// The second flag 0 makes the button disabled, yet its state reads normal and a press inside
// returns 0 with no event. The horizontal alignment starts at 1.
TEST_F(Buttons, ButtonMadeDisabledStartsNormalUntilEnabledChanges) {
    MButton button(&owner_, 1, kButton, L"OK", 1, 0);
    EXPECT_EQ(button.GetState(), MButton::kNormal);
    EXPECT_EQ(button.OnLButtonDown(MK_LBUTTON, kInside), 0);
    EXPECT_TRUE(owner_.events.empty());
    unsigned horizontal = 0;
    unsigned vertical = 0;
    button.GetAlignment(horizontal, vertical);
    EXPECT_EQ(horizontal, 1u);
    EXPECT_TRUE(owner_.reports.empty());  // construction asks for no redraw
}

// Titles on the bare background (no strip), white on black.
class ButtonTitles : public Buttons {
protected:
    // A per-channel tolerance of 8, which only pixels well inside a glyph's stroke meet.
    static constexpr int kStroke = 8;  // inside a stroke, not on its anti-aliased edge

    // Paints fresh, enters the state, then paints from the kept rendering, so the state's title
    // look must already be in that rendering.
    std::unique_ptr<Canvas> Render(MButton& button, int state) {
        auto canvas = std::make_unique<Canvas>(100, 40, 0xFF000000);
        Paint(button, *canvas);
        Enter(button, state);
        Paint(button, *canvas, false);
        return canvas;
    }
    // No strip is loaded, so the white "88" in bold at size 20 is drawn over the canvas's black.
    std::unique_ptr<MButton> Titled() {
        auto button = std::make_unique<MButton>(&owner_, 3, kButton, L"88", 1, 1);
        button->SetManager(&manager_);
        button->SetFont(nullptr, 20, Gdiplus::FontStyleBold);
        return button;
    }
};

TEST_F(ButtonTitles, GreyWhenDisabledAndMovedByOnePixelWhenPressed) {
    const auto normal = Render(*Titled(), MButton::kNormal);
    const auto pressed = Render(*Titled(), MButton::kPressed);
    const auto disabled = Render(*Titled(), MButton::kDisabled);
    // Normal shows white strokes, and disabled shows grey 0x808080 with nothing within 0x40 of
    // white.
    EXPECT_GT(CountRgb(*normal, kButton, 0xFFFFFF, kStroke), 20);
    EXPECT_GT(CountRgb(*disabled, kButton, 0x808080, kStroke), 20);
    EXPECT_EQ(CountRgb(*disabled, kButton, 0xFFFFFF, 0x40), 0);

    const CRect at = BoundsOf(*normal, 0xFFFFFF, kStroke);
    // Pressed shifts the whole title bounds by exactly (1, 1).
    EXPECT_EQ(BoundsOf(*pressed, 0xFFFFFF, kStroke), (CRect{at.left + 1, at.top + 1, at.right + 1, at.bottom + 1}));
    // Centred whatever the alignment says.
    EXPECT_NEAR((at.left + at.right) / 2.0, 40, 3);
    EXPECT_NEAR((at.top + at.bottom) / 2.0, 20, 4);
}

TEST_F(ButtonTitles, TextRectanglePlacesTheTitleInsideEachFrame) {
    const auto button = Titled();
    button->SetAlignment(0);
    // Text rect x 30..60 inside the frame, plus the button's left at 10, puts the centre at 10 +
    // 45 = 55.
    button->SetTextRect(CRect{30, 0, 60, 30});  // the right half of the frame
    const auto canvas = Render(*button, MButton::kHover);
    const CRect at = BoundsOf(*canvas, 0xFFFFFF, kStroke);
    ASSERT_FALSE(at.IsEmpty());
    EXPECT_NEAR((at.left + at.right) / 2.0, 55, 3);
}

TEST_F(Buttons, ImageButtonStretchesWholeFramesAndCentresItsIcon) {
    // A fresh button each pass, so each state starts from a normal first rendering.
    for (int state = MButton::kNormal; state <= MButton::kDisabled; ++state) {
        const auto button = Make<CImageButton>(L"not drawn", CRect{10, 5, 36, 30});  // 26 x 25
        ASSERT_EQ(button->SetIconImage(icon_.Name().c_str(), 1), 1);
        button->SetTextColor(Gdiplus::Color(0xFF8000FF));
        Canvas canvas(50, 40, 0xFF000000);
        Paint(*button, canvas);
        if (state != MButton::kNormal) {
            Enter(*button, state, CPoint{20, 15});
            Paint(*button, canvas, false);
        }
        // The 8-pixel corner stretched 1.3 times: its colour reaches past 8.
        EXPECT_EQ(canvas.Pixel(19, 6), kCorner[state]) << state;
        EXPECT_EQ(canvas.Pixel(30, 25), kFill[state]) << state;
        // The icon at (W - 10) / 2 + 2, (H - 10) / 2 - 4 inside the frame.
        EXPECT_EQ(BoundsOf(canvas, 0xFF8000), (CRect{20, 8, 30, 18})) << state;
        // The purple text colour must appear nowhere, so the title is not drawn.
        EXPECT_EQ(CountRgb(canvas, CRect{0, 0, 50, 40}, 0x8000FF, 0x20), 0) << state;
    }
}

TEST_F(Buttons, IconThatDoesNotLoadLeavesNone) {
    const auto button = Make<CImageButton>();
    // A frame count of 0 fails even for a file that exists.
    EXPECT_EQ(button->SetIconImage(icon_.Name().c_str(), 0), 0);
    EXPECT_EQ(button->SetIconImage(L"img_no_such_icon.png", 1), 0);
    ASSERT_EQ(button->SetIconImage(icon_.Name().c_str(), 1), 1);
    // A failed load after a good one drops the icon, so no orange is painted.
    EXPECT_EQ(button->SetIconImage(L"img_no_such_icon.png", 1), 0);
    Canvas canvas(100, 40, 0xFF000000);
    Paint(*button, canvas);
    EXPECT_EQ(CountRgb(canvas, kButton, 0xFF8000), 0);
}

// A button on a real window: the mouse changes what the screen shows, and the
// click reaches the owner.
TEST_F(Buttons, OnAWindowHoverAndClickRepaintFromTheKeptRendering) {
    PaintedWindow window;
    // Away from where the other suites' windows open, should they run beside this one.
    ASSERT_TRUE(window.Open(CRect{1500, 700, 1600, 740}, false));
    // Id 9 comes back as the first member of each recorded window event.
    auto* button = window.Add<MButton>(9u, kButton, nullptr, 1, 1);
    ASSERT_EQ(button->SetImage(strip_.Name().c_str(), 4), 1);
    const auto shown = [&] {
        window.Pump(30);
        // Pump(30) lets the window handle its pending paints before the screen is read at the
        // window's origin.
        return ReadScreen(1500, 700, 100, 40)->Pixel(40, 20);
    };
    window.PaintNow();
    EXPECT_EQ(Rgb(shown()), Rgb(kFill[MButton::kNormal]));
    button->OnMouseMove(0, kInside);
    EXPECT_EQ(Rgb(shown()), Rgb(kFill[MButton::kHover]));
    button->OnLButtonDown(MK_LBUTTON, kInside);
    EXPECT_EQ(Rgb(shown()), Rgb(kFill[MButton::kPressed]));
    button->OnLButtonUp(0, kInside);
    EXPECT_EQ(Rgb(shown()), Rgb(kFill[MButton::kHover]));
    // Press and click arrive as codes 1 and 2, tagged with control id 9.
    EXPECT_EQ(window.events, (std::vector<PaintedWindow::Event>{{9, 1}, {9, 2}}));
}

}  // namespace
