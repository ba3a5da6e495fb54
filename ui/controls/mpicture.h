#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>

#include "controls/mcontrol_font.h"
#include "core/orvik_api.h"

namespace Orvik {

// How a picture shows its image (always from the image's left edge, so only the
// first frame of a strip).
enum enumShowMode : int {
    ShowModePlaced = 0,  // unscaled, placed by the alignments
    ShowModeTiled = 1,   // unscaled copies from the top-left, cut at the edges
    ShowModeStretched = 2,
    ShowModeFrame = 3,     // nine-grid, the mode parameter as corner
    ShowModeFrameMID = 4,  // nine-grid with four margins
    ShowModeCustom = 5,    // a chosen part of the image, stretched
};

// A passive control that shows an image it loads and owns itself.
class ORVIK_API MPicture : public MControlFont {
public:
    MPicture(MObject* owner, unsigned id, CRect rect, int visible, int enabled);
    ~MPicture() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // The skin folder's file; 0 when it does not load, and the picture then shows
    // no image. Either way a visible picture asks for a redraw.
    int SetImage(const wchar_t* file, int frames) override;
    // The program's resource; 0 when it does not load (no redraw is asked for).
    int SetImage(UINT id, const std::wstring& type, int frames) override;
    // 0 when nothing changes: the same mode, and for the nine-grid mode also the
    // same corner.
    int SetShowMode(enumShowMode mode, int parameter);
    int SetShowModeMID(int left, int top, int right, int bottom);
    // The part of the image the custom mode shows; used at the next redraw.
    void SetCustomRect(CRect rect) { source_ = rect; }

private:
    // Takes `image` (null: a failed load) as the picture's own.
    int Keep(Gdiplus::Image* image, int frames);
    void DrawImage(Gdiplus::Graphics& graphics, int width, int height);

    std::unique_ptr<Gdiplus::Image> own_;
    enumShowMode mode_ = ShowModePlaced;
    int parameter_ = 4;
    CRect margins_;  // left, top, right and bottom widths of the nine-grid
    CRect source_;
};

}  // namespace Orvik
