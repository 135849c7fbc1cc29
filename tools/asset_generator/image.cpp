/*
 * Turns an Image into TGA bytes in memory and writes files through a temporary file that is then
 * renamed. writeTga builds the whole file into one string before handing it to
 * writeFileAtomically, so a failed write leaves the temporary file removed.
 */
#include "image.h"

#include <cstdio>
#include <fstream>

namespace assetgen {

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    // Any existing file with the temporary name is truncated.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check catches errors in flushing the last bytes.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool writeTga(const std::string& path, const Image& image, bool withAlpha, bool runLength) {
    const int b = withAlpha ? 4 : 3;
    std::string out;
    out.reserve(18 + static_cast<std::size_t>(image.width) * image.height * b);
    auto put = [&](int v) { out.push_back(static_cast<char>(v & 0xff)); };
    put(0);                  // no ID field
    put(0);                  // no colour map
    // Type 10 is run-length true colour; type 2 is uncompressed true colour.
    put(runLength ? 10 : 2); // true colour
    for (int i = 0; i < 5; ++i)
        put(0);
    put(0), put(0), put(0), put(0); // origin
    // Width and height are stored as 16-bit little-endian values; only their low 16 bits are
    // written.
    put(image.width), put(image.width >> 8);
    put(image.height), put(image.height >> 8);
    put(b * 8);
    // Bit 5 is clear, which means a bottom-left origin, so rows are emitted from the last row up.
    put(withAlpha ? 8 : 0); // alpha bits; bottom-left origin

    auto pixel = [&](int x, int y, std::string& to) {
        const uint8_t* p = image.at(x, y);
        // Image holds RGBA, but TGA expects BGR(A).
        to.push_back(static_cast<char>(p[2]));
        to.push_back(static_cast<char>(p[1]));
        to.push_back(static_cast<char>(p[0]));
        if (withAlpha)
            to.push_back(static_cast<char>(p[3]));
    };
    auto same = [&](int x1, int x2, int y) {
        // Only the written bytes are compared, so in 24-bit output pixels that differ only in
        // alpha can share a run.
        return std::equal(image.at(x1, y), image.at(x1, y) + b, image.at(x2, y));
    };
    for (int y = image.height - 1; y >= 0; --y) {
        if (!runLength) {
            for (int x = 0; x < image.width; ++x)
                pixel(x, y, out);
            continue;
        }
        // Packets never cross a row.
        int x = 0;
        while (x < image.width) {
            int run = 1;
            // A run packet holds up to 128 equal pixels. For example, 5 equal pixels give header
            // 0x84 followed by one pixel.
            while (x + run < image.width && run < 128 && same(x, x + run, y))
                ++run;
            if (run >= 2) {
                put(0x80 | (run - 1));
                pixel(x, y, out);
                x += run;
                continue;
            }
            int raw = 1;
            // A raw packet stops just before two equal pixels, where a run can start. For example,
            // the row A B C C C gives a raw packet of 2 (header 0x01), then a run of 3 (header
            // 0x82).
            while (x + raw < image.width && raw < 128 &&
                   !(x + raw + 1 < image.width && same(x + raw, x + raw + 1, y)))
                ++raw;
            put(raw - 1);
            for (int i = 0; i < raw; ++i)
                pixel(x + i, y, out);
            x += raw;
        }
    }
    return writeFileAtomically(path, out);
}

} // namespace assetgen
