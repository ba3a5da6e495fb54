#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/paint_manager.h"
#include "desktop_dialog_suite_win.h"
#include "graveyard.h"
#include "test_controls_win.h"
#include "test_dialog_win.h"

namespace {

using Orvik::CPoint;
using Orvik::CRect;

constexpr int kRounds = 24;
// Bounds a round that a loaded machine slows down; only a hang comes near it.
constexpr auto kRoundDeadline = std::chrono::seconds(45);

// A control that repaints on every move, wheel step and tick, as an animated button
// does, and runs the test's action on its ticks and wheel steps.
class StressBox : public InputProbe {
public:
    StressBox(Orvik::MObject* owner, unsigned id, CRect rect) : InputProbe(owner, id, rect) { takesScroll = true; }
    static void operator delete(void* control, std::size_t size) { Graveyard::Instance().Bury(control, size); }

    int OnControlMouseMove(unsigned flags, CPoint point) override {
        InputProbe::OnControlMouseMove(flags, point);
        UpdateControl(1, 0);
        return 0;
    }
    int OnControlScroll(int delta, unsigned flags, CPoint point) override {
        InputProbe::OnControlScroll(delta, flags, point);
        UpdateControl(1, 0);
        if (onScroll) {
            std::function<void()> action = std::move(onScroll);
            action();
        }
        return 1;
    }
    int OnControlTimer() override {
        ++tickCount;
        UpdateControl(1, 0);
        if (onTimerAction.exchange(false)) {
            tickAction();
        }
        return 1;
    }

    StressBox* AddChild(unsigned id, CRect rect) {
        auto child = std::make_unique<StressBox>(this, id, rect);
        StressBox* raw = child.get();
        child->SetManager(GetManager());
        child->SetRunTimer(1);
        AddControl(std::move(child));
        return raw;
    }

    std::atomic<int> tickCount{0};
    // Set by the window's thread before the timer runs the action on its thread.
    std::function<void()> tickAction;
    std::atomic<bool> onTimerAction{false};
    std::function<void()> onScroll;
};

// Ends the process when a round does not finish in time: a deadlocked test thread
// could not report it itself.
class RoundWatchdog {
public:
    explicit RoundWatchdog(int rounds) : rounds_(rounds), thread_([this] { Watch(); }) {}
    ~RoundWatchdog() {
        {
            const std::lock_guard hold(lock_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Start(int round) {
        const std::lock_guard hold(lock_);
        round_ = round;
        deadline_ = std::chrono::steady_clock::now() + kRoundDeadline;
    }

private:
    void Watch() {
        std::unique_lock hold(lock_);
        while (!done_) {
            wake_.wait_for(hold, std::chrono::milliseconds(200));
            if (!done_ && round_ >= 0 && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr, "ThreadStress: round %d of %d did not finish within %lld s: hung\n", round_,
                             rounds_, static_cast<long long>(kRoundDeadline.count()));
                std::fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
        }
    }

    const int rounds_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    int round_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

class ThreadStress : public DesktopDialogSuite {
protected:
    // Six boxes in two rows, each with two ticking children, and an area beneath.
    std::vector<StressBox*> Fill(unsigned round) {
        std::vector<StressBox*> boxes;
        for (unsigned i = 0; i < 6; ++i) {
            const int left = 10 + static_cast<int>(i % 3) * 100;
            const int top = 10 + static_cast<int>(i / 3) * 90;
            auto* box = dialog.Add<StressBox>(round * 100 + i, CRect{left, top, left + 90, top + 80});
            box->AddChild(round * 100 + 10 + i, CRect{left + 5, top + 5, left + 40, top + 40});
            box->AddChild(round * 100 + 20 + i, CRect{left + 45, top + 40, left + 85, top + 75});
            Manager().AddMTimer(box);
            boxes.push_back(box);
        }
        auto area = std::make_unique<GdiBlock>(&dialog, round * 100 + 50, CRect{0, 0, 320, 200}, RGB(10, 10, 10));
        area->SetManager(&Manager());
        Manager().AddAreaControl(std::move(area));
        return boxes;
    }

    static StressBox* FirstChild(StressBox* box) {
        return box->GetControls()->empty() ? nullptr : static_cast<StressBox*>(box->GetControls()->front().get());
    }

    // What the ticks do this round, decided before the timer may run any of it.
    void ArmTicks(unsigned round, const std::vector<StressBox*>& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            StressBox* box = boxes[i];
            StressBox* child = FirstChild(box);
            StressBox* sibling = boxes[(i + 1) % boxes.size()];
            switch ((round + i) % 4) {
            case 0:
                // A child removes itself from its parent in its own tick.
                child->tickAction = [box, child] { box->RemoveControl(child); };
                child->onTimerAction = true;
                break;
            case 1:
                box->tickAction = [this, sibling] { Manager().RemoveControl(sibling); };
                box->onTimerAction = true;
                break;
            case 2:
                box->tickAction = [this, round] {
                    if (round % 3 == 0) {
                        Manager().ClearAreaControls();
                    } else {
                        Manager().ClearTimers();
                    }
                };
                box->onTimerAction = true;
                break;
            default:
                break;
            }
        }
    }

    void ExpectNoDeletedControlRouted() {
        EXPECT_FALSE(Graveyard::Instance().Holds(Manager().GetHoverControl())) << "hover names a deleted control";
        EXPECT_FALSE(Graveyard::Instance().Holds(Manager().GetFocusControl())) << "focus names a deleted control";
    }
};

// Input on the window's thread and ticks on the timer thread run over the same
// controls at once; handlers on both remove controls, clear lists and restart the
// timer. A deadlock ends the process by the round's deadline, naming the round.
TEST_F(ThreadStress, InputAndTicksTogetherWhileHandlersRemoveControls) {
    RoundWatchdog watchdog(kRounds);
    int presses = 0;
    int ticksSeen = 0;
    const size_t buriedBefore = Graveyard::Instance().Count();
    for (unsigned round = 0; round < kRounds; ++round) {
        watchdog.Start(static_cast<int>(round));
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<StressBox*> boxes = Fill(round);
        dialog.onEvent = [&, round](const TestDialog::Event& event) {
            if (event.event != 1) {
                return;
            }
            ++presses;
            ExpectNoDeletedControlRouted();
            switch (round % 4) {
            case 0:
                Manager().RemoveControl(Manager().GetControl(event.control));
                break;
            case 1:
                Manager().ClearControls();
                break;
            case 2:
                // Waits for a tick under way while the press routing runs.
                Manager().KillMTimer();
                Manager().SetMTimer(3);
                break;
            default:
                Manager().ClearAllControls();
                break;
            }
        };
        boxes[4]->onScroll = [this, box = boxes[5]] { Manager().RemoveControl(box); };
        ArmTicks(round, boxes);
        Manager().SetMTimer(3);

        for (int pass = 0; pass < 3; ++pass) {
            for (int x = 20; x < 310; x += 45) {
                DesktopInput::MoveTo(dialog.Screen(x, 30 + 90 * (pass % 2)));
            }
            dialog.Serve([] { return false; }, 10);
        }
        DesktopInput::MoveTo(dialog.Screen(160, 140));
        DesktopInput::Wheel(-WHEEL_DELTA * 2);
        DesktopInput::Button(MOUSEEVENTF_RIGHTDOWN);
        DesktopInput::Button(MOUSEEVENTF_RIGHTUP);
        // Beside both children, so the box itself takes the press.
        DesktopInput::MoveTo(dialog.Screen(90 + 100 * static_cast<int>(round % 3), 30));
        DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
        DesktopInput::Button(MOUSEEVENTF_LEFTUP);
        DesktopInput::MoveTo(dialog.Screen(60, 140));
        dialog.Serve([] { return false; }, 150);
        ExpectNoDeletedControlRouted();

        Manager().KillMTimer();
        for (StressBox* box : boxes) {
            if (!Graveyard::Instance().Holds(box)) {
                ticksSeen += box->tickCount;
            }
        }
        dialog.onEvent = nullptr;
        Manager().ClearAllControls();
        // The window still answers: nothing on its thread is stuck.
        EXPECT_EQ(::SendMessageTimeoutW(dialog.GetSafeHwnd(), WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr) != 0, true);
    }
    EXPECT_GT(presses, 0) << "no press reached a control";
    EXPECT_GT(ticksSeen, 0) << "no control ticked";
    EXPECT_GT(Graveyard::Instance().Count(), buriedBefore) << "no control was deleted";
}

// A press handler destroys the window while ticks repaint its controls: the
// destruction waits for a tick under way, which must not wait for the window's thread.
TEST_F(ThreadStress, PressHandlerDestroysTheWindowWhileTicksRun) {
    RoundWatchdog watchdog(1);
    watchdog.Start(0);
    std::vector<StressBox*> boxes = Fill(0);
    const HWND window = dialog.GetSafeHwnd();
    dialog.onEvent = [this](const TestDialog::Event& event) {
        if (event.event == 1) {
            dialog.DestroyWindow();
        }
    };
    Manager().SetMTimer(3);
    ASSERT_TRUE(dialog.Serve([&] { return boxes[0]->tickCount > 5; }, 10000));
    DesktopInput::MoveTo(dialog.Screen(90, 30));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(dialog.Serve([&] { return !::IsWindow(window); }));
    EXPECT_TRUE(Manager().GetControls()->empty());
    EXPECT_EQ(Manager().GetHoverControl(), nullptr);
}

}  // namespace
