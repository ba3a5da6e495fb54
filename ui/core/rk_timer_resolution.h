#pragma once

#include <windows.h>

#include <mmsystem.h>

#include "core/orvik_api.h"

namespace Orvik {

// The two calls through which every RKTimer raises and ends the system timer
// resolution. Replaceable so that tests can count them, since the raised resolution
// cannot be read back everywhere; the program has no reason to replace them.
struct TimerResolutionCalls {
    MMRESULT(WINAPI* begin)(UINT period);
    MMRESULT(WINAPI* end)(UINT period);
};

// Puts `calls` in place and returns the ones they replace. Only while no multimedia
// timer runs: a timer ends its raise through the calls in place when it stops.
ORVIK_API TimerResolutionCalls ReplaceTimerResolutionCalls(TimerResolutionCalls calls);

}  // namespace Orvik
