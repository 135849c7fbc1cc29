// The game's key codes: PC keyboard scan codes of set 1, an extended (E0)
// key's with 0x80 added; the key numbers of the game's key tables and of the
// configuration file. Only the codes that code refers to by name.
#pragma once

namespace qx7k::dik {

inline constexpr int kEscape = 1;
inline constexpr int kEquals = 13;
inline constexpr int kReturn = 28;
inline constexpr int kLeftControl = 29;
inline constexpr int kLeftShift = 42;
inline constexpr int kRightShift = 54;
inline constexpr int kMultiply = 55; // keypad *
inline constexpr int kLeftAlt = 56;
inline constexpr int kSpace = 57;
inline constexpr int kF1 = 59;
inline constexpr int kSubtract = 74; // keypad -
inline constexpr int kAdd = 78;      // keypad +
inline constexpr int kNumpadEnter = 156;
inline constexpr int kRightControl = 157;
inline constexpr int kRightAlt = 184;
inline constexpr int kPause = 197;
inline constexpr int kHome = 199;
inline constexpr int kUp = 200;
inline constexpr int kPageUp = 201;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kEnd = 207;
inline constexpr int kDown = 208;
inline constexpr int kPageDown = 209;
inline constexpr int kInsert = 210;
inline constexpr int kDelete = 211;

// Codes run 1..255; 0 is no key.
inline constexpr int kCodeCount = 256;

} // namespace qx7k::dik
