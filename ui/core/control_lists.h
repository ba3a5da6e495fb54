#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/lock_order.h"

namespace Orvik {

class MControl;

// A dialog's controls in their two z-ordered lists (areas beneath, normal controls
// above), and the one way controls leave them. A removed control, top-level or
// child, leaves its list at once and is no longer walked; it is deleted when no walk
// is under way, so a walk never calls a deleted control. Walks (routing, ticks,
// paints) copy a list under its lock and call the controls after letting go.
class ControlLists {
public:
    using ControlList = std::vector<std::unique_ptr<MControl>>;

    struct Hooks {
        // At removal, on any thread: the control and its children stop ticking.
        std::function<void(MControl*)> leaveTicks;
        // Before deletion, on the window's thread: hover, focus, capture, window
        // timers and tooltip let go of the control and its children.
        std::function<void(MControl*)> forget;
        // True on the window's thread, or when there is no window to hand to.
        std::function<bool()> mayDelete;
        // Asks the window's thread to delete what waits (a posted message).
        std::function<void()> wakeWindowThread;
    };

    // Counts as a walk while it lives: no removed control is deleted meanwhile.
    class Walk {
    public:
        explicit Walk(ControlLists& lists);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        ControlLists& lists_;
    };

    explicit ControlLists(Hooks hooks);
    ~ControlLists();
    ControlLists(const ControlLists&) = delete;
    ControlLists& operator=(const ControlLists&) = delete;

    MControl* AddArea(std::unique_ptr<MControl> control);
    MControl* Add(std::unique_ptr<MControl> control);
    // The lists themselves, for the interface that hands them out.
    ControlList& Areas() { return areas_; }
    ControlList& Normal() { return controls_; }
    // The control with that id, normal controls and their children first.
    MControl* Find(unsigned id);

    // The controls still in a list, bottom first; call them inside a Walk.
    std::vector<MControl*> AreasNow();
    std::vector<MControl*> NormalNow();
    // Areas then normal controls, as they are drawn.
    std::vector<MControl*> AllNow();

    // Takes the normal control out of its list; false if it is in none.
    bool Remove(MControl* control);
    void ClearAreas();
    void ClearNormal();
    // A control taken out of a list elsewhere (a child out of its parent) goes the
    // same way as one removed here.
    void Retire(std::unique_ptr<MControl> control);
    // Deletes the removed controls now if no walk is under way and this thread may.
    void DeleteRetired();

private:
    static std::vector<MControl*> Copy(const ControlList& list, RankedMutex<std::recursive_mutex>& lock);
    void Clear(ControlList& list, RankedMutex<std::recursive_mutex>& lock);
    void EndWalk();
    // Deletes the removed controls here, or asks the window's thread to.
    void DeleteOrHandOver();

    Hooks hooks_;
    RankedMutex<std::recursive_mutex> areaLock_{LockRank::Area, "area list"};
    RankedMutex<std::recursive_mutex> controlLock_{LockRank::Control, "control list"};
    ControlList areas_;
    ControlList controls_;
    std::atomic<int> walks_{0};
    RankedMutex<std::mutex> retiredLock_{LockRank::Leaf, "removed controls"};
    ControlList retired_;
};

}  // namespace Orvik
