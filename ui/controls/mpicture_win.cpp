/*
 * Loads, keeps and paints the picture's image. Both SetImage overloads pass the loaded image, or
 * null, to Keep. Keep clears the image the base shows, takes ownership of the new one and shows it
 * with a frame width of its width divided by the frame count. DrawControl rebuilds the memory
 * rendering only when GetUpdate is zero: it copies what lies beneath, then draws the image in the
 * current show mode. It always copies that rendering to the window's DC. SetShowMode and
 * SetShowModeMID change the mode and ask for a redraw.
 */
#include "controls/mpicture.h"

#include "controls/picture_layout.h"
#include "core/manager.h"
#include "render/mrender.h"

namespace Orvik {

namespace {

// Copies the image's top-left width x height pixels to (x, y) without scaling. The source always
// starts at 0, 0, so only the first frame of a strip is drawn, and a tile cut at an edge shows the
// image's top-left part.
void DrawUnscaled(Gdiplus::Graphics& graphics, Gdiplus::Image* image, int x, int y, int width, int height) {
    graphics.DrawImage(image, Gdiplus::Rect(x, y, width, height), 0, 0, width, height, Gdiplus::UnitPixel);
}

}  // namespace

MPicture::MPicture(MObject* owner, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(owner, id, rect, L"", visible, enabled, 1) {
    SetImageCount(1);
}

// The image is a GDI+ object: it goes while the paint manager deleting the picture
// still holds GDI+.
MPicture::~MPicture() = default;

int MPicture::Keep(Gdiplus::Image* image, int frames) {
    // The base forgets the old image before it is deleted.
    ShowImage(nullptr, 0, 0, FrameCount());
    // Deletes the previous image, which the base no longer refers to after the call above.
    own_.reset(image);
    if (!own_) {
        return 0;
    }
    // Integer division: a 100-pixel-wide image of 3 frames gives 33-pixel frames, and its last
    // pixel column is never shown. Every path that reaches here with an image has frames of at
    // least 1.
    ShowImage(own_.get(), static_cast<int>(own_->GetWidth()) / frames, static_cast<int>(own_->GetHeight()), frames);
    return 1;
}

int MPicture::SetImage(const wchar_t* file, int frames) {
    // A frame count below 1 would divide by zero: such a strip does not load.
    const bool loadable = file != nullptr && frames >= 1;
    // The path is the skin path followed by `file`. A null result still goes through Keep, so the
    // old image is cleared and the picture shows none.
    const int kept = Keep(loadable ? MRender::LoadImageFromFile(Manager::GetSkinPath() + file) : nullptr, frames);
    if (IsVisible()) {
        UpdateControl(1, 0);
    }
    return kept;
}

int MPicture::SetImage(UINT id, const std::wstring& type, int frames) {
    const bool loadable = frames >= 1;
    const int kept =
        Keep(loadable ? MRender::LoadImageFromIDResource(id, type, Manager::m_hInstance) : nullptr, frames);
    // Unlike the file overload, a null result asks for no redraw, although Keep has already
    // cleared the old image.
    if (kept && IsVisible()) {
        UpdateControl(1, 0);
    }
    return kept;
}

int MPicture::SetShowMode(enumShowMode mode, int parameter) {
    // The parameter counts only in ShowModeFrame. In any other mode, a call with the same mode
    // returns before a new parameter is stored.
    if (mode == mode_ && (mode != ShowModeFrame || parameter == parameter_)) {
        return 0;
    }
    parameter_ = parameter;
    mode_ = mode;
    UpdateControl(1, 0);
    return 1;
}

// Always reports a change and redraws, even with the same margins; the CRect holds four widths,
// not corners.
int MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
    margins_ = CRect{left, top, right, bottom};
    mode_ = ShowModeFrameMID;
    UpdateControl(1, 0);
    return 1;
}

void MPicture::DrawControl(HDC& dc, CRect) {
    const CRect rect = GetRect();
    const int width = rect.Width();
    const int height = rect.Height();
    // With a nonzero GetUpdate, the memory rendering is reused as it stands and only copied out.
    if (!GetUpdate()) {
        UpdateMemDC(dc, width, height);
        ::BitBlt(MemoryDC(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        Gdiplus::Graphics graphics(MemoryDC());
        DrawImage(graphics, width, height);
    }
    ::BitBlt(dc, rect.left, rect.top, width, height, MemoryDC(), 0, 0, SRCCOPY);
}

void MPicture::DrawImage(Gdiplus::Graphics& graphics, int width, int height) {
    Gdiplus::Image* image = Image();
    if (image == nullptr) {
        return;
    }
    // Frame size, not image size: a strip is laid out by one frame.
    const SIZE frame = GetImageSize();
    const int frameWidth = frame.cx;
    const int frameHeight = frame.cy;
    const CRect whole{0, 0, width, height};
    switch (mode_) {
        case ShowModePlaced: {
            unsigned horizontal = 0;
            unsigned vertical = 0;
            GetAlignment(horizontal, vertical);
            // Example: a 100-wide box with a 30-wide image gives x = 35 when centred and x = 70
            // for horizontal 2.
            const CPoint at = PlacedImageOrigin(width, height, frameWidth, frameHeight, horizontal, vertical);
            DrawUnscaled(graphics, image, at.x, at.y, frameWidth, frameHeight);
            break;
        }
        case ShowModeTiled:
            for (const CRect& tile : TileRects(width, height, frameWidth, frameHeight)) {
                DrawUnscaled(graphics, image, tile.left, tile.top, tile.Width(), tile.Height());
            }
            break;
        case ShowModeStretched:
            // The first frame is stretched over the whole box.
            graphics.DrawImage(image, Gdiplus::Rect(0, 0, width, height), 0, 0, frameWidth, frameHeight,
                               Gdiplus::UnitPixel);
            break;
        case ShowModeFrame:
            // parameter_ goes to DrawImageFrame as the corner size.
            MRender::DrawImageFrame(&graphics, image, whole, 0, 0, frameWidth, frameHeight, parameter_);
            break;
        case ShowModeFrameMID:
            MRender::DrawImageFrameMID(&graphics, image, whole, 0, 0, frameWidth, frameHeight, margins_.left,
                                       margins_.top, margins_.right, margins_.bottom);
            break;
        case ShowModeCustom:
            // Unlike the other modes, source_ is any part of the image in pixels, not limited to
            // the first frame.
            graphics.DrawImage(image, Gdiplus::Rect(0, 0, width, height), source_.left, source_.top, source_.Width(),
                               source_.Height(), Gdiplus::UnitPixel);
            break;
        default:
            break;
    }
}

}  // namespace Orvik
