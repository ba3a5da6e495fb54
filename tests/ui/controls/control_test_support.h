#pragma once

#include <windows.h>

#include <vector>

#include "canvas_win.h"
#include "core/mcontrol.h"
#include "core/mobject.h"
#include "core/rect.h"

// Stands where a dialog would: records the events and redraw reports its controls
// send it.
class RecordingOwner : public Orvik::MObject {
public:
    struct Report {
        Orvik::CRect rect;
        int redraw;
    };

    long OnBaseMessage(unsigned, unsigned event, unsigned, long) override {
        events.push_back(event);
        return 0;
    }
    long OnControlUpdate(Orvik::CRect rect, int redraw, Orvik::MControl*) override {
        reports.push_back({rect, redraw});
        return 0;
    }

    std::vector<unsigned> events;
    std::vector<Report> reports;
};

// Draws `control` into `canvas` as a paint would; `fresh` asks for a new rendering
// first, as a redraw report does.
inline void Paint(Orvik::MControl& control, Canvas& canvas, bool fresh = true) {
    if (fresh) {
        control.SetUpdate(0, 0);
    }
    HDC dc = canvas.DC();
    control.Draw(dc, Orvik::CRect{0, 0, canvas.Width(), canvas.Height()});
    canvas.Flush();
}

// Whether two colours agree in red, green and blue within `tolerance` (alpha
// ignored): anti-aliased text is exact only inside its strokes.
inline bool Near(DWORD a, DWORD b, int tolerance) {
    const auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(Red(a), Red(b)) && close(Green(a), Green(b)) && close(Blue(a), Blue(b));
}

// Pixels of `canvas` inside `area` whose colour is `rgb` (within `tolerance`).
inline int CountRgb(const Canvas& canvas, Orvik::CRect area, DWORD rgb, int tolerance = 0) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += Near(canvas.Pixel(x, y), rgb, tolerance) ? 1 : 0;
        }
    }
    return count;
}

// The smallest rectangle holding every pixel of colour `rgb` (within `tolerance`);
// empty when there is none.
inline Orvik::CRect BoundsOf(const Canvas& canvas, DWORD rgb, int tolerance = 0) {
    Orvik::CRect box{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (Near(canvas.Pixel(x, y), rgb, tolerance)) {
                box = Orvik::CRect{x < box.left ? x : box.left, y < box.top ? y : box.top,
                                   x + 1 > box.right ? x + 1 : box.right, y + 1 > box.bottom ? y + 1 : box.bottom};
            }
        }
    }
    return box.IsEmpty() ? Orvik::CRect{} : box;
}
