#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/mcontrol.h"
#include "gdiplus_session.h"
#include "test_controls_win.h"
#include "test_dialog_win.h"

namespace {

using Orvik::CRect;

constexpr CRect kDialogRect{150, 150, 450, 350};
constexpr unsigned kNever = 600000;

// Writes down the id of every window timer message the dialog receives.
class TimerDialog : public TestDialog {
public:
    void OnTimer(unsigned id) override { ids.push_back(id); }
    int Count(unsigned id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<unsigned> ids;
};

class ControlTimers : public GdiplusSuite {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Open(kDialogRect)); }
    Orvik::PaintManager& Manager() { return dialog.GetPaintManager(); }
    void Settle(int milliseconds) { dialog.Serve([] { return false; }, milliseconds); }

    TimerDialog dialog;
};

TEST_F(ControlTimers, FirstTimerIs17AndAStoppedTimerRestartsUnderItsId) {
    auto* probe = dialog.Add<InputProbe>(1, CRect{0, 0, 10, 10});
    ASSERT_EQ(Manager().SetTimer(probe, 5, 15), 1);
    ASSERT_TRUE(dialog.Serve([&] { return probe->ticks >= 3; }));
    // Running already: refused, interval unchanged.
    EXPECT_EQ(Manager().SetTimer(probe, 5, 1000), 0);

    EXPECT_EQ(Manager().KillTimer(probe, 5), 1);
    EXPECT_EQ(Manager().KillTimer(probe, 5), 0);
    Settle(30);
    const int ticksWhenStopped = probe->ticks;
    Settle(120);
    EXPECT_EQ(probe->ticks, ticksWhenStopped);

    ASSERT_EQ(Manager().SetTimer(probe, 5, 15), 1);
    ASSERT_TRUE(dialog.Serve([&] { return probe->ticks >= ticksWhenStopped + 3; }));
    EXPECT_EQ(dialog.Count(17), static_cast<int>(dialog.ids.size()));
    EXPECT_EQ(dialog.Count(17), probe->ticks);
}

// The dialog's own timer 200 arrives after a control timer holds that id: the
// control's timer moves, and each id ticks only its own owner.
TEST_F(ControlTimers, DialogTimerTakesItsIdFromAControlThatHadIt) {
    auto* idle = dialog.Add<InputProbe>(1, CRect{0, 0, 10, 10});
    auto* busy = dialog.Add<InputProbe>(2, CRect{10, 0, 20, 10});
    // 17 to 199 less the message panel's 66, 88 and 99: 180 ids.
    for (unsigned key = 0; key < 180; ++key) {
        ASSERT_EQ(Manager().SetTimer(idle, key, kNever), 1) << key;
    }
    ASSERT_EQ(Manager().SetTimer(busy, 0, 15), 1);
    ASSERT_TRUE(dialog.Serve([&] { return busy->ticks >= 3; }));
    EXPECT_EQ(dialog.Count(200), busy->ticks);

    const int ticksBefore = busy->ticks;
    dialog.ids.clear();
    ASSERT_NE(dialog.SetTimer(200, 20, nullptr), 0u);
    ASSERT_TRUE(dialog.Serve([&] { return busy->ticks >= ticksBefore + 5 && dialog.Count(200) >= 3; }));

    std::vector<unsigned> others;
    for (const unsigned id : dialog.ids) {
        if (id != 200 && std::find(others.begin(), others.end(), id) == others.end()) {
            others.push_back(id);
        }
    }
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(busy->ticks - ticksBefore, dialog.Count(others[0]));
    EXPECT_EQ(idle->ticks, 0);
}

TEST_F(ControlTimers, ControlDeletedFromItsOwnTickIsNeverTickedAgain) {
    bool destroyed = false;
    int ticks = 0;
    auto* doomed = dialog.Add<InputProbe>(1, CRect{0, 0, 10, 10});
    auto* survivor = dialog.Add<InputProbe>(2, CRect{10, 0, 20, 10});
    doomed->destroyed = &destroyed;
    doomed->onTick = [&] {
        ++ticks;
        Manager().RemoveControl(doomed);
    };
    ASSERT_EQ(Manager().SetTimer(doomed, 1, 10), 1);
    ASSERT_EQ(Manager().SetTimer(survivor, 1, 10), 1);

    ASSERT_TRUE(dialog.Serve([&] { return destroyed; }));
    const int survivorTicks = survivor->ticks;
    ASSERT_TRUE(dialog.Serve([&] { return survivor->ticks >= survivorTicks + 5; }));
    EXPECT_EQ(ticks, 1);
    // Its timer went with it: the id no longer reaches the dialog.
    const unsigned doomedId = 17;
    dialog.ids.clear();
    Settle(100);
    EXPECT_EQ(dialog.Count(doomedId), 0);
}

// Releasing the manager's data stops the window timers of its controls: of a control
// it deletes, and of one the test owns, whose record alone would keep it ticking.
TEST_F(ControlTimers, DestroyDataStopsControlTimers) {
    auto* filed = dialog.Add<InputProbe>(1, CRect{0, 0, 10, 10});
    InputProbe outside(&dialog, 2, CRect{10, 0, 20, 10});
    outside.SetManager(&Manager());
    ASSERT_EQ(Manager().SetTimer(filed, 1, 10), 1);
    ASSERT_EQ(Manager().SetTimer(&outside, 1, 10), 1);
    ASSERT_TRUE(dialog.Serve([&] { return outside.ticks >= 3 && dialog.Count(17) >= 3 && dialog.Count(18) >= 3; }));

    bool filedDeleted = false;
    filed->destroyed = &filedDeleted;
    Manager().DestroyData();
    EXPECT_TRUE(filedDeleted);
    const int outsideTicks = outside.ticks;
    dialog.ids.clear();
    Settle(150);
    EXPECT_EQ(outside.ticks, outsideTicks);
    EXPECT_EQ(dialog.Count(17), 0);
    EXPECT_EQ(dialog.Count(18), 0);
}

}  // namespace
