#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <functional>
#include <memory>

#include "controls/mcontrol_font.h"
#include "core/orvik_api.h"

namespace Orvik {

// A push button drawn from a four-frame strip (normal, hover, pressed, disabled),
// each frame as a nine-grid, with its title centred on it. All four states are
// rendered once into a surface four buttons wide; a change of state only copies
// another quarter of it. Tells its owner of a press (event 1) and of a click
// (event 2: released inside after a press inside).
class ORVIK_API MButton : public MControlFont {
public:
    enum State : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    enum Event : unsigned { kPressEvent = 1, kClickEvent = 2 };

    MButton(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~MButton() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Disabling shows the fourth frame, enabling the first.
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(unsigned flags, CPoint point) override;
    int OnControlLButtonDown(unsigned flags, CPoint point) override;
    int OnControlLButtonUp(unsigned flags, CPoint point) override;

    // Corner size of each frame's nine-grid; takes effect at the next redraw.
    void SetFrameSize(int corner) { corner_ = corner; }
    // Where the title sits inside each frame; empty means the whole frame.
    void SetTextRect(CRect rect) { textRect_ = rect; }
    // The icon strip, loaded from the skin folder by this button (not cached).
    // 0 when it does not load; the button then has no icon.
    int SetIconImage(const wchar_t* file, int frames);
    int GetState() const { return state_; }

protected:
    // Draws the four states side by side into `graphics`, each `width` wide.
    using StatePainter = std::function<void(Gdiplus::Graphics& graphics, int width, int height)>;
    // The rendering of both buttons: when stale, the background under the button
    // in each quarter, then `paint`; always the current state's quarter to `dc`.
    void DrawStates(HDC& dc, const StatePainter& paint);
    Gdiplus::Image* Icon() const { return icon_.get(); }
    int IconFrameWidth() const { return iconFrameWidth_; }
    int IconHeight() const { return iconHeight_; }

private:
    // Nine-grid frames, then the titles (grey when disabled, pressed one pixel
    // right and down).
    void PaintFramesAndTitles(Gdiplus::Graphics& graphics, int width, int height);
    // Moves to `state`; when it changed, the owner is asked to show the other
    // quarter. 1 when it changed.
    int Enter(int state);
    bool Inside(CPoint point) const;

    int state_ = kNormal;
    int corner_ = 8;
    std::unique_ptr<Gdiplus::Image> icon_;
    int iconFrameWidth_ = 0;
    int iconHeight_ = 0;
    CRect textRect_;
};

}  // namespace Orvik
