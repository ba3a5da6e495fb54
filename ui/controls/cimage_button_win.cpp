/*
 * Renders CImageButton through MButton's four-state surface. Its painter stretches each strip
 * frame over its own quarter and puts the first frame of the icon on top.
 */
#include "controls/cimage_button.h"

namespace Orvik {

CImageButton::CImageButton(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(owner, id, rect, title, visible, enabled) {}

void CImageButton::DrawControl(HDC& dc, CRect) {
    DrawStates(dc, [this](Gdiplus::Graphics& graphics, int width, int height) {
        PaintFramesAndIcon(graphics, width, height);
    });
}

void CImageButton::PaintFramesAndIcon(Gdiplus::Graphics& graphics, int width, int height) {
    for (int state = kNormal; state <= kDisabled; ++state) {
        DrawStripFrame(graphics, state, CRect{state * width, 0, (state + 1) * width, height});
        if (Icon() != nullptr) {
            // Slightly right of and above the centre, where the strips leave room.
            const int x = state * width + (width - IconFrameWidth()) / 2 + 2;
            // For an 80x30 button with a 24x16 icon, state 0 places the icon at x 30, y 3; the
            // pressed quarter gets no extra shift.
            const int y = (height - IconHeight()) / 2 - 4;
            graphics.DrawImage(Icon(), Gdiplus::Rect(x, y, IconFrameWidth(), IconHeight()), 0, 0, IconFrameWidth(),
                               IconHeight(), Gdiplus::UnitPixel);
        }
    }
}

}  // namespace Orvik
