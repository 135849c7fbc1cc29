/*
 * Tests the TGA reader. readTga works on bytes in memory and either fills a TTextureImage or
 * returns false with a TgaFailure text and caption. LoadTGA reads a file and shows any failure
 * through the asset host with the path appended. The cases cover raw and run-length pixel data,
 * channel order, origin flags, skipped header fields, the size limits and the message of each
 * refusing step.
 */
#include "game/assets/tga_reader.h"

#include "tests/support/pipe_in_place.h"
#include "tests/support/recording_asset_host.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qx7k {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the 18-byte header: id length, colour map type, image type, nine zero bytes of colour map
// and origin, width and height as little-endian 16-bit values at 12 to 15, bits per pixel and
// descriptor.
Bytes header(uint8_t type, int width, int height, uint8_t bpp, uint8_t descriptor = 0, uint8_t idLength = 0) {
    return {idLength,
            0,
            type,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            bpp,
            descriptor};
}

Bytes operator+(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct Read {
    bool ok;
    TTextureImage image;
    TgaFailure failure;
};

Read read(const Bytes& file) {
    // Value-initialised so that on success the failure text stays empty.
    Read r{};
    r.ok = readTga(file, r.image, r.failure);
    return r;
}

TEST(TgaReader, Uncompressed24BitSwapsBlueAndRed) {
    // Stored BGR bytes come out RGB: 1, 2, 3 becomes 3, 2, 1.
    const Read r = read(header(2, 2, 1, 24) + Bytes{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(r.ok) << r.failure.text;
    EXPECT_EQ(r.image.width, 2);
    EXPECT_EQ(r.image.height, 1);
    EXPECT_EQ(r.image.bpp, 24);
    EXPECT_EQ(r.image.format, kGlRgb);
    EXPECT_EQ(r.image.pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(TgaReader, Uncompressed32BitKeepsAlpha) {
    // Descriptor 8 states 8 alpha bits. Each BGRA pixel becomes RGBA with alpha in place, and rows
    // stay in stored order.
    const Read r = read(header(2, 1, 2, 32, 8) + Bytes{10, 20, 30, 40, 50, 60, 70, 0});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image.format, kGlRgba);
    EXPECT_EQ(r.image.pixels, (Bytes{30, 20, 10, 40, 70, 60, 50, 0}));
}

TEST(TgaReader, RunLengthPacketsExpandToExactlyTheImage) {
    // 5 x 1, 24 bits: a run of three, then a raw packet of two.
    const Read r = read(header(10, 5, 1, 24) + Bytes{0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    ASSERT_TRUE(r.ok) << r.failure.text;
    EXPECT_EQ(r.image.pixels, (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(TgaReader, RunLength32BitTakesAlphaFromTheValue) {
    // The run's 4-byte value includes alpha, so both pixels get 99.
    const Read r = read(header(10, 2, 1, 32) + Bytes{0x81, 1, 2, 3, 99});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image.pixels, (Bytes{3, 2, 1, 99, 3, 2, 1, 99}));
}

TEST(TgaReader, RunOrRawPacketCrossingTheEndFailsWithoutWriting) {
    // 3 pixels; the second packet would store a fourth. A run of 128 at the end
    // of a small image must not write past it (checked under ASan).
    for (const Bytes& data : {Bytes{0x81, 1, 2, 3, 0x81, 4, 5, 6},
                              Bytes{0x01, 1, 2, 3, 4, 5, 6, 0x01, 7, 8, 9, 1, 2, 3}, Bytes{0xff, 1, 2, 3}}) {
        // Run 2 + run 2, raw 2 + raw 2, and a single run of 128 (0xff) each pass the 3 pixels of
        // the image.
        const Read r = read(header(10, 3, 1, 24) + data);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure.text, "Too many pixels read");
        EXPECT_EQ(r.failure.caption, "ERROR");
        EXPECT_TRUE(r.image.pixels.empty());
    }
}

// A file the reader refuses, and the reason it gives (the message box's text
// and caption).
struct Failure {
    Bytes file;
    std::string text;
    std::string caption = "ERROR";
};

// One case of each step that refuses a file.
std::vector<Failure> everyReaderFailure() {
    // Cases in the order the reader checks. Fewer than 12 bytes cannot give the header. The type
    // is judged from those 12 bytes before the rest of the header is read, so a 12-byte type-1
    // file still reports its type. Zero sides and 16 bits give invalid information, and sides over
    // the limit are too large. Short raw data, a missing packet header, a short run value ("Could
    // not read from file") and a short raw packet each have their own message.
    return {
        {Bytes(11, 0), "Could not read file header"},
        {{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "TGA file be type 2 or type 10\r\nJest=1", "Invalid Image"},
        {{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0},
         "TGA file be type 2 or type 10\r\nJest=3",
         "Invalid Image"},
        {{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}, "Could not read info header"},
        {header(2, 0, 4, 24), "Invalid texture information"},
        {header(2, 4, 0, 24), "Invalid texture information"},
        {header(2, 1, 1, 16) + Bytes{0, 0}, "Invalid texture information"},
        {header(10, 16385, 1, 24) + Bytes{0xff, 1, 2, 3},
         "Texture too large: 16385 x 1 pixels; at most 16384 on a side and 16777216 in all are read"},
        {header(2, 2, 2, 24) + Bytes(11, 0), "Could not read image data"},
        {header(10, 2, 1, 24) + Bytes{0x80, 1, 2, 3}, "Could not read RLE header"},
        // Far too short for its size, yet it is the packet header that is missing.
        {header(10, 200, 1, 24) + Bytes{0xff, 1, 2, 3}, "Could not read RLE header"},
        {header(10, 1, 1, 32), "Could not read RLE header"},
        {header(10, 4, 1, 32) + Bytes{0x02, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 0x80, 1, 2},
         "Could not read from file"},
        {header(10, 4, 1, 24) + Bytes{0x03, 1, 2, 3, 4, 5}, "Could not read image data"},
        {header(10, 3, 1, 24) + Bytes{0x81, 1, 2, 3, 0x81, 4, 5, 6}, "Too many pixels read"},
    };
}

TEST(TgaReader, ShortAndInvalidFilesGiveTheMessageOfTheirStep) {
    for (const Failure& c : everyReaderFailure()) {
        const Read r = read(c.file);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.failure.text, c.text);
        EXPECT_EQ(r.failure.caption, c.caption);
    }
}

TEST(TgaReader, LoadNamesTheFileAfterEveryReasonOfTheReader) {
    const test::TempFolder folder;
    int n = 0;
    for (const Failure& c : everyReaderFailure()) {
        // A name of its own for each, so the one named is the one read.
        const std::string path = (folder.dir() / ("damaged" + std::to_string(++n) + ".tga")).string();
        test::writeFile(path, std::string(c.file.begin(), c.file.end()));
        test::RecordingAssetHost host;
        TTextureImage image;
        EXPECT_FALSE(LoadTGA(image, path, host)) << c.text;
        ASSERT_EQ(host.messages.size(), 1u) << c.text;
        // LoadTGA adds "\r\n" and the path to the reader's text and keeps its caption.
        EXPECT_EQ(host.messages[0].text, c.text + "\r\n" + path);
        EXPECT_EQ(host.messages[0].caption, c.caption);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(TgaReader, SidesAndAreasPastTheLimitsAreRefusedBeforeAllocating) {
    // Each side at most 16384 and the area at most 4096 x 4096, each just past its limit.
    const Read side = read(header(2, 16385, 1, 24) + Bytes(16385 * 3, 0));
    EXPECT_FALSE(side.ok);
    EXPECT_EQ(side.failure.text,
              "Texture too large: 16385 x 1 pixels; at most 16384 on a side and 16777216 in all are read");
    EXPECT_EQ(side.failure.caption, "ERROR");
    // Each pair passes a side limit or the area limit. 4097 × 4096 and 16384 × 1025 have no side
    // over 16384, yet each exceeds 16777216 pixels.
    for (const auto& [width, height] : {std::pair{65535, 65535}, std::pair{1, 16385}, std::pair{16384, 16384},
                                        std::pair{4097, 4096}, std::pair{16384, 1025}}) {
        // Runs of 128 cover even the largest of them in a few megabytes.
        const Read r = read(header(10, width, height, 32) + Bytes{0xff, 1, 2, 3, 4});
        EXPECT_FALSE(r.ok) << width << " x " << height;
        // rfind(..., 0) == 0 checks that the message starts with the size text.
        EXPECT_EQ(r.failure.text.rfind("Texture too large: " + std::to_string(width) + " x " +
                                           std::to_string(height) + " pixels",
                                       0),
                  0u)
            << r.failure.text;
    }
    Read r = read(header(2, 16384, 1, 24) + Bytes(16384 * 3, 0));
    EXPECT_TRUE(r.ok) << "the largest side itself";
    r = read(header(2, 1, 16384, 24) + Bytes(16384 * 3, 0));
    EXPECT_TRUE(r.ok) << "the largest side itself";
    Bytes runs = header(10, 16384, 1024, 24);
    // 16384 × 1024 = 16777216 pixels, exactly the area limit. That is 131072 runs of 128, each 4
    // bytes.
    for (int packet = 0; packet < 16384 * 1024 / 128; ++packet)
        runs.insert(runs.end(), {0xff, 1, 2, 3});
    r = read(runs);
    EXPECT_TRUE(r.ok) << "the largest area itself: " << r.failure.text;
    // Within the limits, a file far too short for its size is refused from its length.
    r = read(header(2, 4096, 4096, 32) + Bytes(64, 0));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure.text, "Could not read image data");
    r = read(header(10, 4096, 4096, 24) + Bytes{0xff, 1, 2, 3});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure.text, "Could not read RLE header");
}

TEST(TgaReader, IdFieldAndColourMapAreSkipped) {
    // An id field of 3 bytes follows the header.
    Bytes file = header(2, 1, 1, 24, 0, 3);
    file[1] = 1;               // a colour map of
    // The colour map length of 2 and entry size of 24 mean 6 map bytes to skip before the pixel 7,
    // 8, 9.
    file[5] = 2, file[7] = 24; // two 24-bit entries
    file = file + Bytes{'a', 'b', 'c'} + Bytes(6, 0xee) + Bytes{7, 8, 9};
    const Read r = read(file);
    ASSERT_TRUE(r.ok) << r.failure.text;
    EXPECT_EQ(r.image.pixels, (Bytes{9, 8, 7}));
}

TEST(TgaReader, TopLeftOriginIsTurnedSoTheFirstRowIsTheBottom) {
    // 1 x 3, stored top row first: rows A, B, C from the top.
    const Bytes data{1, 1, 1, 2, 2, 2, 3, 3, 3};
    const Read bottomUp = read(header(2, 1, 3, 24) + data);
    // Descriptor bit 0x20 marks rows stored top first; the reader reverses them so row 0 is the
    // bottom.
    const Read topDown = read(header(2, 1, 3, 24, 0x20) + data);
    ASSERT_TRUE(bottomUp.ok && topDown.ok);
    EXPECT_EQ(bottomUp.image.pixels, (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(topDown.image.pixels, (Bytes{3, 3, 3, 2, 2, 2, 1, 1, 1}));
    // Bit 0x10 marks pixels stored right to left, and they are mirrored within the row.
    const Read rightToLeft = read(header(2, 3, 1, 24, 0x10) + data);
    ASSERT_TRUE(rightToLeft.ok);
    EXPECT_EQ(rightToLeft.image.pixels, (Bytes{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

TEST(TgaReader, LoadShowsTheReasonThroughTheHost) {
    test::RecordingAssetHost host;
    TTextureImage image;
    EXPECT_FALSE(LoadTGA(image, "no/such/file.tga", host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not open texture file! no/such/file.tga");
    EXPECT_EQ(host.messages[0].caption, "ERROR");

    const test::TempFolder folder;
    const auto path = folder.dir() / "short.tga";
    {
        const Bytes file = header(2, 1, 1, 24) + Bytes{1, 2};
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // One pixel of 24 bits needs 3 bytes; 2 are given.
    EXPECT_FALSE(LoadTGA(image, path.string(), host));
    EXPECT_EQ(host.messages.back().text, "Could not read image data\r\n" + path.string());
    {
        const Bytes file = header(2, 1, 1, 24) + Bytes{1, 2, 3};
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    EXPECT_TRUE(LoadTGA(image, path.string(), host));
    EXPECT_EQ(image.pixels, (Bytes{3, 2, 1}));
    {
        const Bytes file = header(10, 8192, 8192, 32) + Bytes{0xff, 1, 2, 3, 4};
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // The image still holds a pixel from the successful load before, and the failure must leave it
    // empty.
    EXPECT_FALSE(LoadTGA(image, path.string(), host));
    EXPECT_EQ(
        host.messages.back().text,
        "Texture too large: 8192 x 8192 pixels; at most 16384 on a side and 16777216 in all are read\r\n" +
            path.string());
    EXPECT_TRUE(image.pixels.empty());
}

// A named pipe, a device or a folder in a texture's place is a file that
// cannot be opened: never waited on, never read.
TEST(TgaReader, WhatIsNoRegularFileCannotBeOpenedAndIsNeverWaitedOn) {
    const test::TempFolder folder;
    const test::PipeInPlace pipe(folder.dir() / "pipe.tga");
    // A link to the pipe and a link to a device must be refused like the pipe itself.
    std::filesystem::create_symlink(folder.dir() / "pipe.tga", folder.dir() / "pipe link.tga");
    std::filesystem::create_symlink("/dev/zero", folder.dir() / "device.tga");
    std::filesystem::create_directory(folder.dir() / "folder.tga");
    for (const char* name : {"pipe.tga", "pipe link.tga", "device.tga", "folder.tga"}) {
        test::RecordingAssetHost host;
        TTextureImage image;
        const std::string path = (folder.dir() / name).string();
        EXPECT_FALSE(LoadTGA(image, path, host)) << name;
        ASSERT_EQ(host.messages.size(), 1u) << name;
        EXPECT_EQ(host.messages[0].text, "Could not open texture file! " + path);
        EXPECT_EQ(host.messages[0].caption, "ERROR");
    }
    EXPECT_FALSE(pipe.blocked()) << "a load waited for a writer of the pipe";
}

TEST(TgaReader, LoadReadsThePictureWhateverFollowsIt) {
    // Bytes after the pixels (a footer, or anything) are never needed.
    test::RecordingAssetHost host;
    const test::TempFolder folder;
    const auto path = folder.dir() / "tail.tga";
    for (const Bytes& picture :
         {header(2, 2, 1, 24) + Bytes{1, 2, 3, 4, 5, 6}, header(10, 2, 1, 24) + Bytes{0x81, 1, 2, 3}}) {
        // 100000 trailing bytes follow both the raw and the run-length picture, and reading still
        // stops after the pixels.
        const Bytes file = picture + Bytes(100000, 0xab);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        TTextureImage image;
        ASSERT_TRUE(LoadTGA(image, path.string(), host)) << host.messages.back().text;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.pixels.size(), 6u);
        EXPECT_EQ(image.pixels[0], 3);
    }
}

} // namespace
} // namespace qx7k
