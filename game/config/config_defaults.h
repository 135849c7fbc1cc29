// The configuration tool's defaults, the names of the key actions and their
// default keys. The game has no defaults of its own and never uses these.
#pragma once

#include "game/config/config_record.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qx7k {

struct DefaultKeyPair {
    int32_t primary;
    int32_t alternate;
};

extern const std::array<std::string_view, kNamedActionCount> ActionNames;
extern const std::array<DefaultKeyPair, kNamedActionCount> kDefaultKeys;
extern const std::array<std::string_view, 2> ControlModeNames;

void SetKeyPair(KeyBindings& bindings, int action, int32_t primary, int32_t alternate);

// Sets actions 0..31 to their default keys; the other actions are not touched.
void setDefaultKeys(KeyBindings& bindings);

// Every value the configuration tool starts from before reading the file,
// the default keys included.
ConfigRecord defaultConfig();

} // namespace qx7k
