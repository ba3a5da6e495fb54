/*
 * Drives MButton from mouse events to the screen. The handlers move state_ through Enter, and
 * DrawStates copies the matching quarter of a surface that holds all four states. A state change
 * asks only for a new copy, through UpdateControl(0, 0), and the surface is rebuilt only when the
 * control reports itself stale. The owner learns of a press through event 1 and of a click through
 * event 2.
 */
#include "controls/mbutton.h"

#include "core/manager.h"
#include "render/mrender.h"

namespace Orvik {

namespace {

constexpr DWORD kDisabledTitle = 0xFF808080;

void SetSystemCursor(const wchar_t* cursor) { ::SetCursor(::LoadCursorW(nullptr, cursor)); }

}  // namespace

MButton::MButton(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(owner, id, rect, title, visible, enabled, 1) {
    // Horizontal 1 and vertical 4 are the centred values in MControlFont's alignment mapping,
    // though PaintFramesAndTitles centres titles regardless.
    KeepAlignment(1, 4);
}

// The icon is a GDI+ image: it goes while the paint manager deleting the button
// still holds GDI+.
MButton::~MButton() = default;

bool MButton::Inside(CPoint point) const {
    const CRect rect = GetRect();
    // The right and bottom edges are excluded: with left 10 and right 50, x 50 is outside.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

int MButton::Enter(int state) {
    // Returning 0 for an unchanged state lets OnControlLButtonUp skip both the redraw and the
    // click.
    if (state == state_) {
        return 0;
    }
    state_ = state;
    // The kept rendering holds every state: only the copy to the screen changes.
    UpdateControl(0, 0);
    return 1;
}

void MButton::SetControlEnabled(int enabled) {
    if (enabled == IsEnabled()) {
        return;
    }
    MControlFont::SetControlEnabled(enabled);
    // Re-enabling goes to kNormal even with the mouse over the button; hover comes back on the
    // next move.
    state_ = enabled ? kNormal : kDisabled;
    UpdateControl(0, 0);
}

int MButton::OnControlMouseMove(unsigned, CPoint point) {
    // Moves are ignored while pressed, so dragging out keeps the pressed look until the button is
    // released.
    if (!IsEnabled() || state_ == kPressed) {
        return 0;
    }
    const bool inside = Inside(point);
    SetSystemCursor(inside ? IDC_HAND : IDC_ARROW);
    return Enter(inside ? kHover : kNormal);
}

int MButton::OnControlLButtonDown(unsigned, CPoint point) {
    if (!IsEnabled() || !Inside(point)) {
        return 0;
    }
    SetSystemCursor(IDC_HAND);
    const int changed = Enter(kPressed);
    // Reported before the event: an owner may delete its controls when told.
    SendMessageW(kPressEvent, 0, 0);
    return changed;
}

int MButton::OnControlLButtonUp(unsigned, CPoint point) {
    if (!IsEnabled()) {
        return 0;
    }
    const bool inside = Inside(point);
    // A click needs both the press and the release inside; pressing inside and releasing outside
    // goes to kNormal with no event.
    const bool click = inside && state_ == kPressed;
    if (!Enter(inside ? kHover : kNormal)) {
        return 0;
    }
    if (click) {
        SendMessageW(kClickEvent, 0, 0);
    }
    return 1;
}

int MButton::SetIconImage(const wchar_t* file, int frames) {
    icon_.reset();
    iconFrameWidth_ = 0;
    iconHeight_ = 0;
    // A frame count below 1 would divide by zero: such a strip does not load.
    if (file == nullptr || frames < 1) {
        return 0;
    }
    icon_.reset(MRender::LoadImageFromFile(Manager::GetSkinPath() + file));
    if (!icon_) {
        return 0;
    }
    // Integer division: a 100-pixel strip of 3 frames gives 33-pixel frames.
    iconFrameWidth_ = static_cast<int>(icon_->GetWidth()) / frames;
    iconHeight_ = static_cast<int>(icon_->GetHeight());
    return 1;
}

void MButton::DrawControl(HDC& dc, CRect) {
    DrawStates(dc, [this](Gdiplus::Graphics& graphics, int width, int height) {
        PaintFramesAndTitles(graphics, width, height);
    });
}

void MButton::DrawStates(HDC& dc, const StatePainter& paint) {
    const CRect rect = GetRect();
    const int width = rect.Width();
    const int height = rect.Height();
    if (!GetUpdate()) {
        // Copying the background into each quarter lets the frames blend over whatever lies under
        // the button, whichever quarter is shown.
        UpdateMemDC(dc, 4 * width, height);
        for (int state = kNormal; state <= kDisabled; ++state) {
            ::BitBlt(MemoryDC(), state * width, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        }
        Gdiplus::Graphics graphics(MemoryDC());
        paint(graphics, width, height);
    }
    ::BitBlt(dc, rect.left, rect.top, width, height, MemoryDC(), state_ * width, 0, SRCCOPY);
}

void MButton::PaintFramesAndTitles(Gdiplus::Graphics& graphics, int width, int height) {
    const SIZE frame = GetImageSize();
    for (int state = kNormal; state <= kDisabled; ++state) {
        MRender::DrawImageFrame(&graphics, Image(), CRect{state * width, 0, (state + 1) * width, height},
                                state * frame.cx, 0, frame.cx, frame.cy, corner_);
    }
    if (GetTitle().empty()) {
        return;
    }
    ::SetBkMode(MemoryDC(), TRANSPARENT);
    TitleLook look = OwnLook(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    // Centred whatever the alignment fields hold.
    look.alignment = Gdiplus::StringAlignmentCenter;
    look.lineAlignment = Gdiplus::StringAlignmentCenter;
    const Gdiplus::Color enabledColour = look.colour;
    const bool wholeFrame = textRect_.IsEmpty();
    for (int state = kNormal; state <= kDisabled; ++state) {
        const int shift = state == kPressed ? 1 : 0;
        look.colour = state == kDisabled ? Gdiplus::Color(kDisabledTitle) : enabledColour;
        // With a text box of {10,5,50,25} and a width of 60, the pressed quarter uses
        // {130,5,170,25}, drawn from (131,6) at 40x20.
        const CRect box = wholeFrame ? CRect{state * width, 0, (state + 1) * width, height}
                                     : CRect{textRect_.left + state * width, textRect_.top,
                                             textRect_.right + state * width, textRect_.bottom};
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(box.left + shift),
                                    static_cast<Gdiplus::REAL>(box.top + shift),
                                    static_cast<Gdiplus::REAL>(box.Width()), static_cast<Gdiplus::REAL>(box.Height()));
        DrawTitle(graphics, layout, look);
    }
}

}  // namespace Orvik
