#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <string>

#include "controls/mcontrol_font.h"
#include "core/orvik_api.h"

namespace Orvik {

// A label: its title on one line (cut at the edge) or wrapped over several, over
// what lies beneath it or over a background colour of its own. Created disabled;
// it has no click behaviour.
class ORVIK_API MText : public MControlFont {
public:
    MText(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible);

    void DrawControl(HDC& dc, CRect clip) override;

    // Take effect at the next redraw.
    void EnableMultiLine(int enable) { multiLine_ = enable; }
    void EnableVCenter(int enable) { centreLines_ = enable; }
    // Kept for the interface: no shadow is drawn.
    void EnableShadow(int enable) { shadow_ = enable; }
    // The colour is taken only when the flag changes, so the first colour stays
    // while the background is on.
    void EnableTextBack(int enable, Gdiplus::Color colour);

    // The mark text and its colour and value are stored for labels that show them;
    // this one does not. A null text changes nothing.
    void SetMarkText(const wchar_t* text);
    void SetMarkText(const wchar_t* text, Gdiplus::Color colour, int value);
    void SetTitleMarkText(const wchar_t* title, const wchar_t* text, int value);
    void SetMarkText(const wchar_t* title, const wchar_t* text, Gdiplus::Color colour, int value);
    const std::wstring& GetMarkText() const { return markText_; }
    // Kept for the interface: a label of one box has no height beyond its own.
    int GetVirtualHeight() const { return 0; }

private:
    // Stores what differs and asks for a redraw if anything did.
    void Mark(const wchar_t* title, const wchar_t* text, const Gdiplus::Color* colour, const int* value);

    int shadow_ = 0;
    int textBack_ = 0;
    Gdiplus::Color backColour_{0xFF008000};
    Gdiplus::Color markColour_{0xFFED801B};
    std::wstring markText_;
    int markValue_ = 0;
    int multiLine_ = 0;
    int centreLines_ = 0;
};

}  // namespace Orvik
