/*
 * Paints the fixture's CArea onto a black 60 x 70 canvas and checks its tint. The cases are the
 * default translucent fill, a top-to-bottom fade set by SetTransparent, an opaque colour, and a
 * one-pixel frame that shows only over the opaque tint.
 */
#include "controls/carea.h"

#include <gtest/gtest.h>

#include "canvas_win.h"
#include "control_test_support.h"
#include "gdiplus_session.h"

namespace {

using Orvik::CArea;
using Orvik::CRect;

constexpr CRect kArea{10, 10, 50, 60};  // 40 x 50

class Areas : public GdiplusSuite {
protected:
    RecordingOwner owner_;
    CArea area_{&owner_, 3, kArea, 1, 1};
    Canvas canvas_{60, 70, 0xFF000000};
};

TEST_F(Areas, DefaultIsAWhiteTintOfAlpha51) {
    Paint(area_, canvas_);
    // 0x333333 is white at alpha 51 over black: 255 * 51 / 255 = 51 = 0x33 in each channel.
    EXPECT_EQ(CountRgb(canvas_, kArea, 0x333333, 1), 40 * 50);
    // (9, 9) lies just outside kArea, so it keeps the black background.
    EXPECT_EQ(Rgb(canvas_.Pixel(9, 9)), 0u);
}

TEST_F(Areas, TransparencyFadesFromTopToBottom) {
    canvas_.Fill(0xFF101010);
    area_.SetTransparent(0, 100, RGB(255, 255, 255));
    Paint(area_, canvas_);
    EXPECT_TRUE(Near(canvas_.Pixel(30, 10), 0xFFFFFF, 1));  // opaque white at the top
    EXPECT_TRUE(Near(canvas_.Pixel(30, 59), 0x151515, 2));  // almost the background at the bottom
    // Red must fall strictly on every row from 11 to 59, so the fade never steps back.
    for (int y = 11; y < 60; ++y) {
        EXPECT_LT(Red(canvas_.Pixel(30, y)), Red(canvas_.Pixel(30, y - 1))) << y;
    }
}

TEST_F(Areas, OpaqueTintWithOrWithoutAFrame) {
    area_.SetTransparent(0, 0, RGB(0, 0, 255));
    Paint(area_, canvas_);
    EXPECT_EQ(CountRgb(canvas_, kArea, 0x0000FF, 1), 40 * 50);

    // The frame's alpha is 0xFE, which gives about 254 in the red channel; the tolerance of 1
    // absorbs that.
    area_.SetFrame(1, Gdiplus::Color(0xFEFF0000), 0);
    Paint(area_, canvas_);
    // The frame takes one pixel from each side, so 38 x 48 pixels keep the blue.
    EXPECT_EQ(CountRgb(canvas_, CRect{11, 11, 49, 59}, 0x0000FF, 1), 38 * 48);
    int frame = 0;
    for (int x = 10; x < 50; ++x) {
        frame += Near(canvas_.Pixel(x, 10), 0xFF0000, 1) + Near(canvas_.Pixel(x, 59), 0xFF0000, 1);
    }
    for (int y = 11; y < 59; ++y) {
        frame += Near(canvas_.Pixel(10, y), 0xFF0000, 1) + Near(canvas_.Pixel(49, y), 0xFF0000, 1);
    }
    // The top and bottom rows count 40 pixels each, and each side column counts rows 11 to 58,
    // which is 48.
    EXPECT_EQ(frame, 2 * 40 + 2 * 48);
    EXPECT_EQ(owner_.reports.size(), 2u);
}

TEST_F(Areas, FrameIsNotDrawnOverATransparentTint) {
    area_.SetFrame(1, Gdiplus::Color(0xFEFF0000), 0);
    Paint(area_, canvas_);
    // Over the default translucent tint the frame leaves all 40 x 50 pixels at the tint colour.
    EXPECT_EQ(CountRgb(canvas_, kArea, 0x333333, 1), 40 * 50);
}

}  // namespace
