#pragma once

namespace Thermolyx {

// How one report went out: the displays in the list, and how many of them took it.
struct WriteOutcome {
    int listed = 0;
    int delivered = 0;
};

}  // namespace Thermolyx
