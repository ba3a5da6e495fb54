#pragma once

#include <windows.h>

#include <initializer_list>

// Input as the desktop delivers it: through SendInput, so the system does the hit
// testing, capture and mouse tracking.
namespace DesktopInput {

// Moves the pointer to screen position (x, y).
void MoveTo(POINT screen);
// MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTUP, ...
void Button(DWORD flag);
void Click(POINT screen);
// As a hand clicks: the pointer travels onto the spot (so the window under it sees a
// move even when the pointer was already there), arrives, then the press and release.
void ArriveAndClick(POINT screen);
void Wheel(int delta);
// Presses the keys in order, then lets go of them in reverse.
void Chord(std::initializer_list<WORD> keys);

}  // namespace DesktopInput
