#pragma once

#include <windows.h>

#include "controls/mbutton.h"
#include "core/orvik_api.h"

namespace Orvik {

// Where a hovered image button shows its title in a balloon.
enum AIRBLADDER_MODE : int { AirBladderOff = 0, AirBladderRight = 1, AirBladderLeft = 2 };

// A button drawn from its four-frame strip alone, each frame stretched over the
// button, with the first frame of an optional icon in the middle. No title is
// drawn. Behaves as MButton otherwise.
class ORVIK_API CImageButton : public MButton {
public:
    CImageButton(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible, int enabled);

    void DrawControl(HDC& dc, CRect clip) override;
    // Stored only: the paint manager has no balloon window, so the mode acts as off.
    void SetAlrBladderMode(AIRBLADDER_MODE mode) { balloonMode_ = mode; }

private:
    void PaintFramesAndIcon(Gdiplus::Graphics& graphics, int width, int height);

    AIRBLADDER_MODE balloonMode_ = AirBladderOff;
};

}  // namespace Orvik
