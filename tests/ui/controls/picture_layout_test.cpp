/*
 * Table tests for two pure layout helpers. PlacedImageOrigin gives the top-left of an unscaled
 * image aligned in a box. TileRects lists the rects of image copies tiled from the box's top-left
 * and cut at its edges.
 */
#include "controls/picture_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Orvik::CPoint;
using Orvik::CRect;
using Orvik::PlacedImageOrigin;
using Orvik::TileRects;

struct Placement {
    int boxWidth, boxHeight, width, height;
    unsigned horizontal, vertical;
    CPoint origin;
};

class PlacedOrigin : public testing::TestWithParam<Placement> {};

TEST_P(PlacedOrigin, AlignmentsPlaceTheImage) {
    const Placement& p = GetParam();
    // Centring halves the free space with C++ integer division: (100-31)/2 = 34. When the image is
    // larger than the box, (20-31)/2 = -5. Right or bottom alignment places the image at box minus
    // image, e.g. 20-30 = -10.
    EXPECT_EQ(PlacedImageOrigin(p.boxWidth, p.boxHeight, p.width, p.height, p.horizontal, p.vertical), p.origin);
}

INSTANTIATE_TEST_SUITE_P(Table, PlacedOrigin,
                         testing::Values(Placement{100, 50, 30, 20, 0, 4, {0, 15}},   // left, centred
                                         Placement{100, 50, 30, 20, 2, 8, {70, 30}},  // right, bottom
                                         Placement{100, 50, 30, 20, 1, 0, {35, 0}},
                                         Placement{100, 50, 30, 20, 3, 5, {35, 15}},   // other values centre
                                         Placement{100, 50, 31, 21, 1, 4, {34, 14}},   // halves truncate
                                         Placement{20, 10, 31, 21, 1, 4, {-5, -5}},    // toward zero
                                         Placement{20, 10, 30, 20, 2, 8, {-10, -10}}));  // larger than the box

// Expected tiles in their exact order, compared as a whole vector.
struct Tiling {
    const char* name;
    int boxWidth, boxHeight, width, height;
    std::vector<CRect> tiles;
};

class Tiles : public testing::TestWithParam<Tiling> {};

TEST_P(Tiles, CoverTheBoxAndAreCutAtItsEdges) {
    const Tiling& t = GetParam();
    // Tiles are listed column by column, top to bottom within each column, and the last column and
    // row are clipped to the box. A zero or negative image or box size gives no tiles.
    EXPECT_EQ(TileRects(t.boxWidth, t.boxHeight, t.width, t.height), t.tiles);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Tiles,
    testing::Values(
        Tiling{"CutColumnAndRow", 100, 50, 30, 20,
               {{0, 0, 30, 20},   {0, 20, 30, 40},   {0, 40, 30, 50},   {30, 0, 60, 20},  {30, 20, 60, 40},
                {30, 40, 60, 50}, {60, 0, 90, 20},   {60, 20, 90, 40},  {60, 40, 90, 50}, {90, 0, 100, 20},
                {90, 20, 100, 40}, {90, 40, 100, 50}}},
        Tiling{"ExactFitLeavesNoEmptyCopies", 60, 40, 30, 20,
               {{0, 0, 30, 20}, {0, 20, 30, 40}, {30, 0, 60, 20}, {30, 20, 60, 40}}},
        Tiling{"ImageLargerThanTheBox", 10, 5, 30, 20, {{0, 0, 10, 5}}},
        Tiling{"NoImageWidth", 100, 50, 0, 20, {}}, Tiling{"NoImageHeight", 100, 50, 30, 0, {}},
        Tiling{"NegativeImage", 100, 50, -30, 20, {}}, Tiling{"NoBox", 0, 50, 30, 20, {}},
        Tiling{"InvertedBox", -100, 50, 30, 20, {}}),
    [](const testing::TestParamInfo<Tiling>& info) { return std::string(info.param.name); });

}  // namespace
