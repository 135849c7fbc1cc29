// Text files in binary mode: lines end with CR LF on disk and with LF in memory.
#pragma once

#include <string>
#include <string_view>

namespace gallmond {

// Every LF becomes CR LF. A CR already in front of an LF is kept as it is, so
// converting twice changes nothing.
std::string toCrLf(std::string_view text);

// Every CR LF pair becomes LF; a lone CR stays.
std::string fromCrLf(std::string_view text);

} // namespace gallmond
