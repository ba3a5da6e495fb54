#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "controls/mcontrol_font.h"

// Controls for tests and benchmarks, drawn the way the library's controls draw:
// into their kept surface when it is stale, then copied into the paint.

// A strip frame under the control's title.
class StripLabel : public Orvik::MControlFont {
public:
    StripLabel(Orvik::MObject* owner, unsigned id, Orvik::CRect rect, const wchar_t* title);
    void DrawControl(HDC& dc, Orvik::CRect clip) override;
    void ShowFrame(int frame) { frame_ = frame; }
    int Renders() const { return renders_; }

private:
    int frame_ = 0;
    int renders_ = 0;
};

// Writes one exact 0xAARRGGBB value over its rectangle of the paint's 32-bit image,
// as no GDI call can (GDI leaves alpha at 0).
class ArgbBlock : public Orvik::MControl {
public:
    ArgbBlock(Orvik::MObject* owner, unsigned id, Orvik::CRect rect, DWORD argb);
    void DrawControl(HDC& dc, Orvik::CRect clip) override;
    void SetArgb(DWORD argb) { argb_ = argb; }

private:
    DWORD argb_;
};

// Keeps a copy of the paint's whole 32-bit image as it is when the control draws
// (0xAARRGGBB, top row first); it draws nothing.
class ImageSnapshot : public Orvik::MControl {
public:
    ImageSnapshot(Orvik::MObject* owner, unsigned id, Orvik::CRect rect);
    void DrawControl(HDC& dc, Orvik::CRect clip) override;
    DWORD Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    bool Taken() const { return !pixels_.empty(); }

private:
    std::vector<DWORD> pixels_;
    int width_ = 0;
};

// Fills its rectangle through GDI with an RGB colour; records the calls it sees.
class GdiBlock : public Orvik::MControl {
public:
    GdiBlock(Orvik::MObject* owner, unsigned id, Orvik::CRect rect, COLORREF colour);
    void DrawControl(HDC& dc, Orvik::CRect clip) override;
    int SetControlFocus(int focus) override;
    int OnControlLButtonDown(unsigned flags, Orvik::CPoint point) override;
    int OnControlLButtonDblClk(unsigned flags, Orvik::CPoint point) override;
    void SetColour(COLORREF colour) { colour_ = colour; }
    int OnControlTimer() override;
    using MControl::AddAreaControl;
    using MControl::AddControl;
    using MControl::SetAccelerator;
    using MControl::SetDblClk;
    using MControl::SetFocused;

    int renders = 0;
    int presses = 0;
    int doubleClicks = 0;
    int focusCalls = 0;
    int lastFocus = -1;
    int ticks = 0;

private:
    COLORREF colour_;
};

// Takes input as a push button does and writes down what reaches it: reports event
// 1 when pressed and 2 when released inside after a press, takes wheel steps and
// keys when asked to, and runs `onTick` on each timer tick.
class InputProbe : public GdiBlock {
public:
    InputProbe(Orvik::MObject* owner, unsigned id, Orvik::CRect rect);
    ~InputProbe() override;
    int OnControlMouseMove(unsigned flags, Orvik::CPoint point) override;
    int OnControlLButtonDown(unsigned flags, Orvik::CPoint point) override;
    int OnControlLButtonUp(unsigned flags, Orvik::CPoint point) override;
    int OnControlRButtonDown(unsigned flags, Orvik::CPoint point) override;
    int OnControlScroll(int delta, unsigned flags, Orvik::CPoint point) override;
    int OnControlKeyDown(unsigned key, unsigned repeat, unsigned code) override;
    int OnControlTimer() override;
    using MControl::SetTooltip;

    struct Scroll {
        int delta;
        unsigned direction;
        bool operator==(const Scroll&) const = default;
    };

    bool hovered = false;
    bool pressed = false;
    int moves = 0;
    int releases = 0;
    int rightPresses = 0;
    Orvik::CPoint lastMove{};
    Orvik::CPoint lastRelease{};
    bool takesScroll = false;
    std::vector<Scroll> scrolls;
    bool takesKeys = false;
    std::vector<unsigned> keys;
    // The modifier code that came with each key.
    std::vector<unsigned> keyCodes;
    std::function<void()> onTick;
    // Set when the probe is deleted.
    bool* destroyed = nullptr;
};
