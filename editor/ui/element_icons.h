// The editor's element icons, cut out of the sprite sheet with red marks for
// what the sprite alone does not tell (random, inbox and outbox, the kind of
// expanding wall, the creatures' first direction).
#pragma once

#include "editor/core/palette.h"
#include "game/assets/tga_reader.h"

#include <QImage>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <string>

namespace qx7k {
class AssetHost;
}

namespace qx7k::editor {

// Pixels that are magenta show what lies below the icon.
inline constexpr QRgb kIconTransparent = 0xFFFF00FF;
inline constexpr QRgb kIconMark = 0xFFFF0000;

class ElementIcons {
public:
    // Reads the sheet: on failure the reader's message and "Nie wczytano
    // textury" go to the host and the icons stay empty; the caller then ends
    // the program.
    bool WczytajIkony(const std::string& sheetPath, AssetHost& host);
    // The icons of a sheet already read (rows bottom first, 24 or 32 bits).
    void makeIcons(const TTextureImage& sheet);

    bool loaded() const { return loaded_; }
    // 32 x 32, 24 bits; a null image before loading or for an unknown id.
    const QImage& icon(int libraryId) const;
    // The icon with its magenta pixels see-through, for buttons and cells.
    const QPixmap& glyph(int libraryId) const;

private:
    std::array<QImage, kIconCount> icons_;
    std::array<QPixmap, kIconCount> glyphs_;
    bool loaded_ = false;
};

// The sprite's pixels as the icon takes them: opaque ones as they are, every
// other one black. Pixels beyond the sheet are black too.
QImage spriteImage(const TTextureImage& sheet, int sprite);

} // namespace qx7k::editor
