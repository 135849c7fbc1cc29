/*
 * Computes, as plain values, what the palette window draws. This covers where the game window
 * moves so that the palette no longer covers it, the list texts and labels, each set and cave
 * item's colours, icons and texts, the remarks text and a framed, scaled thumbnail.
 * caveListItemLook and the remarks helpers read the cave's parameter block through the library
 * API. The other functions work only on their arguments.
 */
#include "editor/core/palette_views.h"

#include "game/core/text_routines.h"

#include <algorithm>
#include <array>

namespace qx7k::editor {
namespace {

constexpr uint32_t kSelectedBackground = 0xDFBFAF;
constexpr uint32_t kSelectedFont = 0xCF0000;
constexpr uint32_t kDisabledBackground = 0xD0D0D0;
constexpr uint32_t kDisabledFont = 0x909090;
constexpr uint32_t kNormalBackground = 0xF6F6F6;
constexpr uint32_t kNormalFont = 0x000000;
constexpr uint32_t kNotValidatedFont = 0x808080;
constexpr uint32_t kImportDirtyFont = 0x0000D0;

// The library's remark kind number is the position in this array, and the name at that position
// becomes the remark's bracketed tag.
constexpr std::array<const char*, 4> kRemarkKinds = {"Original", "Import", "Validate", "Custom"};

// Drives the cave item's remarks icon: it is true once any kind has a remark count above zero,
// even if those remark texts are empty.
bool anyRemark(const LibraryApi& library, CaveParamsBlock* params) {
    for (uint8_t kind = 0; kind < kRemarkKinds.size(); ++kind)
        if (library.CP_GetRemarksCount(params, kind) > 0)
            return true;
    return false;
}

} // namespace

Rect placeBesidePalette(const Rect& palette, const Rect& game, int32_t screenWidth) {
    // A palette whose centre lies right of the screen's middle counts as right-placed. For
    // example, a 200-wide palette at left 900 on a 1600 screen has centre 1000, and 2000 > 1600.
    // The doubling is done in 64 bits.
    const int64_t centre = palette.left + palette.width / 2;
    const bool rightPlaced = 2 * centre > screenWidth;
    Rect placed = game;
    // The game window moves only when it lies on the side away from the palette's screen edge and
    // overlaps the palette. In every other arrangement it stays as it was.
    if (game.left >= palette.left && !rightPlaced) {
        if (palette.right() >= game.left) {
            placed.left = palette.right();
            // The window is shrunk rather than left running off the screen. With the palette's
            // right edge at 300, a 1400-wide window on a 1600 screen becomes 1300 wide.
            if (placed.right() > screenWidth)
                placed.width = screenWidth - placed.left;
        }
    } else if (game.left < palette.left && rightPlaced) {
        if (game.right() >= palette.left) {
            // Capping the width at the palette's left keeps the moved window from starting left of
            // column 0 when the palette's left is not negative.
            placed.width = std::min(placed.width, palette.left);
            placed.left = palette.left - placed.width;
        }
    }
    return placed;
}

int32_t findCaveSetIndex(const std::vector<TZestawEtapow>& sets, const std::string& name,
                         CaveSetFormat format) {
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (sets[i].name == name && sets[i].format == format)
            return static_cast<int32_t>(i);
    return -1;
}

std::string caveListText(int32_t row) { return "Cave " + std::to_string(row + 1); }

std::vector<std::string> caveListTexts(int32_t caves) {
    std::vector<std::string> texts;
    for (int32_t row = 0; row < caves; ++row)
        texts.push_back(caveListText(row));
    return texts;
}

std::string loadedCaveLabel(int32_t row, int32_t level) {
    // Without a loaded row only the level remains, for example "/2" for row -1 at level 1.
    return (row >= 0 ? caveListText(row) : std::string()) + "/" + std::to_string(level + 1);
}

ColouredText importStateText(bool dirty) {
    return dirty ? ColouredText{"Import dirty!", 0x0000DF} : ColouredText{"Import OK", 0x00A000};
}

std::string caveRemarksText(const LibraryApi& library, CaveParamsBlock* params) {
    if (!params)
        return {};
    std::string text;
    // Kinds are walked in table order, so every Original remark comes before any Import one. Empty
    // remark texts add no line.
    for (uint8_t kind = 0; kind < kRemarkKinds.size(); ++kind) {
        const uint32_t count = library.CP_GetRemarksCount(params, kind);
        for (uint32_t i = 0; i < count; ++i) {
            const std::string remark = CaveParamsGetRemark(library, params, kind, i);
            if (!remark.empty())
                text += "[" + std::string(kRemarkKinds[kind]) + "] " + remark + "\r\n";
        }
    }
    // Trimming removes the final CR LF. When there are no remarks the result is empty, and that
    // empty text hides the remarks panel.
    return std::string(trimmedText(text));
}

// Selection is checked first, so a selected row keeps its selected colours even while the list is
// disabled.
ItemColours listItemColours(bool selected, bool listEnabled) {
    if (selected)
        return {kSelectedBackground, kSelectedFont};
    if (!listEnabled)
        return {kDisabledBackground, kDisabledFont};
    return {kNormalBackground, kNormalFont};
}

SetListItem setListItemLook(const TZestawEtapow& entry, bool selected, bool listEnabled) {
    SetListItem item;
    item.colours = listItemColours(selected, listEnabled);
    // A state's font colour replaces the base font even on a selected row, but is not applied
    // while the list is disabled.
    if (listEnabled) {
        if (entry.state == CaveSetState::NotValidated)
            item.colours.font = kNotValidatedFont;
        else if (entry.state == CaveSetState::ImportDirty)
            item.colours.font = kImportDirtyFont;
    }
    item.name = entry.name;
    const bool bdcff = entry.format == CaveSetFormat::BDCFF;
    item.formatTag = bdcff ? "[BDCFF]" : "[QX7K]";
    item.formatIcon = bdcff ? kIconBdcff : kIconOlderFormat;
    // Only Valid and ImportDirty get a state icon. NotValidated changes only the font and keeps
    // kNoIcon.
    if (entry.state == CaveSetState::Valid)
        item.stateIcon = kIconValid;
    else if (entry.state == CaveSetState::ImportDirty)
        item.stateIcon = kIconDirty;
    return item;
}

CaveListItem caveListItemLook(const GameState& game, int32_t row, bool selected, bool listEnabled) {
    CaveListItem item;
    item.colours = listItemColours(selected, listEnabled);
    item.text = caveListText(row);
    // A row outside the loaded set, or one without a parameter block, returns with known still
    // false: only the colours and the text are filled in.
    if (row < 0 || static_cast<uint32_t>(row) >= game.lib.CSD_GetCaves())
        return item;
    CaveParamsBlock* params = game.lib.CSD_AtCaveParams(static_cast<uint32_t>(row));
    if (!params)
        return item;
    item.known = true;
    item.caveName = CaveParamsGetName(game.lib, params);
    item.intermission = params->intermission != 0;
    const bool importDirty = params->importDirty != 0;
    const bool caveDirty = params->caveDirty != 0;
    item.importIcon = importDirty ? kIconDirty : kIconValid;
    // Either dirty flag spells out both states. Remarks are checked only when neither flag is set,
    // so a dirty cave never shows the remarks icon.
    item.showStates = importDirty || caveDirty;
    if (item.showStates) {
        item.importText = importDirty ? "Import dirty!" : "Import OK";
        item.caveIcon = caveDirty ? kIconDirty : kIconValid;
        item.caveText = caveDirty ? "Cave dirty!" : "Cave OK";
    } else {
        item.remarks = anyRemark(game.lib, params);
    }
    item.sameOnAllLevels = params->sameOnAllLevels != 0;
    return item;
}

RgbImage framedThumbnail(const RgbImage& picture, int boxWidth, int boxHeight) {
    int width = picture.width, height = picture.height;
    FitRectKeepAspect(width, height, boxWidth, boxHeight);
    // A fitted size of zero or less, as from an empty picture, gives an empty image.
    if (width <= 0 || height <= 0)
        return {};
    RgbImage framed;
    framed.width = width + 2;
    framed.height = height + 2;
    // The buffer is zero-filled and holds three bytes a pixel. The one-pixel border is never
    // written below, so it stays black.
    framed.pixels.assign(static_cast<std::size_t>(framed.width) * framed.height * 3, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from =
            picture.row(static_cast<int>(static_cast<int64_t>(y) * picture.height / height));
        // Writing starts one row down and one pixel (3 bytes) right, which keeps the frame intact.
        uint8_t* to = framed.row(y + 1) + 3;
        for (int x = 0; x < width; ++x) {
            const int source = static_cast<int>(static_cast<int64_t>(x) * picture.width / width);
            std::copy_n(from + source * 3, 3, to + x * 3);
        }
    }
    return framed;
}

} // namespace qx7k::editor
