/*
 * Reads and writes length-prefixed strings. The two-byte marker stands in for an empty text in
 * both directions, so an empty string is written with length 2 and reads back as empty.
 */
#include "game/config/stream_string.h"

namespace qx7k {

namespace {
constexpr std::string_view kEmptyMarker("\x01\x02", 2);
}

bool ReadStreamString(ByteReader& reader, std::string& text) {
    int32_t length = 0;
    if (!reader.readI32(length))
        return false;
    if (length < 0 || length > kMaxStreamStringLength ||
        static_cast<std::size_t>(length) > reader.remaining())
        return false;
    std::string bytes;
    if (!reader.readBytes(static_cast<std::size_t>(length), bytes))
        return false;
    // Two bytes equal to the marker come back as an empty string, mirroring WriteStreamString.
    text = bytes == kEmptyMarker ? std::string() : std::move(bytes);
    return true;
}

void WriteStreamString(ByteWriter& writer, std::string_view text) {
    const std::string_view stored = text.empty() ? kEmptyMarker : text;
    writer.i32(static_cast<int32_t>(stored.size()));
    writer.raw(stored);
}

} // namespace qx7k
