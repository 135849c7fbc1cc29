#include "tga_reader.h"

#include "asset_host.h"

#include <fstream>
#include <iterator>
#include <new>

namespace qx7k {
namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr uint8_t kDescriptorRightToLeft = 0x10;
constexpr uint8_t kDescriptorTopToBottom = 0x20;

bool fail(TgaFailure& failure, TTextureImage& image, std::string text, std::string caption = "ERROR") {
    failure = {std::move(text), std::move(caption)};
    image = {};
    return false;
}

uint16_t le16(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// File pixel B, G, R(, A) to R, G, B(, A).
void storePixel(uint8_t* to, const uint8_t* from, int bytesPerPixel) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
    if (bytesPerPixel == 4)
        to[3] = from[3];
}

void orient(TTextureImage& image, uint8_t descriptor) {
    const std::size_t b = static_cast<std::size_t>(image.bytesPerPixel());
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    const std::size_t row = w * b;
    if (descriptor & kDescriptorTopToBottom)
        for (std::size_t y = 0; y < h / 2; ++y)
            std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             image.pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    if (descriptor & kDescriptorRightToLeft)
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w / 2; ++x)
                std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row + x * b),
                                 image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row + (x + 1) * b),
                                 image.pixels.begin() +
                                     static_cast<std::ptrdiff_t>(y * row + (w - 1 - x) * b));
}

} // namespace

bool readTga(std::span<const uint8_t> file, TTextureImage& image, TgaFailure& failure) {
    image = {};
    if (file.size() < 12)
        return fail(failure, image, "Could not read file header");
    const uint8_t type = file[2];
    if (type != 2 && type != 10)
        return fail(failure, image, "TGA file be type 2 or type 10\r\nJest=" + std::to_string(type),
                    "Invalid Image");
    if (file.size() < kHeaderSize)
        return fail(failure, image, "Could not read info header");

    const int width = le16(file, 12);
    const int height = le16(file, 14);
    const uint8_t bpp = file[16];
    const uint8_t descriptor = file[17];
    if (width == 0 || height == 0 || (bpp != 24 && bpp != 32))
        return fail(failure, image, "Invalid texture information");
    if (width > kMaxTgaSide || height > kMaxTgaSide)
        return fail(failure, image, kTgaTooLargeMessage);

    // The ID field and a colour map (allowed, though unused, in true-colour files)
    // lie between the header and the pixels.
    const std::size_t idLength = file[0];
    const std::size_t mapLength = file[1] != 0 ? le16(file, 5) : 0;
    const std::size_t mapBytes = mapLength * ((static_cast<std::size_t>(file[7]) + 7) / 8);
    const std::size_t dataStart = kHeaderSize + idLength + mapBytes;
    if (dataStart > file.size())
        return fail(failure, image, "Could not read image data");
    std::span<const uint8_t> data = file.subspan(dataStart);

    const int b = bpp / 8;
    const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t imageBytes = pixelCount * static_cast<uint64_t>(b);
    // Even all-run packets need one header and one value per 128 pixels.
    const uint64_t leastData =
        type == 2 ? imageBytes : (pixelCount + 127) / 128 * static_cast<uint64_t>(1 + b);
    if (data.size() < leastData)
        return fail(failure, image, "Could not read image data");

    image.bpp = bpp;
    image.width = width;
    image.height = height;
    image.format = bpp == 24 ? kGlRgb : kGlRgba;
    try {
        image.pixels.resize(static_cast<std::size_t>(imageBytes));
    } catch (const std::bad_alloc&) {
        return fail(failure, image, "Could not allocate memory for image");
    }
    uint8_t* out = image.pixels.data();

    if (type == 2) {
        for (uint64_t i = 0; i < pixelCount; ++i)
            storePixel(out + i * b, data.data() + i * b, b);
    } else {
        std::size_t at = 0;
        uint64_t stored = 0;
        while (stored < pixelCount) {
            if (at >= data.size())
                return fail(failure, image, "Could not read RLE header");
            const uint8_t h = data[at++];
            const bool run = h >= 128;
            const uint64_t count = run ? h - 127u : h + 1u;
            // Checked before anything is written, so no packet runs past the image.
            if (stored + count > pixelCount)
                return fail(failure, image, "Too many pixels read");
            if (run) {
                if (data.size() - at < static_cast<std::size_t>(b))
                    return fail(failure, image, "Could not read from file");
                for (uint64_t i = 0; i < count; ++i)
                    storePixel(out + (stored + i) * b, data.data() + at, b);
                at += static_cast<std::size_t>(b);
            } else {
                if (data.size() - at < count * static_cast<uint64_t>(b))
                    return fail(failure, image, "Could not read image data");
                for (uint64_t i = 0; i < count; ++i)
                    storePixel(out + (stored + i) * b, data.data() + at + i * b, b);
                at += static_cast<std::size_t>(count * b);
            }
            stored += count;
        }
    }
    orient(image, descriptor);
    return true;
}

bool LoadTGA(TTextureImage& image, const std::string& path, AssetHost& host) {
    image = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        host.showMessage("Could not open texture file! " + path, "ERROR");
        return false;
    }
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        host.showMessage("Could not read file header", "ERROR");
        return false;
    }
    TgaFailure failure;
    if (!readTga(file, image, failure)) {
        host.showMessage(failure.text, failure.caption);
        return false;
    }
    return true;
}

} // namespace qx7k
