#pragma once

namespace Orvik {
class MWindow;
}

namespace Thermolyx {

// Runs `window` modally with `showCommand` and returns once it is gone. A quit
// message ends the modal run with the window still there (a nested message box passes
// it on too); the window is then destroyed here, so that nothing it holds outlives
// the services the orderly exit shuts down after it. The quit stays queued.
void RunUntilClosed(Orvik::MWindow& window, int showCommand);

}  // namespace Thermolyx
