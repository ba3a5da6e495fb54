#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "core/mcontrol.h"
#include "core/paint_manager.h"
#include "desktop_dialog_suite_win.h"
#include "graveyard.h"
#include "test_controls_win.h"
#include "test_dialog_win.h"

namespace {

using Orvik::CPoint;
using Orvik::CRect;

constexpr CRect kParentRect{20, 20, 220, 160};
constexpr CRect kChildRect{40, 40, 100, 100};

// A child whose deletion is kept (see Graveyard) and whose destructor writes down
// the thread it ran on.
class GuardedChild : public InputProbe {
public:
    GuardedChild(Orvik::MObject* owner, unsigned id, CRect rect, DWORD& deletedOn)
        : InputProbe(owner, id, rect), deletedOn_(deletedOn) {}
    ~GuardedChild() override { deletedOn_ = ::GetCurrentThreadId(); }
    static void operator delete(void* control, std::size_t size) { Graveyard::Instance().Bury(control, size); }

    int OnControlTimer() override {
        ++ticks;
        UpdateControl(1, 0);
        if (onTick) {
            onTick();
        }
        return 1;
    }
    std::atomic<int> ticks{0};

private:
    DWORD& deletedOn_;
};

// A parent that hands its children's events to the test.
class Parent : public InputProbe {
public:
    using InputProbe::InputProbe;
    GuardedChild* Adopt(unsigned id, CRect rect, DWORD& deletedOn) {
        auto child = std::make_unique<GuardedChild>(this, id, rect, deletedOn);
        GuardedChild* raw = child.get();
        child->SetManager(GetManager());
        child->SetRunTimer(1);
        AddControl(std::move(child));
        return raw;
    }
    long OnBaseMessage(unsigned control, unsigned event, unsigned wParam, long lParam) override {
        if (onChildEvent) {
            onChildEvent(control, event);
        }
        return InputProbe::OnBaseMessage(control, event, wParam, lParam);
    }
    int OnControlTimer() override {
        ++tickCount;
        return InputProbe::OnControlTimer();
    }
    std::function<void(unsigned, unsigned)> onChildEvent;
    std::atomic<int> tickCount{0};
};

class ChildRemoval : public DesktopDialogSuite {
protected:
    void SetUp() override {
        DesktopDialogSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        parent = dialog.Add<Parent>(1, kParentRect);
        child = parent->Adopt(2, kChildRect, deletedOn);
    }
    bool Gone() { return Graveyard::Instance().Holds(child); }
    void ExpectNotNamed() {
        EXPECT_NE(static_cast<void*>(Manager().GetHoverControl()), static_cast<void*>(child));
        EXPECT_NE(static_cast<void*>(Manager().GetFocusControl()), static_cast<void*>(child));
    }
    // Clicks the child's former place: the parent takes the press itself now, and
    // nothing reaches the deleted child (a call into it would fault).
    void ExpectParentTakesTheClickAtTheChildsPlace() {
        const int before = parent->presses;
        DesktopInput::MoveTo(dialog.Screen(60, 60));
        DesktopInput::MoveTo(dialog.Screen(70, 70));
        DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
        DesktopInput::Button(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(dialog.Serve([&] { return parent->presses == before + 1; }));
        EXPECT_EQ(Manager().GetFocusControl(), parent);
        EXPECT_EQ(parent->GetControls()->size(), 0u);
    }

    Parent* parent = nullptr;
    GuardedChild* child = nullptr;
    DWORD deletedOn = 0;
};

// The child is hot, focused and ticking when its own tick removes it on the timer
// thread; it is deleted later, on the window's thread.
TEST_F(ChildRemoval, FromItsOwnTick) {
    DesktopInput::MoveTo(dialog.Screen(60, 60));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(dialog.Serve([&] { return child->presses == 1; }));
    ASSERT_EQ(Manager().GetFocusControl(), child);

    GuardedChild* const self = child;
    Parent* const owner = parent;
    std::atomic<int> removals{0};
    child->onTick = [self, owner, &removals] {
        ++removals;
        owner->RemoveControl(self);
    };
    Manager().AddMTimer(parent);
    Manager().SetMTimer(5);
    ASSERT_TRUE(dialog.Serve([&] { return Gone(); }, 10000));
    ExpectNotNamed();
    // More ticks of the parent come and go without the child.
    const int parentTicksBefore = parent->tickCount;
    ASSERT_TRUE(dialog.Serve([&] { return parent->tickCount > parentTicksBefore + 3; }, 10000));
    Manager().KillMTimer();
    EXPECT_EQ(removals, 1) << "the removed child ticked again";
    EXPECT_EQ(deletedOn, ::GetCurrentThreadId()) << "deleted off the window's thread";
    ASSERT_NO_FATAL_FAILURE(ExpectParentTakesTheClickAtTheChildsPlace());
    ExpectNotNamed();
}

// The child's press event reaches the parent, which removes the child while the
// child's own press handler is still on the stack.
TEST_F(ChildRemoval, FromItsParentsClickHandler) {
    parent->onChildEvent = [this](unsigned control, unsigned event) {
        if (control == 2 && event == 1) {
            parent->RemoveControl(child);
            // Not yet deleted: the routing that called it is still running.
            EXPECT_FALSE(Gone());
        }
    };
    DesktopInput::MoveTo(dialog.Screen(60, 60));
    DesktopInput::MoveTo(dialog.Screen(61, 61));
    DesktopInput::Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(dialog.Serve([&] { return Gone(); }));
    ExpectNotNamed();
    DesktopInput::Button(MOUSEEVENTF_LEFTUP);
    dialog.Serve([] { return false; }, 50);
    ExpectNotNamed();
    EXPECT_EQ(deletedOn, ::GetCurrentThreadId());
    parent->onChildEvent = nullptr;
    ASSERT_NO_FATAL_FAILURE(ExpectParentTakesTheClickAtTheChildsPlace());
}

// Removed on a thread of the program's own while nothing runs in the dialog: the
// window's thread is asked to delete it, without waiting for some later message.
TEST_F(ChildRemoval, FromAnotherThreadWhileTheDialogIsIdle) {
    std::thread other([this] { parent->RemoveControl(child); });
    other.join();
    EXPECT_EQ(parent->GetControls()->size(), 0u);
    ASSERT_TRUE(dialog.Serve([&] { return Gone(); }));
    EXPECT_EQ(deletedOn, ::GetCurrentThreadId());
    ExpectNotNamed();
}

}  // namespace
