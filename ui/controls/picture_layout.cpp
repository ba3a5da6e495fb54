/*
 * Works out where unscaled images go in a box. Aligned gives one axis' offset from an alignment
 * value, and TileRects lists the tiles column by column.
 */
#include "controls/picture_layout.h"

#include <algorithm>

namespace Orvik {

namespace {

int Aligned(int box, int size, unsigned alignment, unsigned start, unsigned end) {
    if (alignment == start) {
        return 0;
    }
    // Example: a 50-pixel box with an 80-pixel image, centred, gives (50 - 80) / 2 = -15.
    return alignment == end ? box - size : (box - size) / 2;
}

}  // namespace

CPoint PlacedImageOrigin(int boxWidth, int boxHeight, int width, int height, unsigned horizontal, unsigned vertical) {
    return CPoint{Aligned(boxWidth, width, horizontal, 0, 2), Aligned(boxHeight, height, vertical, 0, 8)};
}

std::vector<CRect> TileRects(int boxWidth, int boxHeight, int width, int height) {
    std::vector<CRect> tiles;
    if (width <= 0 || height <= 0) {
        return tiles;
    }
    for (int x = 0; x < boxWidth; x += width) {
        for (int y = 0; y < boxHeight; y += height) {
            // Example: a 100 x 50 box with a 40 x 30 image gives columns at 0, 40 and 80, the last
            // 20 wide. It gives rows at 0 and 30, the last 20 high: six tiles.
            tiles.push_back(CRect{x, y, x + std::min(width, boxWidth - x), y + std::min(height, boxHeight - y)});
        }
    }
    return tiles;
}

}  // namespace Orvik
