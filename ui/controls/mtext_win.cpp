/*
 * Draws a label's title into the control's memory rendering and stores the mark fields. Each
 * setter records what it changes and asks for a redraw through UpdateControl. DrawControl rebuilds
 * the rendering only when GetUpdate is zero. It fills the background colour or copies what lies
 * beneath, then draws the title with one-line or multi-line flags. Either way it copies the
 * rendering to the window's DC.
 */
#include "controls/mtext.h"

namespace Orvik {

// The enabled argument is 0, so every label starts disabled; the title goes to the base.
MText::MText(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible)
    : MControlFont(owner, id, rect, title, visible, 0, 1) {}

void MText::EnableTextBack(int enable, Gdiplus::Color colour) {
    if (enable != textBack_) {
        textBack_ = enable;
        backColour_ = colour;
    }
    // A redraw is asked for even when the flag is unchanged.
    UpdateControl(1, 0);
}

void MText::SetMarkText(const wchar_t* text) { Mark(nullptr, text, nullptr, nullptr); }

void MText::SetMarkText(const wchar_t* text, Gdiplus::Color colour, int value) { Mark(nullptr, text, &colour, &value); }

void MText::SetTitleMarkText(const wchar_t* title, const wchar_t* text, int value) {
    Mark(title, text, nullptr, &value);
}

void MText::SetMarkText(const wchar_t* title, const wchar_t* text, Gdiplus::Color colour, int value) {
    Mark(title, text, &colour, &value);
}

// Each null pointer leaves its field alone, while a non-null text is always stored. Changes to any
// of the fields give a single redraw.
void MText::Mark(const wchar_t* title, const wchar_t* text, const Gdiplus::Color* colour, const int* value) {
    if (text == nullptr) {
        return;
    }
    // Compared before the assignment below; compared afterwards, the text would always look
    // unchanged.
    bool changed = markText_ != text;
    markText_ = text;
    if (title != nullptr && GetControlTitle() != title) {
        SetControlTitle(title);
        changed = true;
    }
    // Colours are compared by their packed ARGB value, alpha included.
    if (colour != nullptr && colour->GetValue() != markColour_.GetValue()) {
        markColour_ = *colour;
        changed = true;
    }
    if (value != nullptr && *value != markValue_) {
        markValue_ = *value;
        changed = true;
    }
    if (changed) {
        UpdateControl(1, 0);
    }
}

void MText::DrawControl(HDC& dc, CRect) {
    const CRect rect = GetRect();
    const int width = rect.Width();
    const int height = rect.Height();
    if (!GetUpdate()) {
        UpdateMemDC(dc, width, height);
        Gdiplus::Graphics graphics(MemoryDC());
        if (textBack_) {
            // Written as it is: nothing of an earlier rendering shows through.
            graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            const Gdiplus::SolidBrush back(backColour_);
            graphics.FillRectangle(&back, 0, 0, width, height);
            // Back to blending, so the title's smoothed edges mix with the fill.
            graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        } else {
            ::BitBlt(MemoryDC(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        }
        ::SetBkMode(MemoryDC(), TRANSPARENT);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        // Trailing spaces count in layout. One line never wraps and is cut at the edge; several
        // lines wrap and are not clipped to the layout box, only to the memory bitmap.
        const INT flags = Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
                          (multiLine_ ? Gdiplus::StringFormatFlagsNoClip : Gdiplus::StringFormatFlagsNoWrap);
        TitleLook look = OwnLook(flags);
        look.hint = Gdiplus::TextRenderingHintClearTypeGridFit;
        // Vertical centring applies only to multi-line labels.
        if (multiLine_ && centreLines_) {
            look.lineAlignment = Gdiplus::StringAlignmentCenter;
        }
        DrawTitle(graphics, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)),
                  look);
    }
    ::BitBlt(dc, rect.left, rect.top, width, height, MemoryDC(), 0, 0, SRCCOPY);
}

}  // namespace Orvik
