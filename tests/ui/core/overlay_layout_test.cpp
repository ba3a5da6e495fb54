/*
 * Checks the window-free layout helpers the dialog draws with. The reading boxes are placed from
 * half the client width, truncated. Readings become text by dropping the fraction, with NaN as 0
 * and huge values clamped. The message panel lays out its frame, inner and text boxes, and a
 * caption, track and bar once there is progress. Default progress and message rectangles derive
 * from the client area and an offset.
 */
#include "core/overlay_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Orvik::CRect;

struct BoxCase {
    int clientWidth;
    CRect temperature;
    CRect power;
};

class ReadingBoxesTest : public testing::TestWithParam<BoxCase> {};

// 320 and 321 both halve to 160, giving identical boxes; the temperature box starts 155 left of
// that half at 5 and is 120 wide, while the power box starts 35 right of it at 195 and is 150
// wide.
TEST_P(ReadingBoxesTest, PlacedFromHalfTheWidthTruncated) {
    EXPECT_EQ(Orvik::TemperatureBox(GetParam().clientWidth), GetParam().temperature);
    EXPECT_EQ(Orvik::PowerBox(GetParam().clientWidth), GetParam().power);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingBoxesTest,
                         testing::Values(BoxCase{320, {5, 85, 125, 145}, {195, 85, 345, 145}},
                                         BoxCase{321, {5, 85, 125, 145}, {195, 85, 345, 145}},
                                         BoxCase{400, {45, 85, 165, 145}, {235, 85, 385, 145}}));

TEST(ReadingText, DropsTheFractionTowardZero) {
    EXPECT_EQ(Orvik::ReadingText(45.9f), L"45");
    EXPECT_EQ(Orvik::ReadingText(65.99f), L"65");
    EXPECT_EQ(Orvik::ReadingText(-0.5f), L"0");
    EXPECT_EQ(Orvik::ReadingText(-7.9f), L"-7");
    EXPECT_EQ(Orvik::ReadingText(std::nanf("")), L"0");
    // 1e20 lies beyond int range and yields INT_MAX, and -0.5 yields "0", not "-0".
    EXPECT_EQ(Orvik::ReadingText(1e20f), L"2147483647");
}

TEST(MessagePanelLayout, TextAloneThenCaptionTrackAndBar) {
    const CRect panel{10, 100, 310, 160};
    const Orvik::MessagePanelLayout start = Orvik::LayOutMessagePanel(panel, 0);
    EXPECT_EQ(start.frame, panel);
    // Inside is the frame inset by 2 on each side, and the text box starts 5 in from the frame's
    // left and top.
    EXPECT_EQ(start.inside, (CRect{12, 102, 308, 158}));
    EXPECT_EQ(start.textBox, (CRect{15, 105, 205, 155}));
    EXPECT_TRUE(start.bar.IsEmpty());

    const Orvik::MessagePanelLayout half = Orvik::LayOutMessagePanel(panel, 50);
    EXPECT_EQ(half.captionBox, (CRect{15, 105, 305, 135}));
    EXPECT_EQ(half.trackFrom, (Orvik::CPoint{20, 145}));
    // The track runs from 10 in from the frame's left to 20 in from its right: 10 + 10 = 20 and
    // 310 - 20 = 290.
    EXPECT_EQ(half.trackTo, (Orvik::CPoint{290, 145}));
    EXPECT_EQ(half.bar, (CRect{20, 144, 160, 147}));  // (300 - 20) * 50 / 100 = 140 wide

    // The bar's width is truncated: 281 * 33 / 100 = 92.73.
    EXPECT_EQ(Orvik::LayOutMessagePanel(CRect{0, 0, 301, 60}, 33).bar.Width(), 92);
}

TEST(MessagePanelLayout, ProgressWithoutARectangleSitsAboveTheBottom) {
    // Full width, 58 high, bottom 2 above the client's: 250 - 2 = 248 and 248 - 58 = 190.
    EXPECT_EQ(Orvik::DefaultProgressRect(CRect{0, 0, 400, 250}), (CRect{0, 190, 400, 248}));
}

TEST(MessagePanelLayout, MessageWithoutARectangleIsCentredAboveTheBottom) {
    struct Case {
        CRect client;
        int offset;
        CRect expected;
    };
    // The bottom edge is height - 2 + offset, e.g. 250 - 2 + 12 = 260 with top 202, and 250 - 2 -
    // 20 = 228 with top 170.
    const Case cases[] = {
        {CRect{0, 0, 400, 300}, 0, CRect{100, 240, 300, 298}},
        // Half of an odd width is truncated.
        {CRect{0, 0, 401, 300}, 0, CRect{100, 240, 300, 298}},
        {CRect{0, 0, 400, 250}, 12, CRect{100, 202, 300, 260}},
        {CRect{0, 0, 400, 250}, -20, CRect{100, 170, 300, 228}},
        // Narrower than the panel: it hangs off the left edge as placed.
        {CRect{0, 0, 100, 80}, 0, CRect{-50, 20, 150, 78}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Orvik::DefaultMessageRect(c.client, c.offset), c.expected)
            << c.client.Width() << "x" << c.client.Height() << " offset " << c.offset;
    }
}

}  // namespace
