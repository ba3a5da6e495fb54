#pragma once

namespace Thermolyx {

// Reads the primary screen's size before anything has declared DPI awareness and
// declares the process aware when ScreenWantsDpiAwareness says so. True when it did.
bool DeclareDpiAwarenessForScreen();

// The same for a screen of the given size. Awareness cannot be taken back: once
// declared, later calls change nothing.
bool DeclareDpiAwarenessFor(int width, int height);

}  // namespace Thermolyx
