// The length-prefixed string of the binary files: a signed 32-bit length, then
// that many bytes. An empty string is stored as the two bytes 01 02.
#pragma once

#include "game/config/byte_stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qx7k {

// No stored text is longer; a larger length comes from a damaged file.
inline constexpr int32_t kMaxStreamStringLength = 64 * 1024;

// Fails (and leaves `text` alone) on a negative length, one beyond the bytes
// left or beyond kMaxStreamStringLength, so a damaged prefix never allocates.
bool ReadStreamString(ByteReader& reader, std::string& text);

void WriteStreamString(ByteWriter& writer, std::string_view text);

} // namespace qx7k
