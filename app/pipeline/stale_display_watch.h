#pragma once

#include "pipeline/write_outcome.h"

namespace Thermolyx {

// Display handles can go stale without a removal notice (a hub that resets, a
// resume from sleep): every send then fails until the next scan. The watch counts
// ticks in a row in which displays were listed and none took the report, and asks
// for a scan at the third; then it counts afresh.
class StaleDisplayWatch {
public:
    static constexpr int kFailedTicksBeforeScan = 3;

    // One tick's write; true when a device scan is due.
    bool NoteWrite(WriteOutcome outcome);

private:
    int failedTicks_ = 0;
};

}  // namespace Thermolyx
