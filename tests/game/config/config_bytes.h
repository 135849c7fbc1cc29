// Bytes of configuration files for the tests: the golden default file and
// patches of its fields.
#pragma once

#include "game/config/byte_stream.h"
#include "game/config/config_file.h"
#include "tests/support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qx7k {

inline std::string golden() { return test::readFile(QX7K_CONFIG_GOLDEN); }

inline std::string le32(int32_t value) {
    ByteWriter writer;
    writer.i32(value);
    return writer.bytes();
}

// Overwrites bytes at an offset of a copy.
inline std::string patched(std::string bytes, std::size_t offset, const std::string& with) {
    bytes.replace(offset, with.size(), with);
    return bytes;
}

inline std::size_t keyOffset(int action, int column) { return kConfigKeysOffset + 8 * action + 4 * column; }

} // namespace qx7k
