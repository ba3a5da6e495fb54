// The product's clocks have no test hook.
#include "linux/sleep_clocks.h"

namespace Thermolyx {

std::chrono::nanoseconds StagedSleep(const std::filesystem::path&) { return {}; }

}  // namespace Thermolyx
