#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/mdialog.h"

// A dialog for the tests: a visible top-most popup that writes down the control
// events reaching OnMessage and the handlers the dispatch calls.
class TestDialog : public Orvik::MDialog {
public:
    struct Event {
        unsigned control;
        unsigned event;
        bool operator==(const Event&) const = default;
    };

    ~TestDialog() override;

    // Creates the window at `rect` (screen coordinates), shows it and makes it the
    // foreground window.
    bool Open(Orvik::CRect rect);
    // Files a control of the test's own as a normal control of the dialog.
    template <typename Control, typename... Args>
    Control* Add(Args&&... args) {
        auto control = std::make_unique<Control>(this, std::forward<Args>(args)...);
        Control* raw = control.get();
        GetPaintManager().AddControl(std::move(control));
        raw->SetManager(&GetPaintManager());
        return raw;
    }
    // The screen position of client point (x, y).
    POINT Screen(int x, int y);
    // Serves the thread's messages as the modal loop does (the dialog sees each one
    // first) until `condition` holds or `milliseconds` pass.
    bool Serve(const std::function<bool()>& condition, int milliseconds = 3000);

    long OnMessage(unsigned controlId, unsigned event, unsigned wParam, long lParam) override;
    int OnLButtonDown(unsigned flags, Orvik::CPoint point) override;

    std::vector<Event> events;
    int lButtonDowns = 0;
    // Runs inside OnMessage, after the event is written down.
    std::function<void(const Event&)> onEvent;
};

// Serves the thread's messages until `condition` holds or `milliseconds` pass; with
// `translator` each message is offered to it first, as the modal loop does.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds, Orvik::MWindow* translator = nullptr);
// Serves the thread's messages for `milliseconds`.
void Pump(int milliseconds);
