/*
 * Bounds-checked little-endian reads over a borrowed view, and appending writes. Each read checks
 * remaining() first, so a failed read leaves both its output and the position unchanged, and
 * callers can stop at the first short field.
 */
#include "game/config/byte_stream.h"

namespace qx7k {

bool ByteReader::readU8(uint8_t& value) {
    if (remaining() < 1)
        return false;
    value = static_cast<uint8_t>(bytes_[position_++]);
    return true;
}

bool ByteReader::readI32(int32_t& value) {
    if (remaining() < 4)
        return false;
    uint32_t bits = 0;
    // Byte i lands at bits 8*i, least significant first: bytes 01 00 00 80 give 0x80000001, which
    // the cast turns negative.
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[position_ + i])) << (8 * i);
    position_ += 4;
    value = static_cast<int32_t>(bits);
    return true;
}

bool ByteReader::readBytes(std::size_t count, std::string& out) {
    if (remaining() < count)
        return false;
    out.assign(bytes_.substr(position_, count));
    position_ += count;
    return true;
}

bool ByteReader::skip(std::size_t count) {
    if (remaining() < count)
        return false;
    position_ += count;
    return true;
}

void ByteWriter::i32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
}

} // namespace qx7k
