// The 18 texture slots: GL names, uploads with mipmaps, the recoloured sprite
// sheet and the cave thumbnail. Needs a current GL context.
#pragma once

#include "game/assets/texture_table.h"
#include "gl_api.h"

#include <array>
#include <string>
#include <string_view>

namespace qx7k {

class AssetHost;

// Uploads into the texture `name`: wrap REPEAT, magnification LINEAR,
// minification LINEAR_MIPMAP_LINEAR (mode 0) or LINEAR (mode 1), level 0 and
// then the mipmaps. Returns false when the mipmaps could not be built.
bool uploadTextureImage(GLuint name, const TTextureImage& image, int mode);

class TextureSlots {
public:
    explicit TextureSlots(std::string dataDir = "Data") : dataDir_(std::move(dataDir)) {}

    // Reserves the 18 texture names.
    void generateNames();
    GLuint name(int slot) const { return names_.at(static_cast<std::size_t>(slot)); }
    const std::string& dataDir() const { return dataDir_; }

    // Reads dataDir/file into the slot. A reader failure is fatal; success
    // advances the gauge unless the mipmaps fail ("Mipmap can't be created").
    void LoadTextureSlot(int slot, std::string_view file, int mode, AssetHost& host);
    // Slots 0..16 in order.
    void loadFileTextures(AssetHost& host);
    // Reads the file again, puts in the cave colours (caveColours[k] is cave
    // colour k + 1) and uploads it under the slot's existing name, so display
    // lists that bound that name pick it up. A read failure is fatal.
    void LoadRecolouredTexture(int slot, std::string_view file, int mode,
                               const std::array<Rgb, 5>& caveColours, AssetHost& host);
    // Uploads the miniature into slot 17.
    void MakeThumbnailTexture(const ThumbnailImage& thumbnail, AssetHost& host);

    // Binds the slot's texture and enables 2D texturing.
    void BindTextureSlot(int slot) const;
    // Disables 2D texturing and texture-coordinate generation S and T.
    static void UnbindTexture();

private:
    std::array<GLuint, kTextureSlotCount> names_{};
    std::string dataDir_;
};

} // namespace qx7k
