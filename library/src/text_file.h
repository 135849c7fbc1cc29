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

// Writes text (LF becoming CR LF) through the shared atomic writer
// (platform/files): a symbolic link stays a link, the file keeps its mode, and
// a failure leaves the old file whole and no temporary file. Returns
// GALLMOND_OK; GALLMOND_FILE_TOO_LARGE when memory ran out; or
// GALLMOND_CANNOT_OPEN when another step failed. After a failure errno holds
// the system's reason (ENOMEM for the memory).
int writeTextFileSafely(const std::string& fileName, std::string_view text) noexcept;

} // namespace gallmond
