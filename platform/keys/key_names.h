// Display names of the keys by key code (dik_codes.h), shared by the configuration tool's key
// buttons and the game's key hints.
#pragma once

#include <string>

namespace qx7k {

// "Left Arrow", "Space", "Right Shift", ...; "Key <code>" for a code 1..255
// without a name of its own; empty outside 1..255.
std::string keyName(int code);

} // namespace qx7k
