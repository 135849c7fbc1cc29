/*
 * Loads image files from the data directory into a fixed array of GL texture names and uploads
 * them through uploadTextureImage. The recoloured sprite sheet and the cave thumbnail use the same
 * upload path. generateNames must run first, because every load, upload and bind reads its texture
 * name from names_ through name(slot), which is bounds-checked with at(). Binding enables 2D
 * texturing and UnbindTexture turns it off again.
 */
#include "texture_slots.h"

#include "game/assets/asset_host.h"

namespace qx7k {

// mode only picks the minification filter: kLoadMipmapped gives trilinear filtering and any other
// value plain linear. Both modes build the mipmap chain.
bool uploadTextureImage(GLuint name, const TTextureImage& image, int mode) {
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows of 24-bit images are not padded to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mode == kLoadMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // The image's own format value serves as both the internal and the pixel format, so an RGB
    // file stays RGB and an RGBA file keeps its alpha.
    const auto format = static_cast<GLenum>(image.format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    // gluBuild2DMipmaps returns 0 on success and uploads every level again, including level 0. The
    // result is only the mipmap outcome, because glTexImage2D reports nothing here.
    return gluBuild2DMipmaps(GL_TEXTURE_2D, image.bytesPerPixel(), image.width, image.height, format,
                             GL_UNSIGNED_BYTE, image.pixels.data()) == 0;
}

// Reserves one name per slot in a single call; a later upload into a slot replaces that texture's
// contents but keeps its name.
void TextureSlots::generateNames() { glGenTextures(kTextureSlotCount, names_.data()); }

void TextureSlots::LoadTextureSlot(int slot, std::string_view file, int mode, AssetHost& host) {
    TTextureImage image;
    if (!LoadTGA(image, dataDir_ + "/" + std::string(file), host))
        endAfterAssetError(host);
    // The loading gauge only advances when the upload succeeds; a mipmap failure shows a message
    // box instead.
    if (uploadTextureImage(name(slot), image, mode))
        host.advanceGauge();
    else
        host.showMessage("Mipmap can't be created", "ERROR");
}

void TextureSlots::loadFileTextures(AssetHost& host) {
    // Slots follow the order of kTextureSlotFiles, and each entry supplies its own file and filter
    // mode.
    for (std::size_t slot = 0; slot < kTextureSlotFiles.size(); ++slot)
        LoadTextureSlot(static_cast<int>(slot), kTextureSlotFiles[slot].file, kTextureSlotFiles[slot].mode,
                        host);
}

void TextureSlots::LoadRecolouredTexture(int slot, std::string_view file, int mode,
                                         const std::array<Rgb, 5>& caveColours, AssetHost& host) {
    TTextureImage image;
    if (!LoadTGA(image, dataDir_ + "/" + std::string(file), host))
        fatalAssetError(host, "Nie wczytano textury", "ERROR");
    // The colours are written into the decoded pixels before the upload, so the file on disk is
    // left unchanged.
    recolourSpriteSheet(image, caveColours);
    if (!uploadTextureImage(name(slot), image, mode))
        host.showMessage("Nie utworzono mipmap", "ERROR");
}

// The thumbnail's RGB buffer is wrapped as a 24-bit image with kGlRgb format, so it goes through
// the same upload as file textures, always with mipmaps.
void TextureSlots::MakeThumbnailTexture(const ThumbnailImage& thumbnail, AssetHost& host) {
    TTextureImage image;
    image.bpp = 24;
    image.width = thumbnail.textureWidth;
    image.height = thumbnail.textureHeight;
    image.format = kGlRgb;
    image.pixels = thumbnail.rgb;
    if (!uploadTextureImage(name(kThumbnailSlot), image, kLoadMipmapped))
        host.showMessage("Nie utworzono mipmap", "ERROR");
}

void TextureSlots::BindTextureSlot(int slot) const {
    glBindTexture(GL_TEXTURE_2D, name(slot));
    glEnable(GL_TEXTURE_2D);
}

void TextureSlots::UnbindTexture() {
    // Turns off texture-coordinate generation as well, so a later untextured draw does not inherit
    // generated coordinates from an earlier one.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
}

} // namespace qx7k
