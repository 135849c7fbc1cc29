#include "tga_reader.h"

#include "asset_host.h"
#include "platform/files/regular_file.h"

#include <algorithm>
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

// The ID field's and the colour map's bytes between the header and the pixels.
std::size_t bytesBeforePixels(std::span<const uint8_t> header) {
    const std::size_t idLength = header[0];
    const std::size_t mapLength = header[1] != 0 ? le16(header, 5) : 0;
    return kHeaderSize + idLength + mapLength * ((static_cast<std::size_t>(header[7]) + 7) / 8);
}

// How many bytes of the file a decode can read at most: the pixels stored
// plainly, or at worst one packet of one pixel each; the header alone when it
// is refused anyway.
std::size_t usableFileBytes(std::span<const uint8_t> header) {
    if (header.size() < kHeaderSize || (header[2] != 2 && header[2] != 10) ||
        (header[16] != 24 && header[16] != 32))
        return header.size();
    const uint64_t pixels = static_cast<uint64_t>(le16(header, 12)) * le16(header, 14);
    if (pixels > static_cast<uint64_t>(kMaxTgaPixels))
        return header.size();
    const uint64_t b = header[16] / 8u;
    return bytesBeforePixels(header) + static_cast<std::size_t>(pixels * (header[2] == 2 ? b : b + 1));
}

// Walks the run-length packets until `pixels` are stored, handing each packet
// to `store` (first pixel index, count, its values, run or not); the failure's
// text, or nothing when the packets describe the image exactly.
template <typename Store>
const char* walkRunLengthPackets(std::span<const uint8_t> data, uint64_t pixels, std::size_t pixelBytes,
                                 Store&& store) {
    std::size_t at = 0;
    uint64_t stored = 0;
    while (stored < pixels) {
        if (at >= data.size())
            return "Could not read RLE header";
        const uint8_t h = data[at++];
        const bool run = h >= 128;
        const uint64_t count = run ? h - 127u : h + 1u;
        // Checked before anything is written, so no packet runs past the image.
        if (stored + count > pixels)
            return "Too many pixels read";
        const uint64_t valueBytes = run ? pixelBytes : count * pixelBytes;
        if (data.size() - at < valueBytes)
            return run ? "Could not read from file" : "Could not read image data";
        store(stored, count, data.data() + at, run);
        at += static_cast<std::size_t>(valueBytes);
        stored += count;
    }
    return nullptr;
}

} // namespace

std::string tgaTooLargeMessage(int width, int height) {
    return "Texture too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; at most " + std::to_string(kMaxTgaSide) + " on a side and " +
           std::to_string(kMaxTgaPixels) + " in all are read";
}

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
    const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (width > kMaxTgaSide || height > kMaxTgaSide || pixelCount > static_cast<uint64_t>(kMaxTgaPixels))
        return fail(failure, image, tgaTooLargeMessage(width, height));

    // The ID field and a colour map (allowed, though unused, in true-colour files)
    // lie between the header and the pixels.
    const std::span<const uint8_t> data = file.subspan(std::min(bytesBeforePixels(file), file.size()));

    const std::size_t b = bpp / 8u;
    const uint64_t imageBytes = pixelCount * b;
    // A file too short for its picture is refused before the picture's memory is taken.
    if (type == 2 && data.size() < imageBytes)
        return fail(failure, image, "Could not read image data");
    if (type == 10)
        if (const char* reason = walkRunLengthPackets(data, pixelCount, b, [](auto...) {}))
            return fail(failure, image, reason);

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
            storePixel(out + i * b, data.data() + i * b, static_cast<int>(b));
    } else {
        walkRunLengthPackets(
            data, pixelCount, b, [&](uint64_t first, uint64_t count, const uint8_t* values, bool run) {
                for (uint64_t i = 0; i < count; ++i)
                    storePixel(out + (first + i) * b, values + (run ? 0 : i * b), static_cast<int>(b));
            });
    }
    orient(image, descriptor);
    return true;
}

bool LoadTGA(TTextureImage& image, const std::string& path, AssetHost& host) {
    image = {};
    // Only a regular file is opened: a named pipe or a device in a texture's
    // place is a file that cannot be opened, and never waited on.
    FileRead found = FileRead::Unreadable;
    const FileDescriptor in = openRegularFile(path, found);
    if (!in.isOpen()) {
        host.showMessage("Could not open texture file! " + path, "ERROR");
        return false;
    }
    // The header tells how much of the file a decode can use: a file of
    // gigabytes is not read whole only to be refused.
    std::string bytes;
    const auto file = [&bytes] {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    bool read = readUpTo(in.get(), kHeaderSize, bytes);
    const std::size_t used = usableFileBytes(file());
    if (read && used > bytes.size())
        read = readUpTo(in.get(), used - bytes.size(), bytes);
    TgaFailure failure;
    if (!read)
        failure = {"Could not read file header", "ERROR"};
    else if (readTga(file(), image, failure))
        return true;
    // Seventeen textures load at the start: the box says which one failed.
    host.showMessage(failure.text + "\r\n" + path, failure.caption);
    return false;
}

} // namespace qx7k
