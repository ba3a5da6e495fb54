#pragma once

namespace Orvik {

// How the background image covers the client area.
enum enumBackMode { BackModeStretch = 0, BackModeFrame = 1 };
// Stored with a message; the panel looks the same at every level.
enum MsgLevel : int {};

}  // namespace Orvik
