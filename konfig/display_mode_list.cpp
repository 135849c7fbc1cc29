/*
 * Turns the system's display modes into a sorted list for a mode chooser, formats each mode as a
 * fixed-width line, and finds a mode's position in that list. Modes below 16 bits per pixel are
 * dropped.
 */
#include "konfig/display_mode_list.h"

#include <charconv>
#include <tuple>
#include <utility>

namespace qx7k {

namespace {

bool before(const TDisplayMode& left, const TDisplayMode& right) {
    // The comparison is greater-than, so the list runs from the largest width down; ties fall to
    // height, then bits per pixel, then refresh rate.
    return std::tie(left.width, left.height, left.bitsPerPixel, left.refreshRate) >
           std::tie(right.width, right.height, right.bitsPerPixel, right.refreshRate);
}

// A number right-aligned in at least `width` characters, without the C locale.
std::string padded(int32_t value, std::size_t width) {
    // Sixteen characters hold any 32-bit value including its sign, so to_chars cannot run out of
    // room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

std::vector<TDisplayMode> sortDisplayModes(const std::vector<DisplayMode>& modes) {
    std::vector<TDisplayMode> list;
    for (const DisplayMode& mode : modes) {
        if (mode.bitsPerPixel >= 16)
            list.push_back(mode);
    }
    // A bubble sort, so equal modes keep the order the system gave them.
    for (std::size_t pass = 0; pass + 1 < list.size(); ++pass) {
        // Each pass settles the smallest remaining mode at the end, and only strictly ordered
        // neighbours swap.
        for (std::size_t i = 0; i + 1 < list.size() - pass; ++i) {
            if (before(list[i + 1], list[i]))
                std::swap(list[i], list[i + 1]);
        }
    }
    return list;
}

std::string displayModeText(const TDisplayMode& mode) {
    // Fixed widths keep the columns aligned, for example "1024 x  768     32 bpp      60 Hz".
    return padded(mode.width, 4) + " x " + padded(mode.height, 4) + "     " + padded(mode.bitsPerPixel, 2) +
           " bpp     " + padded(mode.refreshRate, 3) + " Hz";
}

// Returns the first index whose mode equals the given one, or -1 when it is absent.
int findDisplayMode(const std::vector<TDisplayMode>& list, const TDisplayMode& mode) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == mode)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace qx7k
