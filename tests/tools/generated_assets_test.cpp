// Checks the files the asset generator writes into Data/ against what the game
// needs from them.
#include "game/assets/model_table.h"
#include "game/assets/obj_model.h"
#include "game/assets/texture_table.h"
#include "game/assets/tga_reader.h"
#include "game/common/font_glyphs.h"
#include "game/sound/game_sound.h"
#include "platform/sound/pcm_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace qx7k {
namespace {

// Data directory fixed at build time; every file below is read relative to it.
const std::string kData = QX7K_DATA_DIR;

// The whole file as bytes, both for readTga and for checking header bytes by offset.
std::vector<uint8_t> bytesOf(const std::string& file) {
    const std::string bytes = test::readFile(kData + "/" + file);
    return {bytes.begin(), bytes.end()};
}

// A read failure is a non-fatal EXPECT, so the test reports it and carries on with the image as
// readTga left it.
TTextureImage texture(const std::string& file) {
    TTextureImage image;
    TgaFailure failure;
    EXPECT_TRUE(readTga(bytesOf(file), image, failure)) << file << ": " << failure.text;
    return image;
}

// Pixel (x, y) counted from the top left, as the sheets are described.
const uint8_t* at(const TTextureImage& image, int x, int y) {
    // Rows are stored bottom first, so row y from the top is stored row height - 1 - y. In a
    // 128-wide, 128-high image with 4 bytes per pixel, y = 0 is stored row 127, and pixel (5, 0)
    // starts at byte (127 * 128 + 5) * 4 = 65044.
    return image.pixels.data() +
           (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * image.bytesPerPixel();
}

// Matches the first three bytes exactly against every reference colour; a fourth byte, where there
// is one, is ignored.
bool isReference(const uint8_t* pixel) {
    for (const Rgb& r : kReferenceColours)
        if (pixel[0] == r.r && pixel[1] == r.g && pixel[2] == r.b)
            return true;
    return false;
}

// Expected width, height and bits per pixel of one texture file.
struct TextureExpectation {
    std::string file;
    int width, height, bpp;
};

// Kept in the order of kTextureSlotFiles, because the first test compares the two index by index.
const TextureExpectation kTextures[] = {
    {"font.tga", 256, 512, 32},    {"obrazki.tga", 256, 512, 32}, {"mur.tga", 128, 128, 24},
    {"kamien.tga", 128, 128, 24},  {"diament.tga", 128, 128, 24}, {"ziemia.tga", 128, 128, 24},
    {"ramka.tga", 128, 128, 24},   {"lawa.tga", 128, 128, 24},    {"kwadrat.tga", 128, 128, 24},
    {"font1.tga", 256, 512, 32},   {"wybuch.tga", 128, 128, 32},  {"tobrin.tga", 128, 128, 24},
    {"mgla.tga", 128, 128, 32},    {"blysk.tga", 64, 64, 32},     {"ramka-winieta.tga", 128, 128, 24},
    {"swiatlo.tga", 128, 128, 32}, {"tlo.tga", 512, 512, 24},
};

TEST(GeneratedTextures, EverySlotFileHasItsSizeAndFormat) {
    ASSERT_EQ(std::size(kTextures), kTextureSlotFiles.size());
    for (std::size_t i = 0; i < kTextureSlotFiles.size(); ++i) {
        const TextureExpectation& want = kTextures[i];
        EXPECT_EQ(want.file, kTextureSlotFiles[i].file);
        const std::vector<uint8_t> raw = bytesOf(want.file);
        ASSERT_GE(raw.size(), 18u) << want.file;
        // Byte 0 is the TGA ID length and byte 1 the colour-map type; bits 4 and 5 of byte 17 give
        // the origin, and both must be zero for the bottom-left origin that at() assumes.
        EXPECT_EQ(raw[0], 0) << want.file << ": no ID field";
        EXPECT_EQ(raw[1], 0) << want.file << ": no colour map";
        EXPECT_EQ(raw[17] & 0x30, 0) << want.file << ": bottom-left origin";
        const TTextureImage t = texture(want.file);
        EXPECT_EQ(t.width, want.width) << want.file;
        EXPECT_EQ(t.height, want.height) << want.file;
        EXPECT_EQ(t.bpp, want.bpp) << want.file;
        EXPECT_EQ(NextPowerOfTwo(t.width), t.width) << want.file;
        EXPECT_EQ(NextPowerOfTwo(t.height), t.height) << want.file;
        // Each row must fill a multiple of 4 bytes: 128 pixels of 24 bits make 384.
        EXPECT_EQ(t.width * t.bytesPerPixel() % 4, 0) << want.file;
    }
}

// Sheets are cut into 32 by 32 cells, eight to a row, numbered from the top left: cell 53 is
// column 5, row 6, covering x 160 to 191 and y 192 to 223. Ink means an alpha above 128, so only
// images with 4 bytes per pixel can be tested.
bool cellHasInk(const TTextureImage& image, int cell) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (at(image, (cell % 8) * 32 + x, (cell / 8) * 32 + y)[3] > 128)
                return true;
    return false;
}

TEST(GeneratedTextures, FontsHaveEveryGlyphInItsCellAndNothingElse) {
    for (const char* file : {"font.tga", "font1.tga"}) {
        const TTextureImage t = texture(file);
        // Every cell that a character reaches, the code page's letters beyond
        // ASCII among them, and no other.
        for (int i = 0; i < kFontGlyphCells; ++i) {
            // kFontGlyphs maps character codes to cells. A cell counts as used when any code maps
            // to it, and it must have ink exactly when it is used.
            const bool used = std::find(kFontGlyphs.begin(), kFontGlyphs.end(), i) != kFontGlyphs.end();
            EXPECT_EQ(cellHasInk(t, i), used) << file << " glyph " << i;
        }
        // Each of these codes must map to a cell at or after kFirstExtraLetterGlyph.
        for (const unsigned char letter : {0xC9, 0xE9, 0xD6, 0xF6, 0xDF, 0x8A, 0xDE, 0xFE})
            EXPECT_GE(kFontGlyphs[letter], kFirstExtraLetterGlyph) << int(letter);
        // Grey ink (white glyphs, dark rims), so the game's colour tints it.
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const uint8_t* p = at(t, x, y);
                // Only the three colour bytes must be equal, leaving alpha free to shape the
                // glyph. ASSERT stops at the first pixel that is not grey instead of reporting
                // thousands of them.
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << file << " " << x << "," << y;
            }
    }
}

TEST(GeneratedTextures, ReferenceColoursOnlyInTheSpriteSheet) {
    // Every texture except the sprite sheet is scanned whole, and a single pixel of an exact
    // reference colour fails it.
    for (const TextureExpectation& want : kTextures) {
        if (want.file == "obrazki.tga")
            continue;
        const TTextureImage t = texture(want.file);
        int found = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                found += isReference(at(t, x, y));
        EXPECT_EQ(found, 0) << want.file;
    }
}

TEST(GeneratedTextures, SpriteSheetHasEverySpriteTheViewsUse) {
    const TTextureImage t = texture("obrazki.tga");
    // Cells the views draw, with 64 to 79 added below; cells 38 to 41 are listed but allowed to be
    // empty.
    std::vector<int> used = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19,
                             20, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                             44, 45, 46, 47, 48, 49, 53, 55, 56, 57, 58, 59, 80, 81, 82, 83, 84, 85, 86};
    for (int i = 64; i < 80; ++i)
        used.push_back(i);
    for (int i : used)
        EXPECT_TRUE(cellHasInk(t, i) || (i >= 38 && i <= 41)) << "sprite " << i;
    EXPECT_FALSE(cellHasInk(t, 127)) << "the editor's blank icon";

    // Counts the pixels of one cell that exactly match a reference colour.
    auto referencesIn = [&](int cell) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                n += isReference(at(t, (cell % 8) * 32 + x, (cell / 8) * 32 + y));
        return n;
    };
    // Cave elements take the cave's colours ...
    for (int i : {0, 1, 2, 3, 7, 8, 10, 17, 30, 42, 64, 72, 80})
        EXPECT_GT(referencesIn(i), 20) << "sprite " << i;
    // ... the title and cover tiles do not: the title clears the cave colours.
    for (int i : {53, 55, 61, 63})
        EXPECT_EQ(referencesIn(i), 0) << "sprite " << i;
}

TEST(GeneratedTextures, ScrollingTilesContinueIntoTheCellBelow) {
    // The title tile and the cover tile scroll by a cell's height into the next
    // row of the sheet, which holds the same picture.
    const TTextureImage t = texture("obrazki.tga");
    // Cells 53 and 61 share column 5 in rows 6 and 7, as do 55 and 63 in column 7. All 4 bytes of
    // each pixel are compared, so alpha must match too.
    for (auto [tile, below] : {std::pair{53, 61}, std::pair{55, 63}})
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(0, std::memcmp(at(t, (tile % 8) * 32 + x, (tile / 8) * 32 + y),
                                         at(t, (below % 8) * 32 + x, (below / 8) * 32 + y), 4));
}

// Mean difference between two rows (or columns) of the picture.
double lineDifference(const TTextureImage& image, bool rows, int first, int second) {
    // Adds up the absolute byte differences over every channel, then divides by the number of
    // pixels, not channels: a line whose 3-byte pixels each differ by 10 in every channel scores
    // 30.
    const int n = rows ? image.width : image.height;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = rows ? at(image, i, first) : at(image, first, i);
        const uint8_t* q = rows ? at(image, i, second) : at(image, second, i);
        for (int c = 0; c < image.bytesPerPixel(); ++c)
            sum += std::abs(p[c] - q[c]);
    }
    return sum / n;
}

TEST(GeneratedTextures, RepeatingTexturesHaveNoSeams) {
    // When rows is true the top/bottom seam is tested, and when false the left/right one; some
    // files are tested in one direction only.
    const std::pair<const char*, bool> cases[] = {
        {"diament.tga", true}, {"lawa.tga", true},    {"lawa.tga", false},  {"ramka.tga", true},
        {"mgla.tga", true},    {"mgla.tga", false},   {"ziemia.tga", true}, {"ziemia.tga", false},
        {"mur.tga", true},     {"mur.tga", false},    {"kamien.tga", true}, {"ramka-winieta.tga", true},
        {"kwadrat.tga", true}, {"kwadrat.tga", false}};
    for (auto [file, rows] : cases) {
        const TTextureImage t = texture(file);
        const int n = rows ? t.height : t.width;
        double inside = 0;
        for (int i = 0; i + 1 < n; ++i)
            inside = std::max(inside, lineDifference(t, rows, i, i + 1));
        // The seam compares the last line with the first, as the two meet when the texture
        // repeats. It may exceed the largest difference between neighbouring lines by 5 % plus 1:
        // with an inside of 20 the seam can reach 22.
        const double seam = lineDifference(t, rows, n - 1, 0);
        EXPECT_LE(seam, inside * 1.05 + 1) << file << (rows ? " top/bottom" : " left/right");
    }
}

TEST(GeneratedTextures, ParticlesFadeOutAtTheirEdges) {
    for (const char* file : {"blysk.tga", "swiatlo.tga", "wybuch.tga"}) {
        const TTextureImage t = texture(file);
        // One index serves both the rows and the columns, so the loop assumes a square texture,
        // which all three are in kTextures. Every border pixel must have an alpha of at most 8,
        // and the centre pixel more than 200.
        for (int i = 0; i < t.width; ++i)
            for (const uint8_t* p : {at(t, i, 0), at(t, i, t.height - 1), at(t, 0, i), at(t, t.width - 1, i)})
                ASSERT_LE(p[3], 8) << file;
        EXPECT_GT(at(t, t.width / 2, t.height / 2)[3], 200) << file;
    }
}

struct ModelExpectation {
    std::string file;
    double scale;
    std::vector<std::string_view> groups;
};

// Takes each file and its scale from kModelFiles. Only the two flyers and tobrin get group names
// that must be found; every other model gets an empty list.
std::vector<ModelExpectation> modelExpectations() {
    std::vector<ModelExpectation> all;
    for (const ModelFile& m : kModelFiles) {
        ModelExpectation s{std::string(m.file), m.scale, {}};
        if (m.file == "motyl.obj" || m.file == "stonefly.obj")
            s.groups = {kWingGroupA, kFlyerBodyGroup, kWingGroupB};
        if (m.file == "tobrin.obj")
            s.groups = {kHeadGroup,       kHeadOpenEyesGroup, kBodyGroup,       kArmsGroup,
                        kArmsOnHipsGroup, kStrideLegGroup,    kStandingLegGroup};
        all.push_back(s);
    }
    return all;
}

using V = ObjVec3;
// Small vector helpers for the winding checks below.
V sub(V left, V right) { return {left[0] - right[0], left[1] - right[1], left[2] - right[2]}; }
V cross(V left, V right) {
    return {left[1] * right[2] - left[2] * right[1], left[2] * right[0] - left[0] * right[2],
            left[0] * right[1] - left[1] * right[0]};
}
double dot(V left, V right) { return left[0] * right[0] + left[1] * right[1] + left[2] * right[2]; }

TEST(GeneratedModels, LoadWithTheirGroupsInRangeAndWithinBudget) {
    for (const ModelExpectation& want : modelExpectations()) {
        const std::vector<uint8_t> raw = bytesOf(want.file);
        TOBJModel m;
        int bad = 0;
        // Parsed at the table's scale. The index checks below cast to size_t, so a negative index
        // becomes huge and fails as well.
        ASSERT_TRUE(parseObj(std::string(raw.begin(), raw.end()), want.scale, m, &bad))
            << want.file << ":" << bad;
        EXPECT_EQ(m.decimalSeparator, '.') << want.file;
        // Together with the next check, this allows between 11 and 256 triangles.
        EXPECT_GT(m.triangleCount(), 10u) << want.file;
        EXPECT_LE(m.triangleCount(), 256u) << want.file;
        for (std::string_view g : want.groups)
            EXPECT_GE(FindModelGroup(g, m), 0) << want.file << ": " << g;
        for (const TOBJGroup& g : m.groups)
            for (const ObjFace& f : g.faces)
                for (int k = 0; k < 3; ++k) {
                    ASSERT_LT(static_cast<std::size_t>(f.vertex[k]), m.vertices.size()) << want.file;
                    ASSERT_LT(static_cast<std::size_t>(f.normal[k]), m.normals.size()) << want.file;
                    ASSERT_LT(static_cast<std::size_t>(f.texcoord[k]), m.texcoords.size()) << want.file;
                }
        // Scaled, the model stays within its cell (a little overlap is allowed).
        for (const V& v : m.vertices)
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::fabs(v[static_cast<std::size_t>(c)]), 0.52) << want.file;
    }
}

TEST(GeneratedModels, FacesWindOutwardsWithMatchingNormals) {
    for (const ModelExpectation& want : modelExpectations()) {
        const std::vector<uint8_t> raw = bytesOf(want.file);
        TOBJModel m;
        ASSERT_TRUE(parseObj(std::string(raw.begin(), raw.end()), want.scale, m));
        for (const TOBJGroup& g : m.groups) {
            double volume = 0;
            for (const ObjFace& f : g.faces) {
                const V a = m.vertices[static_cast<std::size_t>(f.vertex[0])];
                const V b = m.vertices[static_cast<std::size_t>(f.vertex[1])];
                const V c = m.vertices[static_cast<std::size_t>(f.vertex[2])];
                // cross(b - a, c - a) points towards a viewer who sees a, b, c counter-clockwise,
                // and each vertex normal must lie within 90 degrees of it.
                const V n = cross(sub(b, a), sub(c, a));
                // Each face adds the signed volume of the tetrahedron it forms with the origin.
                // Over a closed surface the sum equals the enclosed volume wherever the origin
                // lies. For the triangle (1,0,0), (0,1,0), (0,0,1) the term is 1/6.
                volume += dot(a, cross(b, c)) / 6;
                for (int k = 0; k < 3; ++k)
                    ASSERT_GT(dot(n, m.normals[static_cast<std::size_t>(f.normal[k])]), 0)
                        << want.file << " " << g.name;
            }
            // Counter-clockwise seen from outside: a closed part encloses a
            // positive volume.
            EXPECT_GT(volume, 0) << want.file << " " << g.name;
        }
    }
}

// A decoded sound together with the decoder's error text; decode always sets ok.
struct Decoded {
    PcmSound pcm;
    std::string error;
    bool ok;
};

Decoded decode(const std::string& file) {
    Decoded d;
    d.ok = decodeSoundFile(kData + "/" + file, d.pcm, d.error);
    return d;
}

// Largest absolute sample, worked out in int so that -32768 counts as 32768.
int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t v : samples)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

TEST(GeneratedSounds, EverySampleDecodesAsMonoPcmAndIsAudible) {
    for (int slot = 0; slot < kSampleSlotCount; ++slot) {
        const std::string file = sampleFileName(slot);
        const Decoded d = decode(file);
        ASSERT_TRUE(d.ok) << file << ": " << d.error;
        EXPECT_EQ(d.pcm.channels, 1) << file;
        EXPECT_EQ(d.pcm.rate, 22050) << file;
        // Frames must lie between 500 and three seconds at 22050 Hz, which is 66150. The peak must
        // be above 8000 and below 32767, so a full-scale sample counts as clipping.
        EXPECT_GT(d.pcm.frames(), 500) << file;
        EXPECT_LT(d.pcm.frames(), 3 * 22050) << file;
        const int peak = peakOf(d.pcm.samples);
        EXPECT_GT(peak, 8000) << file;
        EXPECT_LT(peak, 32767) << file << " clips";
        const auto raw = bytesOf(file);
        ASSERT_GE(raw.size(), 36u);
        // Checked on the raw file: offset 34 holds bits per sample when the fmt chunk comes
        // straight after the RIFF header.
        EXPECT_EQ(raw[34], 16) << file << ": 16 bits per sample";
    }
}

TEST(GeneratedSounds, LoopsJoinWithoutAClickAndOneShotsStartAndEndQuietly) {
    for (int slot = 0; slot < kSampleSlotCount; ++slot) {
        const std::string file = sampleFileName(slot);
        const Decoded d = decode(file);
        ASSERT_TRUE(d.ok);
        const auto& s = d.pcm.samples;
        const int first = s.front(), last = s.back();
        // Slots repeat the sample table in sets of kSamplesPerSet, so slot kSamplesPerSet + 2
        // takes the looping flag of entry 2. A loop's last and first samples may differ by at most
        // 1200; a one-shot must start and end within 400 of silence.
        if (kSampleTable[static_cast<std::size_t>(slot % kSamplesPerSet)].looping) {
            EXPECT_LE(std::abs(last - first), 1200) << file;
        } else {
            EXPECT_LT(std::abs(first), 400) << file;
            EXPECT_LT(std::abs(last), 400) << file;
        }
    }
}

TEST(GeneratedSounds, StreamsAreLongMonoLoops) {
    for (const char* file : {"muzyka.ogg", "tlo.ogg"}) {
        const Decoded d = decode(file);
        ASSERT_TRUE(d.ok) << file << ": " << d.error;
        EXPECT_EQ(d.pcm.channels, 1) << file;
        // Each stream must last 20 to 60 seconds, peak above 12000, and end within 2500 of its
        // first sample.
        const double seconds = static_cast<double>(d.pcm.frames()) / d.pcm.rate;
        EXPECT_GT(seconds, 20) << file;
        EXPECT_LT(seconds, 60) << file;
        EXPECT_GT(peakOf(d.pcm.samples), 12000) << file;
        EXPECT_LE(std::abs(d.pcm.samples.back() - d.pcm.samples.front()), 2500) << file;
    }
}

} // namespace
} // namespace qx7k
