#pragma once

#include <windows.h>

// A left click at a screen position as the desktop delivers it, through SendInput,
// so the system does the hit testing and the capture.
void ClickAt(POINT screen);
