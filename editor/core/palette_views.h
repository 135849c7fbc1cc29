// What the palette window shows, worked out as plain values: the game
// window's place beside it, the list items, the labels, the remarks and the
// cave thumbnails. The window only draws them.
#pragma once

#include "editor/core/editor_window.h"
#include "game/core/cave_thumbnail.h"
#include "game/core/game_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx7k::editor {

// The game window moved beside the palette where the palette covers it: right
// of a palette in the left half of the screen, left of one in the right half.
Rect placeBesidePalette(const Rect& palette, const Rect& game, int32_t screenWidth);

// The first entry of exactly this name and format, or -1.
int32_t findCaveSetIndex(const std::vector<TZestawEtapow>& sets, const std::string& name,
                         CaveSetFormat format);

// "Cave 1" .. "Cave n".
std::string caveListText(int32_t row);
std::vector<std::string> caveListTexts(int32_t caves);
// The loaded cave and level: "Cave 3/2" for row 2 at level 1.
std::string loadedCaveLabel(int32_t row, int32_t level);

ColouredText importStateText(bool dirty);
// One line "[kind] text" per non-empty remark of kinds Original, Import,
// Validate and Custom, the whole trimmed of white space at both ends.
std::string caveRemarksText(const LibraryApi& library, CaveParamsBlock* params);

// The item looks (colours 0xBBGGRR; icons are indices of the 14 x 14 set icons).
inline constexpr int kIconBdcff = 0;
inline constexpr int kIconOlderFormat = 1;
inline constexpr int kIconValid = 2;
inline constexpr int kIconDirty = 3;
inline constexpr int kIconIntermission = 4;
inline constexpr int kIconRemarks = 5;
inline constexpr int kIconSameOnAllLevels = 6;
inline constexpr int kNoIcon = -1;

inline constexpr int kSetItemHeight = 16;
inline constexpr int kSetNameX = 31;
inline constexpr int kSetFormatIconX = 5;
inline constexpr int kSetStateIconX = 17;

inline constexpr int kCaveItemHeight = 50;
inline constexpr int kCaveItemPen = 0xE0E0E0;
// The text ends, and the thumbnail's column begins, this far from the right edge.
inline constexpr int kCaveThumbnailColumn = 140;
inline constexpr int kThumbnailWidth = 130;
inline constexpr int kThumbnailHeight = kCaveItemHeight - 5;

struct ItemColours {
    uint32_t background = 0;
    uint32_t font = 0;
    bool operator==(const ItemColours&) const = default;
};
ItemColours listItemColours(bool selected, bool listEnabled);

struct SetListItem {
    ItemColours colours;
    std::string name;
    std::string formatTag; // right-aligned
    int formatIcon = kIconBdcff;
    int stateIcon = kNoIcon;
    bool operator==(const SetListItem&) const = default;
};
SetListItem setListItemLook(const TZestawEtapow& entry, bool selected, bool listEnabled);

struct CaveListItem {
    ItemColours colours;
    std::string text; // "Cave n", moved right of the intermission icon
    // The cave's block exists: without it only the background and the text
    // are drawn (the set may be half reloaded while a dialog runs its loop).
    bool known = false;
    std::string caveName;
    bool intermission = false;
    int importIcon = kIconValid;
    // Import or cave dirty: both states are spelt out.
    bool showStates = false;
    std::string importText;
    int caveIcon = kIconValid;
    std::string caveText;
    bool remarks = false; // the remarks icon with "Remarks"
    bool sameOnAllLevels = false;
    bool operator==(const CaveListItem&) const = default;
};
CaveListItem caveListItemLook(const GameState& game, int32_t row, bool selected, bool listEnabled);

// The picture fitted into the box keeping its aspect, stretched (nearest
// pixel) inside a 1-pixel black frame; empty for an empty picture.
RgbImage framedThumbnail(const RgbImage& picture, int boxWidth, int boxHeight);

} // namespace qx7k::editor
