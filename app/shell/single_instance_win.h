#pragma once

#include <windows.h>

#include "base/win/handles.h"

namespace Thermolyx {

// The claim of the first running copy: a mutex named after the product, created
// owned and held for the life of the process.
class SingleInstance {
public:
    explicit SingleInstance(const wchar_t* name);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy holds the name. A mutex that could not be made at all
    // counts as first: a copy that cannot tell carries on.
    bool IsFirstCopy() const { return first_; }

private:
    Base::UniqueHandle mutex_;
    bool first_ = true;
};

// The second copy's errand: finds the first top-level window carrying the property
// `propertyName` (set by the running copy's tray set-up), shows it in its normal
// state in front of the others, and tells whether one was found. Does not move it.
bool ShowRunningCopy(const wchar_t* propertyName);

}  // namespace Thermolyx
