// Texts of the game's own that its logic shows.
#pragma once

#include <string_view>

namespace qx7k {

inline constexpr std::string_view kCreditsText =
    "QX7K - DIG FOR DIAMONDS, DODGE THE BOULDERS, LEAVE THROUGH THE EXIT.   "
    "MADE WITH CARE FOR EVERY CAVE DIGGER.   PRESS THE PICK KEY TO START.";

} // namespace qx7k
