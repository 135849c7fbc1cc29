// A program's windows as the X server has them, found past Qt: by the process
// that made them and by title. Kept apart from Qt code: the X headers define
// macros that clash with Qt names.
#pragma once

#include <string>
#include <vector>

namespace qx7k::test {

// The viewable windows that process `pid` made (_NET_WM_PID), those titled
// `title` only unless it is empty; none without a display.
std::vector<unsigned long> xViewableWindows(long pid, const std::string& title = {});

// The window sits in another one that is not the root: a manager's frame.
bool xReparented(unsigned long window);

// Gives the window the keyboard focus, as a click on it would.
void xFocusWindow(unsigned long window);

// Asks the window to close (WM_DELETE_WINDOW), as its frame's close button does.
void xCloseWindow(unsigned long window);

// The colours (0xRRGGBB) of a rectangle of the window, row by row, as the
// server shows it; none without a display or past the window's edges.
std::vector<unsigned long> xWindowPixels(unsigned long window, int x, int y, int width, int height);

} // namespace qx7k::test
