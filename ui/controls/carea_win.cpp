/*
 * Paints CArea through a kept memory copy: the background under the control is copied in, tinted,
 * and the result copied back to the screen. The full rebuild happens only when the control reports
 * itself stale. Tint picks a blended top-to-bottom fade when either transparency is non-zero, and
 * a plain GDI+ fill with an optional frame otherwise.
 */
#include "controls/carea.h"

#include "core/gdi_handles.h"
#include "render/mrender.h"

namespace Orvik {

namespace {

// Alpha 254, not 255: the tint never counts as fully opaque.
Gdiplus::Color TintOf(DWORD fill) { return Gdiplus::Color(254, GetRValue(fill), GetGValue(fill), GetBValue(fill)); }

void Fill(Gdiplus::Graphics& graphics, Gdiplus::Color colour, int x, int y, int width, int height) {
    const Gdiplus::SolidBrush brush(colour);
    graphics.FillRectangle(&brush, x, y, width, height);
}

}  // namespace

CArea::CArea(MObject* owner, unsigned id, CRect rect, int visible, int enabled)
    : MControl(owner, id, rect, visible, enabled, 1) {}

void CArea::SetTransparent(int start, int end, DWORD fill) {
    start_ = start;
    end_ = end;
    fill_ = fill;
    UpdateControl(1, 0);
}

void CArea::SetFrame(int frame, Gdiplus::Color colour, int) {
    frame_ = frame;
    frameColour_ = colour;
    UpdateControl(1, 0);
}

void CArea::DrawControl(HDC& dc, CRect) {
    const CRect rect = GetRect();
    const int width = rect.Width();
    const int height = rect.Height();
    if (!GetUpdate()) {
        UpdateMemDC(dc, width, height);
        ::BitBlt(MemoryDC(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        Tint(dc, width, height);
    }
    ::BitBlt(dc, rect.left, rect.top, width, height, MemoryDC(), 0, 0, SRCCOPY);
}

void CArea::Tint(HDC dc, int width, int height) {
    const Gdiplus::Color tint = TintOf(fill_);
    HDC surface = MemoryDC();
    // The default transparencies of 80 take this branch, and no frame is drawn in it.
    if (start_ != 0 || end_ != 0) {
        const UniqueHDC tintDC(::CreateCompatibleDC(dc));
        const UniqueHBitmap tintBitmap(::CreateCompatibleBitmap(dc, width, height));
        // Declared after the DC and bitmap, so it is destroyed before them.
        const UniqueSelectObject selection = SelectInto(tintDC.Get(), tintBitmap.Get());
        {
            Gdiplus::Graphics graphics(tintDC.Get());
            // The scope ends this Graphics before tintDC is read as the source below.
            graphics.Clear(tint);
        }
        HDC source = tintDC.Get();
        const CRect whole{0, 0, width, height};
        MRender::DrawVerticalTransition(surface, source, whole, whole, start_, end_);
        return;
    }
    Gdiplus::Graphics graphics(surface);
    if (frame_) {
        Fill(graphics, frameColour_, 0, 0, width, height);
        // Inset by one pixel on each side: for a 100x20 area the tint covers 98x18 from (1,1),
        // leaving the frame colour as a one-pixel border.
        Fill(graphics, tint, 1, 1, width - 2, height - 2);
    } else {
        Fill(graphics, tint, 0, 0, width, height);
    }
}

}  // namespace Orvik
