// Sound files whose headers claim what they do not hold.
#pragma once

#include <cstdint>
#include <string>

namespace qx7k::test {

// 42 bytes of FLAC: its stream-information block alone, claiming `frames`
// frames (0: a length it does not know) of 8 channels of 16 bits at 44100 Hz,
// and not one frame of sound. The sound library knows it by its content,
// whatever the file's name.
inline std::string flacHeaderOnly(uint64_t frames) {
    std::string bytes = "fLaC";
    bytes += std::string{'\x80', 0, 0, 34}; // the last block: stream information, 34 bytes
    bytes += std::string{0x10, 0, 0x10, 0}; // 4096 frames a block
    bytes += std::string(6, '\0');          // frame sizes not known
    const uint64_t packed = uint64_t{44100} << 44 | uint64_t{8 - 1} << 41 | uint64_t{16 - 1} << 36 | frames;
    for (int i = 7; i >= 0; --i)
        bytes += static_cast<char>(packed >> (8 * i) & 0xff);
    return bytes + std::string(16, '\0'); // no checksum
}

} // namespace qx7k::test
