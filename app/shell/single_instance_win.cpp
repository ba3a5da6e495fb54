/*
 * Detects the first running copy through a named mutex, and lets a later copy bring the first
 * copy's marked window forward.
 */
#include "shell/single_instance_win.h"

namespace Thermolyx {

SingleInstance::SingleInstance(const wchar_t* name) : mutex_(::CreateMutexW(nullptr, TRUE, name)) {
    // For an existing name, CreateMutexW still returns a handle but gives no ownership; a null
    // handle counts as first.
    first_ = !(mutex_ && ::GetLastError() == ERROR_ALREADY_EXISTS);
    if (!first_) {
        mutex_.Reset();  // the running copy keeps its own handle
    }
}

bool ShowRunningCopy(const wchar_t* propertyName) {
    // Walks the top-level windows in z-order, starting from the desktop's first child.
    for (HWND window = ::GetWindow(::GetDesktopWindow(), GW_CHILD); ::IsWindow(window);
         window = ::GetWindow(window, GW_HWNDNEXT)) {
        if (::GetPropW(window, propertyName) == nullptr) {
            continue;
        }
        ::SetForegroundWindow(window);
        ::ShowWindow(window, SW_SHOWNORMAL);
        ::UpdateWindow(window);
        ::BringWindowToTop(window);
        return true;
    }
    return false;
}

}  // namespace Thermolyx
