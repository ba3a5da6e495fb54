// Linked into a run-and-test build of the program in place of hidapi: the display
// emulator, set up from the environment before the program's entry function runs and
// taken down after it returns.
#include "emulated_display_link_win.h"

namespace {

const fake_display::EmulatedDisplayLink theLink(fake_display::LinkSettingsFromEnvironment());

}  // namespace
