// The cost of one full layered repaint of a 400 x 250 window: background image,
// three text-bearing controls with strip images and titles, and the readings
// overlay, without the 15 ms pause that ends every paint, and what each of those
// layers adds to it. The floor is a plain BitBlt of a DIB of the same size onto a
// window of the same size, read back so that the copy has been done when the clock
// stops; the cost of handing that DIB to the layered window alone is printed beside
// it. Beside them:
// routing one mouse move over a dialog with 50 controls, and the repaint after a
// four-state button changes state by copying a quarter of its kept surface.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "canvas_win.h"
#include "controls/mbutton.h"
#include "core/gdi_handles.h"
#include "core/manager.h"
#include "desktop_input_win.h"
#include "image_fixtures_win.h"
#include "painted_window_win.h"
#include "skin_file_win.h"
#include "test_controls_win.h"
#include "test_dialog_win.h"

namespace {

constexpr int kRuns = 300;
// Runs left out before the clock starts: first touches of fresh memory and caches.
constexpr int kWarmUpRuns = 30;

struct Figures {
    double median;
    double p95;
};

Figures Measure(const std::function<void()>& once) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int run = 0; run < kWarmUpRuns; ++run) {
        once();
    }
    for (int run = 0; run < kRuns; ++run) {
        LARGE_INTEGER before;
        LARGE_INTEGER after;
        ::QueryPerformanceCounter(&before);
        once();
        ::QueryPerformanceCounter(&after);
        times.push_back(static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                        static_cast<double>(frequency.QuadPart));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 95 / 100]};
}

void Print(const char* what, Figures figures) {
    std::printf("%-48s median %7.3f ms   p95 %7.3f ms\n", what, figures.median, figures.p95);
}

// Routing cost: the pointer goes back and forth between the first and the last of
// 50 controls, so each move walks the whole list and changes the hover control.
void MeasureRouting() {
    TestDialog dialog;
    if (!dialog.Open(Orvik::CRect{100, 100, 500, 350})) {
        std::fprintf(stderr, "no dialog\n");
        return;
    }
    for (unsigned i = 0; i < 50; ++i) {
        const int x = static_cast<int>(i % 10) * 40;
        const int y = static_cast<int>(i / 10) * 50;
        dialog.Add<InputProbe>(i + 1, Orvik::CRect{x, y, x + 38, y + 48});
    }
    const HWND hwnd = dialog.GetSafeHwnd();
    // Mouse tracking, without which no control sees a move, needs the pointer over
    // the window.
    DesktopInput::MoveTo(dialog.Screen(200, 125));
    dialog.Serve([] { return false; }, 100);
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    if (dialog.GetPaintManager().GetHoverControl() != dialog.GetControl(1)) {
        std::fprintf(stderr, "moves do not reach the controls\n");
        return;
    }
    bool first = true;
    Print("mouse move routed over 50 controls", Measure([&] {
              ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, first ? MAKELPARAM(5, 5) : MAKELPARAM(365, 245));
              first = !first;
          }));
    Print("mouse move inside the hover control", Measure([&] {
              ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, first ? MAKELPARAM(5, 5) : MAKELPARAM(6, 6));
              first = !first;
          }));
    dialog.DestroyWindow();
}

}  // namespace

int main() {
    // A screen too small or too shallow for the two windows clips or converts what
    // is measured.
    const HDC screen = ::GetDC(nullptr);
    std::printf("screen %d x %d, %d bits a pixel\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                ::GetDeviceCaps(screen, BITSPIXEL));
    ::ReleaseDC(nullptr, screen);
    Orvik::Manager::InitGdiplus();
    Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
    SkinFile background(L"img_bench_background");
    SkinFile strip(L"img_bench_strip");
    SavePng(background.Path(), 400, 250, [](int x, int y) {
        return 0xFF000000u | static_cast<DWORD>(x * 255 / 400) << 16 | static_cast<DWORD>(y * 255 / 250);
    });
    SavePng(strip.Path(), 480, 40, [](int x, int) { return 0xFF203040u + static_cast<DWORD>(x / 120) * 0x202020u; });
    Orvik::Manager::SetCPUTemp(45.9f);
    Orvik::Manager::SetCPUPower(65.99f);
    {
        PaintedWindow window;
        if (!window.Open(Orvik::CRect{100, 100, 500, 350}, true)) {
            std::fprintf(stderr, "no window\n");
            return 1;
        }
        Orvik::PaintManager& manager = window.Manager();
        manager.LoadBKImage(background.Name());
        manager.EnableDrawInfo(1);
        std::vector<StripLabel*> labels;
        for (int i = 0; i < 3; ++i) {
            auto* label = window.Add<StripLabel>(static_cast<unsigned>(i + 1),
                                                 Orvik::CRect{20 + i * 125, 180, 140 + i * 125, 220}, L"Fan 1200");
            label->SetImage(strip.Name().c_str(), 4);
            label->SetFont(L"Arial", 16, Gdiplus::FontStyleBold);
            label->SetAlignment(1, 4);
            labels.push_back(label);
        }
        const HWND hwnd = window.GetSafeHwnd();
        manager.OnPaint();  // surfaces made once
        window.Pump(50);
        const auto fullRepaint = [&] {
            for (StripLabel* label : labels) {
                label->SetUpdate(0, 0);
            }
            ::InvalidateRect(hwnd, nullptr, FALSE);
            manager.PaintFrame();
        };

        // The same full repaint as the layers come in one by one, each line adding one.
        manager.EnableDrawInfo(0);
        manager.LoadBKImage(L"");  // names no file: no background image
        for (StripLabel* label : labels) {
            label->SetVisible(0, 0);
        }
        Print("layers: fresh DIB, plain frame and output", Measure(fullRepaint));
        manager.LoadBKImage(background.Name());
        Print("layers: + background image", Measure(fullRepaint));
        for (StripLabel* label : labels) {
            label->SetVisible(1, 0);
        }
        Print("layers: + three labels redrawn", Measure(fullRepaint));
        manager.EnableDrawInfo(1);
        Print("layers: + readings overlay", Measure(fullRepaint));

        Print("repaint from kept surfaces", Measure([&] {
                  ::InvalidateRect(hwnd, nullptr, FALSE);
                  manager.PaintFrame();
              }));
        Print("repaint with every control redrawn", Measure(fullRepaint));

        // Hover of one button: its quarter copy alone, and the layered repaint that
        // follows (the whole window, from the kept surfaces).
        auto* button = window.Add<Orvik::MButton>(9u, Orvik::CRect{150, 20, 250, 60}, L"OK", 1, 1);
        button->SetImage(strip.Name().c_str(), 4);
        manager.PaintFrame();
        const Canvas target(400, 250, 0xFF808080);
        HDC targetDC = target.DC();
        bool hovered = false;
        const auto toggleHover = [&] {
            hovered = !hovered;
            button->OnMouseMove(0, hovered ? Orvik::CPoint{200, 40} : Orvik::CPoint{10, 10});
        };
        Print("button state change: quarter copy alone", Measure([&] {
                  toggleHover();
                  button->Draw(targetDC, Orvik::CRect{0, 0, 400, 250});
                  ::GdiFlush();
              }));
        Print("button hover: layered repaint after it", Measure([&] {
                  toggleHover();
                  manager.PaintFrame();
              }));

        // The floor: a DIB of the same size copied onto a plain window of the same
        // size (a layered window takes no GDI drawing).
        PaintedWindow plain;
        plain.Open(Orvik::CRect{100, 400, 500, 650}, false);
        const HWND plainWindow = plain.GetSafeHwnd();
        const Orvik::UniqueWindowDC windowDC = Orvik::BorrowDC(plainWindow);
        const Canvas dib(400, 250, 0xFF808080);
        Print("floor: BitBlt of a 400 x 250 DIB", Measure([&] {
                  ::BitBlt(windowDC.Get().dc, 0, 0, 400, 250, dib.DC(), 0, 0, SRCCOPY);
                  // Batched GDI work is only done once something reads it back.
                  ::GdiFlush();
                  ::GetPixel(windowDC.Get().dc, 399, 249);
              }));

        // The output step alone: the same DIB handed to the layered window.
        Print("output alone: UpdateLayeredWindow of the DIB", Measure([&] {
                  SIZE size{400, 250};
                  POINT origin{0, 0};
                  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                  ::UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, dib.DC(), &origin, 0, &blend, ULW_ALPHA);
              }));
    }
    MeasureRouting();
    Orvik::Manager::UnInitGdiplus();
    return 0;
}
