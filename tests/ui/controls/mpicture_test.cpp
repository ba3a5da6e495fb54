/*
 * Checks how MPicture draws a PNG from a skin file into a 100 x 50 rect. Each test writes a small
 * image file, loads it through Show, and paints it with Render onto a black Canvas. The resulting
 * pixels then show where, how large and which part of the image was drawn. Alignment, tiling,
 * frame strips, the scaled show modes, mode-change reporting and failed loads are each driven
 * through that pair.
 */
#include "controls/mpicture.h"

#include <gtest/gtest.h>

#include <memory>

#include "canvas_win.h"
#include "control_test_support.h"
#include "core/paint_manager.h"
#include "gdiplus_session.h"
#include "image_fixtures_win.h"
#include "skin_file_win.h"

namespace {

using Orvik::CPoint;
using Orvik::CRect;
using Orvik::enumShowMode;
using Orvik::MPicture;

// Opaque ARGB colours. kBlack is also the canvas background, so a black pixel means nothing was
// drawn there.
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kSky = 0xFF00A0FF;
constexpr DWORD kBlack = 0xFF000000;
// The picture's rect, also the area that pixel counts cover.
constexpr CRect kPicture{0, 0, 100, 50};

class Pictures : public GdiplusSuite {
protected:
    // A 100 x 50 picture on the manager showing `file` with `frames` frames.
    std::unique_ptr<MPicture> Show(const SkinFile& file, int frames = 1) {
        auto picture = std::make_unique<MPicture>(&owner_, 5, kPicture, 1, 1);
        picture->SetManager(&manager_);
        // A successful load returns 1. frames splits the image width into that many equal frames.
        EXPECT_EQ(picture->SetImage(file.Name().c_str(), frames), 1);
        return picture;
    }
    std::unique_ptr<Canvas> Render(MPicture& picture) {
        // A new canvas for each call, so every render starts from black.
        auto canvas = std::make_unique<Canvas>(100, 50, kBlack);
        Paint(picture, *canvas);
        return canvas;
    }

    Orvik::PaintManager manager_;
    RecordingOwner owner_;
};

struct Placement {
    unsigned horizontal;
    unsigned vertical;
    CPoint origin;
};

class PlacedPicture : public Pictures, public testing::WithParamInterface<Placement> {};

TEST_P(PlacedPicture, AlignmentsPlaceTheImageUnscaled) {
    SkinFile file(L"img_placed");
    ASSERT_TRUE(SaveSolidPng(file.Path(), 30, 20, kSky));
    const auto picture = Show(file);
    picture->SetAlignment(GetParam().horizontal, GetParam().vertical);
    // Centring uses the free space halved: a 30 x 20 image in 100 x 50 lands at (100-30)/2 = 35
    // and (50-20)/2 = 15.
    const CPoint at = GetParam().origin;
    EXPECT_EQ(BoundsOf(*Render(*picture), kSky), (CRect{at.x, at.y, at.x + 30, at.y + 20}));
}

INSTANTIATE_TEST_SUITE_P(Table, PlacedPicture,
                         testing::Values(Placement{0, 4, {0, 15}},     // the defaults: left, centred
                                         Placement{2, 8, {70, 30}},    // right, bottom
                                         Placement{1, 0, {35, 0}},     // centre, top
                                         Placement{7, 3, {35, 15}}));  // other values centre

TEST_F(Pictures, TilesRepeatFromTheTopLeftAndAreCutAtTheEdges) {
    SkinFile file(L"img_tile");
    // One red pixel marks each copy's top-left corner.
    ASSERT_TRUE(SavePng(file.Path(), 30, 20, [](int x, int y) { return x == 0 && y == 0 ? kRed : kSky; }));
    const auto picture = Show(file);
    ASSERT_EQ(picture->SetShowMode(Orvik::ShowModeTiled, 0), 1);
    const auto canvas = Render(*picture);
    EXPECT_EQ(CountRgb(*canvas, kPicture, kBlack), 0);  // covered to the last column and row
    // Copies start at multiples of 30 and 20. Columns at 0, 30, 60, 90 and rows at 0, 20, 40 give
    // 4 x 3 = 12 red corners. The last column (90..100) and last row (40..50) are partial copies.
    EXPECT_EQ(CountRgb(*canvas, kPicture, kRed), 12);
    for (const int x : {0, 30, 60, 90}) {
        for (const int y : {0, 20, 40}) {
            EXPECT_EQ(canvas->Pixel(x, y), kRed) << x << "," << y;
        }
    }
}

TEST_F(Pictures, OnlyTheFirstFrameOfAStripIsShown) {
    SkinFile file(L"img_two_frames");
    ASSERT_TRUE(SavePng(file.Path(), 30, 20, [](int x, int) { return x < 15 ? kRed : kBlue; }));
    const auto picture = Show(file, 2);
    // Two frames in a 30-wide strip make each frame 15 wide.
    EXPECT_EQ(picture->GetImageSize().cx, 15);
    const auto canvas = Render(*picture);
    // Only the red first frame is drawn, at the left and centred vertically at (50-20)/2 = 15,
    // hence {0,15,15,35}.
    EXPECT_EQ(BoundsOf(*canvas, kRed), (CRect{0, 15, 15, 35}));
    EXPECT_EQ(CountRgb(*canvas, kPicture, kBlue), 0);
}

struct Scaled {
    const char* name;
    enumShowMode mode;
    int parameter;
    CPoint probe;
    DWORD colour;
};

class ScaledPicture : public Pictures, public testing::WithParamInterface<Scaled> {};

// A 20 x 20 image: a 4 x 4 red top-left corner, the rest blue.
TEST_P(ScaledPicture, ModeDecidesHowTheImageCoversThePicture) {
    SkinFile file(L"img_scaled");
    ASSERT_TRUE(SavePng(file.Path(), 20, 20, [](int x, int y) { return x < 4 && y < 4 ? kRed : kBlue; }));
    const auto picture = Show(file);
    const Scaled& scaled = GetParam();
    if (scaled.mode == Orvik::ShowModeFrameMID) {
        // FrameMID takes four margins, set here all to the same corner size.
        picture->SetShowModeMID(scaled.parameter, scaled.parameter, scaled.parameter, scaled.parameter);
    } else {
        picture->SetShowMode(scaled.mode, scaled.parameter);
    }
    // The custom part {4,4,20,20} leaves out the red corner. The other modes still draw red there,
    // so only custom mode uses this part.
    picture->SetCustomRect(CRect{4, 4, 20, 20});
    EXPECT_EQ(Render(*picture)->Pixel(scaled.probe.x, scaled.probe.y), scaled.colour);
}

// Stretching 20 x 20 to 100 x 50 scales by 5 and 2.5, so the 4-pixel corner spans 20 x 10: (8,4)
// is red and (24,13) is blue. The frame modes keep a 4 x 4 corner, so (3,3) is red and (12,12) is
// blue. Mode 9 draws nothing, leaving black.
INSTANTIATE_TEST_SUITE_P(
    Table, ScaledPicture,
    testing::Values(Scaled{"StretchedCornerGrows", Orvik::ShowModeStretched, 0, {8, 4}, kRed},
                    Scaled{"StretchedBeyondTheCorner", Orvik::ShowModeStretched, 0, {24, 13}, kBlue},
                    Scaled{"NineGridCornerKeepsItsSize", Orvik::ShowModeFrame, 4, {3, 3}, kRed},
                    Scaled{"NineGridBeyondTheCorner", Orvik::ShowModeFrame, 4, {12, 12}, kBlue},
                    Scaled{"MarginsCornerKeepsItsSize", Orvik::ShowModeFrameMID, 4, {3, 3}, kRed},
                    Scaled{"MarginsBeyondTheCorner", Orvik::ShowModeFrameMID, 4, {12, 12}, kBlue},
                    Scaled{"CustomPartLeavesTheCornerOut", Orvik::ShowModeCustom, 0, {2, 2}, kBlue},
                    Scaled{"UnknownModeDrawsNothing", static_cast<enumShowMode>(9), 0, {50, 25}, kBlack}),
    [](const testing::TestParamInfo<Scaled>& info) { return std::string(info.param.name); });

TEST_F(Pictures, ShowModeChangesOnlyWhenModeOrCornerDiffer) {
    MPicture picture(&owner_, 1, kPicture, 1, 1);
    EXPECT_EQ(picture.SetShowMode(Orvik::ShowModeFrame, 4), 1);
    // The same mode and corner returns 0 and sends no report.
    EXPECT_EQ(picture.SetShowMode(Orvik::ShowModeFrame, 4), 0);
    EXPECT_EQ(picture.SetShowMode(Orvik::ShowModeFrame, 6), 1);
    EXPECT_EQ(picture.SetShowMode(Orvik::ShowModeStretched, 7), 1);
    // In stretched mode the corner value is not compared, so 7 then 9 counts as no change. The
    // three changes above give three reports.
    EXPECT_EQ(picture.SetShowMode(Orvik::ShowModeStretched, 9), 0);
    EXPECT_EQ(owner_.reports.size(), 3u);
    EXPECT_EQ(picture.SetShowModeMID(1, 2, 3, 4), 1);
    // The mode is already FrameMID after SetShowModeMID, and the parameter is not compared for it.
    EXPECT_EQ(picture.SetShowMode(Orvik::ShowModeFrameMID, 0), 0);
}

TEST_F(Pictures, FailedLoadsLeaveNoImage) {
    SkinFile file(L"img_replaced");
    ASSERT_TRUE(SaveSolidPng(file.Path(), 30, 20, kSky));
    const auto picture = Show(file);
    owner_.reports.clear();
    EXPECT_EQ(picture->SetImage(L"img_not_there.png", 1), 0);
    EXPECT_EQ(picture->GetImageSize().cx, 0);
    ASSERT_EQ(owner_.reports.size(), 1u);  // the file form asks for a redraw either way
    EXPECT_EQ(owner_.reports[0].redraw, 1);
    EXPECT_EQ(CountRgb(*Render(*picture), kPicture, kSky), 0);

    ASSERT_EQ(picture->SetImage(file.Name().c_str(), 1), 1);
    EXPECT_EQ(picture->SetImage(file.Name().c_str(), 0), 0);  // no frame width to divide by
    EXPECT_EQ(picture->GetImageSize().cx, 0);

    ASSERT_EQ(picture->SetImage(file.Name().c_str(), 1), 1);
    owner_.reports.clear();
    // Loading resource 4711 of type PNG fails and drops the image. Unlike the file form, it sends
    // no report.
    EXPECT_EQ(picture->SetImage(4711u, L"PNG", 1), 0);
    EXPECT_TRUE(owner_.reports.empty());  // the resource form does not
    EXPECT_EQ(picture->GetImageSize().cx, 0);
}

TEST_F(Pictures, PictureWithoutImageShowsWhatLiesBeneath) {
    MPicture picture(&owner_, 1, CRect{10, 10, 40, 40}, 1, 1);
    Canvas canvas(50, 50, kSky);
    Paint(picture, canvas);
    // Without an image nothing is painted, so all 50 x 50 = 2500 pixels keep the sky colour. The
    // title reads empty.
    EXPECT_EQ(CountRgb(canvas, CRect{0, 0, 50, 50}, kSky), 2500);
    EXPECT_EQ(picture.GetTitle(), L"");
}

}  // namespace
