// The configuration tool's list of screen modes.
#pragma once

#include "platform/display/display_modes.h"

#include <string>
#include <vector>

namespace qx7k {

using TDisplayMode = DisplayMode;

// Keeps the modes of at least 16 bits per pixel (duplicates too) and sorts
// them, largest first, by width, height, bits per pixel and refresh rate.
std::vector<TDisplayMode> sortDisplayModes(const std::vector<DisplayMode>& modes);

// "%4d x %4d     %2d bpp     %3d Hz".
std::string displayModeText(const TDisplayMode& mode);

// Index of the first mode equal in all four values, -1 when none is.
int findDisplayMode(const std::vector<TDisplayMode>& list, const TDisplayMode& mode);

} // namespace qx7k
