#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "core/mcontrol.h"
#include "core/orvik_api.h"

namespace Orvik {

// Tints its rectangle with a colour: evenly, optionally inside a one-pixel frame,
// or with a transparency that changes from top to bottom.
class ORVIK_API CArea : public MControl {
public:
    CArea(MObject* owner, unsigned id, CRect rect, int visible, int enabled);

    void DrawControl(HDC& dc, CRect clip) override;
    // Transparencies in percent (0 opaque, 100 invisible) at the top and the
    // bottom; `fill` is a COLORREF.
    void SetTransparent(int start, int end, DWORD fill);
    // The frame shows only while both transparencies are 0. `unused` is not read.
    void SetFrame(int frame, Gdiplus::Color colour, int unused);

private:
    void Tint(HDC surface, int width, int height);

    int start_ = 80;
    int end_ = 80;
    DWORD fill_ = 0xFFFFFF;
    int frame_ = 0;
    Gdiplus::Color frameColour_{0xFE050505};
};

}  // namespace Orvik
