// Locale-free number reading with the C library's "usual decimal rules", but
// without undefined overflow.
#pragma once

#include <cstdint>
#include <string_view>

namespace gallmond {

// Leading blanks, an optional sign, then decimal digits up to the first other
// character; nothing readable gives 0. Values beyond 32 bits saturate.
int32_t parseInt32(std::string_view text);

// The same rules into 64 bits (saturating).
int64_t parseInt64(std::string_view text);

} // namespace gallmond
