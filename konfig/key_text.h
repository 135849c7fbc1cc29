// Key captions and key assignment of the configuration tool.
#pragma once

#include "game/config/config_record.h"

#include <cstdint>
#include <string>

namespace qx7k {

inline constexpr const char* kNoKeyText = "<none>";

// "<none>" for a code of 0 or less, otherwise the key's display name.
std::string KeyText(int32_t code);

// Stores `code` for the action in the column (0 primary, 1 alternate).
void assignKey(KeyBindings& bindings, int action, int column, int32_t code);

} // namespace qx7k
