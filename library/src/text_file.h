// Text files in binary mode: lines end with CR LF on disk and with LF in memory.
#pragma once

#include <string>
#include <string_view>

namespace gallmond {

// Every LF becomes CR LF. A CR already in front of an LF is kept as it is, so
// converting twice changes nothing.
std::string toCrLf(std::string_view text);

// Every line end becomes LF: CR LF, and a lone CR as files from old Macs end
// their lines.
std::string lfLineEnds(std::string_view text);

// A text in UTF-16 with a byte-order mark becomes 8-bit text; true then, and
// for any other text (left as it is). False, with the reason in dotted tokens,
// for a UTF-16 character beyond ASCII: which 8-bit character it stands for is
// not sure, so such a text is not read.
bool decodeUtf16(std::string& bytes, std::string& refusal);

// Writes text (LF becoming CR LF) to a temporary file in the target's folder and
// renames it over the target once every byte is on disk. Returns GALLMOND_OK,
// or GALLMOND_CANNOT_OPEN when any step fails, with the system's reason in
// errno; the old file then stays whole.
int writeTextFileSafely(const std::string& fileName, std::string_view text);

} // namespace gallmond
