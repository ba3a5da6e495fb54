/*
 * Keeps a dialog's two control lists and puts off deleting removed controls while any walk is
 * counted. Walk raises walks_ and EndWalk lowers it. The walk that brings the count to zero
 * deletes what Retire filed, or asks the window's thread to through the hooks. Remove and the
 * Clear functions take controls out under their list's lock. Retire then marks each one removed,
 * takes it off the ticks and files it under retiredLock_. DeleteRetired runs forget before each
 * deletion and loops, since destructors may retire more.
 */
#include "core/control_lists.h"

#include <algorithm>

#include "core/mcontrol.h"

namespace Orvik {

ControlLists::Walk::Walk(ControlLists& lists) : lists_(lists) { ++lists_.walks_; }

ControlLists::Walk::~Walk() { lists_.EndWalk(); }

ControlLists::ControlLists(Hooks hooks) : hooks_(std::move(hooks)) {}

// The owner has stopped its ticks and left its window: nothing walks any more, and
// the hooks may already reach parts of the owner that are gone.
ControlLists::~ControlLists() {
    // With no hooks, Retire and DeleteRetired call none of them. An empty mayDelete lets the
    // clears below delete on this thread.
    hooks_ = {};
    ClearAreas();
    ClearNormal();
    // Deletes anything still filed.
    DeleteRetired();
}

MControl* ControlLists::AddArea(std::unique_ptr<MControl> control) {
    const std::lock_guard hold(areaLock_);
    areas_.push_back(std::move(control));
    return areas_.back().get();
}

MControl* ControlLists::Add(std::unique_ptr<MControl> control) {
    const std::lock_guard hold(controlLock_);
    controls_.push_back(std::move(control));
    return controls_.back().get();
}

MControl* ControlLists::Find(unsigned id) {
    // Counted as a walk, so the controls in the copies stay alive while they are searched.
    const Walk walk(*this);
    for (MControl* control : NormalNow()) {
        if (control->GetControlID() == id) {
            return control;
        }
        // GetControl searches the control's children, after its own id has been checked.
        if (MControl* found = control->GetControl(id)) {
            return found;
        }
    }
    for (MControl* control : AreasNow()) {
        if (control->GetControlID() == id) {
            return control;
        }
        if (MControl* found = control->GetControl(id)) {
            return found;
        }
    }
    return nullptr;
}

// Only raw pointers are copied. They stay valid while a walk is counted, as retired controls wait
// for it to end.
std::vector<MControl*> ControlLists::Copy(const ControlList& list, RankedMutex<std::recursive_mutex>& lock) {
    const std::lock_guard hold(lock);
    std::vector<MControl*> copy;
    copy.reserve(list.size());
    for (const auto& control : list) {
        copy.push_back(control.get());
    }
    return copy;
}

std::vector<MControl*> ControlLists::AreasNow() { return Copy(areas_, areaLock_); }
std::vector<MControl*> ControlLists::NormalNow() { return Copy(controls_, controlLock_); }

// The two lists are copied under separate locks, one after the other, so the result is not one
// snapshot of both.
std::vector<MControl*> ControlLists::AllNow() {
    std::vector<MControl*> all = AreasNow();
    const std::vector<MControl*> normal = NormalNow();
    all.insert(all.end(), normal.begin(), normal.end());
    return all;
}

// Only the normal list is searched; an area passed here gives false.
bool ControlLists::Remove(MControl* control) {
    std::unique_ptr<MControl> removed;
    {
        const std::lock_guard hold(controlLock_);
        const auto found = std::find_if(controls_.begin(), controls_.end(),
                                        [control](const auto& entry) { return entry.get() == control; });
        if (found == controls_.end()) {
            return false;
        }
        // Moved out under the lock and retired after it is released, so the hooks and any deletion
        // run without controlLock_.
        removed = std::move(*found);
        controls_.erase(found);
    }
    Retire(std::move(removed));
    return true;
}

void ControlLists::Clear(ControlList& list, RankedMutex<std::recursive_mutex>& lock) {
    ControlList removed;
    {
        const std::lock_guard hold(lock);
        // Empties the list in one step under the lock.
        removed.swap(list);
    }
    for (auto& control : removed) {
        Retire(std::move(control));
    }
}

void ControlLists::ClearAreas() { Clear(areas_, areaLock_); }
void ControlLists::ClearNormal() { Clear(controls_, controlLock_); }

void ControlLists::Retire(std::unique_ptr<MControl> control) {
    if (control == nullptr) {
        return;
    }
    // Walks that still hold a copy skip it through IsRemoved.
    control->MarkRemoved();
    if (hooks_.leaveTicks) {
        hooks_.leaveTicks(control.get());
    }
    {
        const std::lock_guard hold(retiredLock_);
        retired_.push_back(std::move(control));
    }
    // Counted after filing: a walk that began before the removal is still counted
    // here, and one that begins later cannot reach the control.
    if (walks_ == 0) {
        DeleteOrHandOver();
    }
}

void ControlLists::DeleteOrHandOver() {
    // With no mayDelete hook, deletion happens on the calling thread.
    if (hooks_.mayDelete && !hooks_.mayDelete()) {
        hooks_.wakeWindowThread();
        return;
    }
    DeleteRetired();
}

void ControlLists::EndWalk() {
    // Only the walk that brings the count to zero looks for waiting controls.
    if (--walks_ != 0) {
        return;
    }
    bool waiting = false;
    {
        const std::lock_guard hold(retiredLock_);
        waiting = !retired_.empty();
    }
    if (waiting) {
        DeleteOrHandOver();
    }
}

void ControlLists::DeleteRetired() {
    if (hooks_.mayDelete && !hooks_.mayDelete()) {
        return;
    }
    // Deleting counts as a walk: a destructor that removes further controls files
    // them, and the walk's end deletes them in turn.
    ++walks_;
    // Only the outermost deletion runs the loop. A nested call, or one made while any walk is
    // counted, leaves the controls filed for that walk's end.
    if (walks_ == 1) {
        for (;;) {
            ControlList ready;
            {
                const std::lock_guard hold(retiredLock_);
                ready.swap(retired_);
            }
            if (ready.empty()) {
                break;
            }
            for (auto& control : ready) {
                // Hover, focus, capture, timers and tooltip let go before the control is deleted.
                if (hooks_.forget) {
                    hooks_.forget(control.get());
                }
                control.reset();
            }
        }
    }
    EndWalk();
}

}  // namespace Orvik
