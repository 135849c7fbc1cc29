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

// Writes text (LF becoming CR LF) to a temporary file in the target's folder and
// renames it over the target once every byte is on disk. Returns GALLMOND_OK,
// or GALLMOND_CANNOT_OPEN when any step fails, with the system's reason in
// errno; the old file then stays whole.
int writeTextFileSafely(const std::string& fileName, std::string_view text);

} // namespace gallmond
