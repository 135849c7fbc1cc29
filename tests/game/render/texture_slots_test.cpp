/*
 * Tests of TextureSlots that write small TGA files into a temporary folder and load them into GL
 * textures by slot number. Each test calls generateNames before any load or bind, then checks the
 * result through GL queries and a pixel read-back. The checks cover the texture size and internal
 * format, the filters and wrap mode chosen by the load flag, and the exact bytes. They also cover
 * a recoloured reload that keeps the slot's name, load failures that post a message and end the
 * program, the thumbnail slot, and binding and unbinding.
 */
#include "game/render/texture_slots.h"

#include "gl_test_context.h"
#include "tests/support/recording_asset_host.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <fstream>

namespace qx7k {
namespace {

using Bytes = std::vector<uint8_t>;

// A bottom-up true-colour TGA; pixels given as R, G, B(, A) rows bottom first.
Bytes tga(int width, int height, int bpp, const Bytes& rgb) {
    // An 18-byte header: byte 2 is type 2 (uncompressed true colour); the width's and height's low
    // bytes go at 12 and 14, so sizes above 255 wrap; the depth goes at 16. Descriptor 0 at byte
    // 17 means the first stored row is the bottom one.
    Bytes f = {0,
               0,
               2,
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
               0,
               static_cast<uint8_t>(height),
               0,
               static_cast<uint8_t>(bpp),
               0};
    // Bytes per pixel: 3 at 24 bits, 4 at 32; a trailing partial pixel in `rgb` is dropped by the
    // loop bound.
    const std::size_t b = static_cast<std::size_t>(bpp / 8);
    for (std::size_t i = 0; i + b <= rgb.size(); i += b) {
        // TGA stores blue first, so each triple is reversed: {1, 2, 3} is written as 3, 2, 1, and
        // alpha stays last.
        f.push_back(rgb[i + 2]);
        f.push_back(rgb[i + 1]);
        f.push_back(rgb[i]);
        if (b == 4)
            f.push_back(rgb[i + 3]);
    }
    return f;
}

class TextureSlotsTest : public test::GlTest {
protected:
    void write(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes readBack(GLuint name, GLenum format, std::size_t size) {
        Bytes out(size);
        glBindTexture(GL_TEXTURE_2D, name);
        // With the default pack alignment of 4, a 2-pixel RGB row of 6 bytes would be padded to 8,
        // writing 32 bytes into the 24-byte buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    const std::filesystem::path& dir() const { return folder_.dir(); }
    test::TempFolder folder_;
    test::RecordingAssetHost host_;
};

TEST_F(TextureSlotsTest, UploadKeepsSizeFormatAndRowsOfOddWidth) {
    // 2 x 4 at 24 bits: rows of 6 bytes, which a 4-byte unpack alignment would
    // skew. (Sizes stay powers of two: the mipmap builder rescales any other.)
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    write("odd.tga", tga(2, 4, 24, rgb));
    write("alpha.tga", tga(2, 1, 32, {200, 100, 50, 25, 1, 2, 3, 4}));
    TextureSlots textures(dir().string());
    textures.generateNames();
    textures.LoadTextureSlot(2, "odd.tga", kLoadMipmapped, host_);
    textures.LoadTextureSlot(3, "alpha.tga", kLoadLinear, host_);
    // The gauge rises once per loaded file, so two loads give 2.
    EXPECT_EQ(host_.gauge, 2);
    EXPECT_TRUE(host_.messages.empty());

    GLint width = 0, height = 0, internal = 0, minFilter = 0, wrap = 0;
    glBindTexture(GL_TEXTURE_2D, textures.name(2));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 4);
    // The mipmap builder re-specifies level 0 with the component count.
    EXPECT_TRUE(internal == 3 || internal == GL_RGB || internal == GL_RGB8) << internal;
    // kLoadMipmapped gives trilinear minification and repeat wrapping; kLoadLinear below gives
    // plain GL_LINEAR.
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);
    // Equal bytes prove that the channel order and the bottom-up row order both survive the load.
    EXPECT_EQ(readBack(textures.name(2), GL_RGB, rgb.size()), rgb);

    glBindTexture(GL_TEXTURE_2D, textures.name(3));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_TRUE(internal == 4 || internal == GL_RGBA || internal == GL_RGBA8) << internal;
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(readBack(textures.name(3), GL_RGBA, 8), (Bytes{200, 100, 50, 25, 1, 2, 3, 4}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureSlotsTest, RecolouredReloadKeepsTheNameAndShowsTheNewColours) {
    write("sheet.tga", tga(2, 1, 32, {16, 136, 56, 255, 9, 9, 9, 0}));
    TextureSlots textures(dir().string());
    textures.generateNames();
    textures.LoadTextureSlot(1, "sheet.tga", kLoadMipmapped, host_);
    const GLuint before = textures.name(1);
    textures.LoadRecolouredTexture(1, "sheet.tga", kLoadMipmapped,
                                   {{{200, 10, 20}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, host_);
    // The reload reuses the slot's existing GL name, so anything already holding that name sees
    // the new pixels.
    EXPECT_EQ(textures.name(1), before);
    EXPECT_TRUE(glIsTexture(before));
    // The first pixel comes back as the first given colour with its alpha 255 kept; the second
    // pixel, alpha 0, is unchanged.
    EXPECT_EQ(readBack(before, GL_RGBA, 8), (Bytes{200, 10, 20, 255, 9, 9, 9, 0}));
}

TEST_F(TextureSlotsTest, ReadFailuresEndTheProgram) {
    TextureSlots textures(dir().string());
    textures.generateNames();
    try {
        textures.LoadTextureSlot(0, "missing.tga", kLoadLinear, host_);
        FAIL();
    } catch (const test::ProgramEnded& e) {
        EXPECT_NE(e.status, 0);
    }
    ASSERT_EQ(host_.messages.size(), 1u);
    // The message holds the full path under the folder given to the constructor, and the gauge
    // stays 0 because nothing was loaded.
    EXPECT_EQ(host_.messages[0].text, "Could not open texture file! " + (dir() / "missing.tga").string());
    EXPECT_EQ(host_.gauge, 0);

    host_.messages.clear();
    EXPECT_THROW(textures.LoadRecolouredTexture(1, "missing.tga", 0, {}, host_), test::ProgramEnded);
    // The recoloured path posts two messages, and the second is its own fixed text.
    ASSERT_EQ(host_.messages.size(), 2u);
    EXPECT_EQ(host_.messages[1].text, "Nie wczytano textury");
}

TEST_F(TextureSlotsTest, ThumbnailGoesToSlot17) {
    TextureSlots textures(dir().string());
    textures.generateNames();
    const std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    textures.MakeThumbnailTexture(makeThumbnailImage(bgr.data(), 3, 1, 9), host_);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, textures.name(kThumbnailSlot));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    // A 3-pixel-wide image is stored 4 wide.
    EXPECT_EQ(width, 4);
    // Each source pixel is BGR and comes back as RGB (1, 2, 3 reads as 3, 2, 1); the padding
    // column reads as zeros.
    EXPECT_EQ(readBack(textures.name(kThumbnailSlot), GL_RGB, 24),
              (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TextureSlotsTest, BindAndUnbind) {
    TextureSlots textures(dir().string());
    textures.generateNames();
    // Texture generation is switched on first, so the test can show that UnbindTexture turns it
    // off.
    glEnable(GL_TEXTURE_GEN_S);
    textures.BindTextureSlot(5);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures.name(5));
    // Binding a slot also enables 2D texturing, and the static UnbindTexture disables it again.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    TextureSlots::UnbindTexture();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
}

} // namespace
} // namespace qx7k
