#pragma once

#include <vector>

#include "core/rect.h"

namespace Orvik {

// Top-left corner of an unscaled image of width x height in a box of boxWidth x
// boxHeight: horizontal 0 left, 2 right, vertical 0 top, 8 bottom, any other value
// centred (halves truncated toward zero, so an image larger than the box starts
// before it).
CPoint PlacedImageOrigin(int boxWidth, int boxHeight, int width, int height, unsigned horizontal, unsigned vertical);

// Where the unscaled copies of an image of width x height go when they tile a box
// from its top-left corner, row by row within each column; the copies in the last
// column and row are cut at the box's edges (each shows the image's top-left part
// of its own size). None when the image or the box has no area.
std::vector<CRect> TileRects(int boxWidth, int boxHeight, int width, int height);

}  // namespace Orvik
