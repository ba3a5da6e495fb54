/*
 * Counts ticks in a row in which NoneTookIt holds and asks for a scan at every third.
 */
#include "pipeline/stale_display_watch.h"

namespace Thermolyx {

bool StaleDisplayWatch::NoteWrite(WriteOutcome outcome) {
    // Any tick where NoneTookIt is false resets the count.
    if (!outcome.NoneTookIt()) {
        failedTicks_ = 0;
        return false;
    }
    // Ticks one and two return false; the third returns true and sets the count back to zero.
    if (++failedTicks_ < kFailedTicksBeforeScan) {
        return false;
    }
    failedTicks_ = 0;
    return true;
}

}  // namespace Thermolyx
