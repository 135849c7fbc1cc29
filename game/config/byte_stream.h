// Little-endian field reading and writing for the binary files of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx7k {

// Reads fields from a byte buffer; every read fails cleanly past the end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    bool readU8(uint8_t& value);
    bool readI32(int32_t& value);
    bool readBytes(std::size_t count, std::string& out);
    bool skip(std::size_t count);

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Appends fields to a byte buffer.
class ByteWriter {
public:
    void u8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void i32(int32_t value);
    void raw(std::string_view bytes) { bytes_.append(bytes); }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace qx7k
