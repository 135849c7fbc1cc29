// The editor's constant tables: the element palette, the sprite behind each
// element icon and the rows of the element count.
#pragma once

#include <array>
#include <cstdint>

namespace qx7k::editor {

// One element button: the code it draws and the library id its icon and hint
// come from.
struct TPaletteEntry {
    int32_t code;
    uint8_t libraryId;
};
inline constexpr int kPaletteSize = 30;
extern const std::array<TPaletteEntry, kPaletteSize> kPalette;

// Where element button k sits on its panel (38 x 38 buttons, six a row).
struct ButtonPlace {
    int32_t left;
    int32_t top;
    bool operator==(const ButtonPlace&) const = default;
};
ButtonPlace paletteButtonPlace(int button);

// The icons: one per library id up to kLibNoElement, each a 32 x 32 sprite of
// the sprite sheet (8 sprites a row).
inline constexpr int kIconCount = 42;
inline constexpr int kIconSize = 32;
inline constexpr int kSheetSpritesPerRow = 8;
int iconSprite(uint8_t libraryId);

// The element count: the first entry with the cell's code gives its row.
struct TCountEntry {
    int32_t code;
    int32_t row;
    uint8_t libraryId; // the row's label icon, from its first entry
};
inline constexpr int kCountEntries = 28;
inline constexpr int kCountRows = 19;
extern const std::array<TCountEntry, kCountEntries> kCountTable;
// The row that counts a code, or -1 for codes not counted (the inbox among them).
int countRow(int32_t code);

} // namespace qx7k::editor
