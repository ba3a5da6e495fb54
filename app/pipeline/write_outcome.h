#pragma once

namespace Thermolyx {

// How one report went out: the displays in the list, and how many of them took it.
struct WriteOutcome {
    int listed = 0;
    int delivered = 0;

    // Displays were listed and none of them took it.
    bool NoneTookIt() const { return listed > 0 && delivered == 0; }
};

}  // namespace Thermolyx
