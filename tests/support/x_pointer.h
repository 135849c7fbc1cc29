// A click of the mouse through the X server (XTest): it goes to whatever window
// the server shows on top at that point, as a user's click would. Kept apart
// from Qt code: the X headers define macros that clash with Qt names.
#pragma once

namespace qx7k::test {

// Left button down and up at (x, y) of the screen; false without a display or XTest.
bool xClickAt(int x, int y);
// Left button down (or up) at (x, y): a press held for as long as the caller waits.
bool xLeftButtonAt(int x, int y, bool down);
// The pointer to (x, y) of the screen, the buttons as they are.
bool xMovePointer(int x, int y);

} // namespace qx7k::test
