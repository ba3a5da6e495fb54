/*
 * Implements the test controls in two ways. StripLabel and GdiBlock redraw their kept memory
 * surface only when GetUpdate() reports it stale, then copy that surface into the paint at their
 * rectangle. ArgbBlock and ImageSnapshot reach through the paint DC to the DIB section selected
 * into it, and write or copy its 32-bit pixels directly; PaintImageOf finds that DIB for both of
 * them. GdiBlock and its subclass InputProbe count the focus, mouse, key, scroll and timer calls
 * they receive in public fields that tests read, and InputProbe also raises events 1 and 2 through
 * SendMessageW.
 */
#include "test_controls_win.h"

#include <gdiplus.h>

#include "core/gdi_handles.h"

using Orvik::CPoint;
using Orvik::CRect;

StripLabel::StripLabel(Orvik::MObject* owner, unsigned id, CRect rect, const wchar_t* title)
    : MControlFont(owner, id, rect, title, 1, 1, 1) {}

void StripLabel::DrawControl(HDC& dc, CRect) {
    const CRect rect = GetRect();
    const int width = rect.Width();
    const int height = rect.Height();
    // Only a stale surface is redrawn; otherwise the BitBlt at the end reuses the pixels from the
    // last paint, so renders_ counts real redraws only.
    if (!GetUpdate()) {
        UpdateMemDC(dc, width, height);
        ::BitBlt(MemoryDC(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        Gdiplus::Graphics graphics(MemoryDC());
        DrawStripFrame(graphics, frame_, CRect{0, 0, width, height});
        DrawTitle(graphics, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)),
                  Gdiplus::StringFormatFlagsNoWrap);
        ++renders_;
    }
    ::BitBlt(dc, rect.left, rect.top, width, height, MemoryDC(), 0, 0, SRCCOPY);
}

namespace {

// The bottom-up 32-bit image selected into the paint's memory DC, flushed.
struct PaintImage {
    DWORD* bits = nullptr;
    int width = 0;
    int height = 0;
};

// A default PaintImage, with null bits and a 0 by 0 size, comes back when the DC's current bitmap
// is not a DIB section, because GetObjectW fills a whole DIBSECTION only for one.
PaintImage PaintImageOf(HDC dc) {
    DIBSECTION section = {};
    if (::GetObjectW(::GetCurrentObject(dc, OBJ_BITMAP), sizeof(section), &section) != sizeof(section)) {
        return {};
    }
    ::GdiFlush();
    return {static_cast<DWORD*>(section.dsBm.bmBits), section.dsBm.bmWidth, section.dsBm.bmHeight};
}

}  // namespace

ArgbBlock::ArgbBlock(Orvik::MObject* owner, unsigned id, CRect rect, DWORD argb)
    : MControl(owner, id, rect, 1, 1, 1), argb_(argb) {}

void ArgbBlock::DrawControl(HDC& dc, CRect) {
    const PaintImage image = PaintImageOf(dc);
    DWORD* bits = image.bits;
    const int width = image.width;
    const int height = image.height;
    const CRect rect = GetRect();
    for (int y = rect.top; y < rect.bottom && y < height; ++y) {
        for (int x = rect.left; x < rect.right && x < width; ++x) {
            // The image is stored bottom-up, so client row y is image row height-1-y; with a
            // height of 100, row 0 is stored at image row 99. Both loops also stop at the image's
            // width and height.
            bits[(height - 1 - y) * width + x] = argb_;
        }
    }
}

ImageSnapshot::ImageSnapshot(Orvik::MObject* owner, unsigned id, CRect rect) : MControl(owner, id, rect, 1, 1, 1) {}

void ImageSnapshot::DrawControl(HDC& dc, CRect) {
    const PaintImage image = PaintImageOf(dc);
    pixels_.clear();
    width_ = image.width;
    // With no DIB the bits are null and pixels_ stays empty, so Taken() reports false.
    for (int y = 0; image.bits != nullptr && y < image.height; ++y) {
        // The rows are read from the last stored row backwards so that pixels_ holds the top row
        // first; the size_t cast keeps the offset arithmetic out of int.
        const DWORD* row = image.bits + static_cast<size_t>(image.height - 1 - y) * image.width;
        pixels_.insert(pixels_.end(), row, row + image.width);
    }
}

GdiBlock::GdiBlock(Orvik::MObject* owner, unsigned id, CRect rect, COLORREF colour)
    : MControl(owner, id, rect, 1, 1, 1), colour_(colour) {}

void GdiBlock::DrawControl(HDC& dc, CRect) {
    const CRect rect = GetRect();
    // Same staleness rule as StripLabel: a fill happens only when the kept surface is out of date,
    // and renders counts those fills.
    if (!GetUpdate()) {
        UpdateMemDC(dc, rect.Width(), rect.Height());
        const RECT all{0, 0, rect.Width(), rect.Height()};
        const Orvik::UniqueHBrush brush(::CreateSolidBrush(colour_));
        ::FillRect(MemoryDC(), &all, brush.Get());
        ++renders;
    }
    ::BitBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), MemoryDC(), 0, 0, SRCCOPY);
}

// Records the call and the requested focus value, then leaves the actual change to MControl and
// returns its result.
int GdiBlock::SetControlFocus(int focus) {
    ++focusCalls;
    lastFocus = focus;
    return MControl::SetControlFocus(focus);
}

int GdiBlock::OnControlLButtonDown(unsigned, CPoint) {
    ++presses;
    return 1;
}

int GdiBlock::OnControlLButtonDblClk(unsigned, CPoint) {
    ++doubleClicks;
    return 1;
}

int GdiBlock::OnControlTimer() {
    ++ticks;
    return 0;
}

InputProbe::InputProbe(Orvik::MObject* owner, unsigned id, CRect rect) : GdiBlock(owner, id, rect, RGB(40, 90, 200)) {}

InputProbe::~InputProbe() {
    // The test owns this flag while the manager owns the probe, so a test can see the probe being
    // deleted without keeping a pointer to it.
    if (destroyed != nullptr) {
        *destroyed = true;
    }
}

int InputProbe::OnControlMouseMove(unsigned, CPoint point) {
    ++moves;
    lastMove = point;
    // Recomputed on every move, so a move to a point outside the probe clears hovered again.
    hovered = PtInRect(point) != 0;
    return 0;
}

int InputProbe::OnControlLButtonDown(unsigned flags, CPoint point) {
    // The base call bumps presses; pressed then marks that the press began on this probe, which a
    // later release needs.
    GdiBlock::OnControlLButtonDown(flags, point);
    pressed = true;
    SendMessageW(1, 0, 0);
    return 1;
}

int InputProbe::OnControlLButtonUp(unsigned, CPoint point) {
    ++releases;
    lastRelease = point;
    // A click needs a press on this probe followed by a release inside it. pressed is cleared in
    // every case, so a second release without a new press raises no event 2.
    const bool click = pressed && PtInRect(point);
    pressed = false;
    if (click) {
        SendMessageW(2, 0, 0);
    }
    return 1;
}

int InputProbe::OnControlRButtonDown(unsigned, CPoint) {
    ++rightPresses;
    return 1;
}

int InputProbe::OnControlScroll(int delta, unsigned flags, CPoint) {
    // Declining returns 0 and leaves scrolls untouched; the delta and flags are recorded only
    // while takesScroll is set.
    if (!takesScroll) {
        return 0;
    }
    scrolls.push_back({delta, flags});
    return 1;
}

int InputProbe::OnControlKeyDown(unsigned key, unsigned, unsigned code) {
    // Keys are declined with 0 and recorded nowhere unless takesKeys is set; key and code are
    // pushed in pairs, so keys and keyCodes always have the same length.
    if (!takesKeys) {
        return 0;
    }
    keys.push_back(key);
    keyCodes.push_back(code);
    return 1;
}

int InputProbe::OnControlTimer() {
    // ticks is incremented before onTick runs, so the callback already sees this tick in the
    // count.
    GdiBlock::OnControlTimer();
    if (onTick) {
        onTick();
    }
    return 0;
}
