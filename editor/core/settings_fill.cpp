/*
 * Moves a cave's and its set's settings between the game state and the settings grids, each
 * setting held as text under a numeric id. FillSettingsGrids writes every id, then records those
 * texts as the baseline. ApplySettingsGrids reads back only the cells changed since then, in this
 * order: resize first, then cave values, per-level values, texts and set values. Cave values go
 * into the Tgra record and, when a params block exists, are mirrored into it. The two info buttons
 * copy description fields between the current cave, the other caves and the set.
 */
#include "editor/core/settings_fill.h"

#include "editor/core/cell_numbers.h"
#include "editor/core/editor_tools.h"
#include "editor/core/random_fill.h"
#include "game/core/cave_fields.h"
#include "game/core/cell_animation.h"
#include "game/core/element_codes.h"
#include "game/core/view.h"

#include <algorithm>
#include <limits>

namespace qx7k::editor {
namespace {

// Length limits passed to cutEscapedText: 63 for the short texts, and 1023 for descriptions and
// the story.
constexpr std::size_t kShortText = 63;
constexpr std::size_t kLongText = 1023;

const char* flagText(bool on) { return on ? "1" : "0"; }

// Prefers the set params held in game.sets, otherwise asks the library. The result may be null,
// and callers check it.
CaveSetParamsBlock* setBlock(GameState& game) {
    return game.sets.setParams ? game.sets.setParams : game.lib.CSD_AtParams();
}

// Widens through int64_t, so unsigned 32-bit fields keep their value in the text.
template <typename T> std::string integerText(T value) {
    return formatCellInteger(static_cast<int64_t>(value));
}

// Reads the cells the user changed since the fill; each answer is empty for an
// unchanged cell and for a text that is not a number where the setting then
// keeps its value.
class ChangedCells {
public:
    explicit ChangedCells(const SettingsGrids& grids) : grids_(grids) {}

    bool changed(int32_t id) const { return grids_.settingChanged(id); }
    std::string text(int32_t id) const { return grids_.GetSettingText(id); }

    std::optional<int64_t> integer(int32_t id) const {
        return changed(id) ? parseCellInteger(text(id)) : std::nullopt;
    }
    // Parses and clamps to low..high. For example, "150" with a range of 1..99 gives 99.
    std::optional<int32_t> clamped(int32_t id, int32_t low, int32_t high) const {
        return changed(id) ? clampedCellInteger(text(id), low, high) : std::nullopt;
    }
    // Non-zero is on.
    std::optional<bool> flag(int32_t id) const {
        const std::optional<int64_t> value = integer(id);
        if (!value)
            return std::nullopt;
        return *value != 0;
    }
    // Out-of-range numbers are clamped rather than refused. For example, "2.5" for a probability
    // range of 0..1 becomes 1.
    std::optional<double> real(int32_t id, double low, double high) const {
        const std::optional<double> value = changed(id) ? parseCellFloat(text(id)) : std::nullopt;
        if (!value)
            return std::nullopt;
        return std::clamp(*value, low, high);
    }

private:
    const SettingsGrids& grids_;
};

// An empty optional leaves the target as it was, which is how unchanged or unreadable cells keep
// their setting.
template <typename T> void assign(const std::optional<T>& value, auto& target) {
    if (value)
        target = *value;
}

void applyCaveValues(GameState& game, const ChangedCells& cells) {
    Tgra& record = game.cave.gra;
    CaveParamsBlock* params = game.cave.currentParams;
    // These values are read once and used twice: first stored in the record, then mirrored into
    // the params block below.
    const auto diamondValue = cells.clamped(4, 1, 99);
    const auto extraDiamondValue = cells.clamped(5, 1, 99);
    const auto slowGrowth = cells.real(6, 0, 999);
    const auto fastGrowth = cells.real(7, 0, 999);
    const auto immediately = cells.flag(103);
    const auto pushProbability = cells.real(104, 0, 1);
    assign(diamondValue, record.diamondValue);
    assign(extraDiamondValue, record.extraDiamondValue);
    assign(slowGrowth, record.amoebaSlowGrowth);
    assign(fastGrowth, record.amoebaFastGrowth);
    assign(immediately, record.amoebaImmediately);
    if (pushProbability)
        record.pushProbability = static_cast<float>(*pushProbability);
    // Intermission is clamped to 0 or 1, and bonus-life points to 1..9999.
    assign(cells.clamped(2, 0, 1), record.intermission);
    assign(cells.clamped(3, 1, 9999), record.bonusLifePoints);
    // Without a params block, only the record is updated. Cells 8, 9 and 100 to 102 exist only in
    // the block.
    if (!params)
        return;
    assign(cells.flag(8), params->slimeMode);
    assign(cells.flag(9), params->magicWallConvertsAmoeba);
    assign(cells.flag(100), params->magicWallWaitsForHatching);
    assign(cells.flag(101), params->intermissionInstantLife);
    assign(cells.flag(102), params->intermissionRewardLife);
    // Copied from the record after assignment, so the block gets the same clamped value.
    if (diamondValue)
        params->diamondValue = static_cast<uint32_t>(record.diamondValue);
    if (extraDiamondValue)
        params->extraDiamondValue = static_cast<uint32_t>(record.extraDiamondValue);
    if (slowGrowth)
        params->amoebaGrowthSlow = static_cast<float>(record.amoebaSlowGrowth);
    if (fastGrowth)
        params->amoebaGrowthFast = static_cast<float>(record.amoebaFastGrowth);
    if (immediately)
        params->amoebaImmediately = record.amoebaImmediately;
    if (pushProbability)
        params->pushingBoulderProb1 = record.pushProbability;
}

void applyLevelValues(GameState& game, const ChangedCells& cells) {
    Tgra& record = game.cave.gra;
    CaveParamsBlock* params = game.cave.currentParams;
    // forEachLevelSetting supplies each per-level field with its first id, record member, range
    // and block member. Level n's cell is the field's id plus n.
    forEachLevelSetting(record, [&](const auto& field) {
        for (int level = 0; level < kLevelCount; ++level) {
            const int32_t id = field.setting + level;
            if (!cells.changed(id))
                continue;
            auto& value = (record.*field.record)[level];
            using Value = std::remove_reference_t<decltype(value)>;
            // A text that is not a number gives 0, which the clamp may raise.
            if constexpr (std::is_floating_point_v<Value>)
                value = static_cast<Value>(cells.real(id, field.low, field.high).value_or(0));
            else
                value = static_cast<Value>(std::clamp<int64_t>(cells.integer(id).value_or(0),
                                                               static_cast<int64_t>(field.low),
                                                               static_cast<int64_t>(field.high)));
            // Only fields marked typedIntoBlock are mirrored into the params block. The others
            // change only the record.
            if (field.typedIntoBlock && params)
                (params->*field.block)[level] = value;
        }
    });
}

void applyTexts(GameState& game, const ChangedCells& cells) {
    const LibraryApi& lib = game.lib;
    const auto text = [&cells](int32_t id, std::size_t limit) {
        return cutEscapedText(cells.text(id), limit);
    };
    // Cave texts need a params block. The set texts below are written either way.
    if (CaveParamsBlock* params = game.cave.currentParams) {
        struct CaveText {
            int32_t id;
            void (*LibraryApi::*set)(CaveParamsBlock*, const char*);
            std::size_t limit;
        };
        // Pairs each cell id with the library setter and length limit for that text.
        const CaveText caveTexts[] = {
            {400, &LibraryApi::CP_SetName, kShortText},   {401, &LibraryApi::CP_SetDate, kShortText},
            {402, &LibraryApi::CP_SetAuthor, kShortText}, {403, &LibraryApi::CP_SetWWW, kShortText},
            {404, &LibraryApi::CP_SetDesc, kLongText},    {405, &LibraryApi::CP_SetStory, kLongText},
        };
        for (const CaveText& entry : caveTexts)
            if (cells.changed(entry.id))
                (lib.*entry.set)(params, passText(text(entry.id, entry.limit)));
    }
    struct SetText {
        int32_t id;
        void (*LibraryApi::*set)(const char*);
        std::size_t limit;
    };
    const SetText setTexts[] = {
        {500, &LibraryApi::CSD_SetName, kShortText},    {501, &LibraryApi::CSD_SetDate, kShortText},
        {502, &LibraryApi::CSD_SetAuthor, kShortText},  {503, &LibraryApi::CSD_SetWWW, kShortText},
        {504, &LibraryApi::CSD_SetDesc, kLongText},     {505, &LibraryApi::CSD_SetCharset, kShortText},
        {506, &LibraryApi::CSD_SetFontset, kShortText}, {510, &LibraryApi::CSD_SetDifficulty, kShortText},
    };
    for (const SetText& entry : setTexts)
        if (cells.changed(entry.id))
            (lib.*entry.set)(passText(text(entry.id, entry.limit)));
}

void applySetValues(GameState& game, const ChangedCells& cells, SettingsHooks& hooks) {
    Tgra& record = game.cave.gra;
    if (CaveSetParamsBlock* set = setBlock(game)) {
        // Only a changed cell: a set of 2 to 4 levels shows "0" and keeps them.
        if (const std::optional<int64_t> five = cells.integer(507))
            set->levels = *five == 1 ? 5 : 1;
        // Lives outside 1 to 99 are ignored, and the set keeps its value.
        if (const std::optional<int64_t> lives = cells.integer(508); lives && *lives >= 1 && *lives <= 99)
            set->initialLives = static_cast<uint32_t>(*lives);
        if (const std::optional<int64_t> lives = cells.integer(509); lives && *lives >= 1 && *lives <= 99)
            set->maximumLives = static_cast<uint32_t>(*lives);
        // The record mirrors the set's values on every apply, not just after an edit. The level
        // count is clamped to 1..kLevelCount.
        record.livesAtStart = static_cast<int32_t>(std::min<uint32_t>(set->initialLives, INT32_MAX));
        record.maxLives = static_cast<int32_t>(std::min<uint32_t>(set->maximumLives, INT32_MAX));
        record.levelCount = static_cast<int32_t>(std::clamp<uint32_t>(set->levels, 1, kLevelCount));
    }
    // The level maximum is always updated. If the current level no longer exists, it moves to the
    // last level and the level is switched.
    game.editorHooks->editorSetLevelMaximum(record.levelCount - 1);
    if (record.level >= record.levelCount) {
        record.level = record.levelCount - 1;
        hooks.switchLevel();
    }
}

int32_t sizeCell(const SettingsGrids& grids, int32_t id, int32_t fallback) {
    // Text that is not a number gives the fallback, the current size, so no resize follows.
    return clampedCellInteger(grids.GetSettingText(id), -1000000, 1000000).value_or(fallback);
}

} // namespace

// The params block holds the outer size. Without it, the size comes from the record.
CaveSize currentCaveSize(const PlayedCave& cave) {
    if (const CaveParamsBlock* params = cave.currentParams)
        return {static_cast<int32_t>(std::min<uint32_t>(params->width, INT32_MAX)),
                static_cast<int32_t>(std::min<uint32_t>(params->height, INT32_MAX))};
    return {caveWidth(cave.gra), caveHeight(cave.gra)};
}

void resizeCave(GameState& game, int32_t innerWidth, int32_t innerHeight) {
    Tgra& record = game.cave.gra;
    CellGrid& grid = game.cave.grid;
    // The old border ring is cleared first. When the cave shrinks, that ring lies outside the new
    // one and would otherwise stay in the grid.
    const int32_t oldWidth = std::clamp(record.innerWidth, 0, kMaxInner);
    const int32_t oldHeight = std::clamp(record.innerHeight, 0, kMaxInner);
    for (int x = 0; x <= oldWidth + 3; ++x)
        grid.code(x, 0) = grid.code(x, oldHeight + 3) = kSpace;
    for (int y = 0; y <= oldHeight + 3; ++y)
        grid.code(0, y) = grid.code(oldWidth + 3, y) = kSpace;

    // The grid spans 0 to inner+3, while the block holds inner+2. For example, inner 38 puts steel
    // at columns 0 and 41, and the block width becomes 40.
    const int32_t width = std::clamp(innerWidth, 2, kMaxInner);
    const int32_t height = std::clamp(innerHeight, 2, kMaxInner);
    record.innerWidth = record.visibleWidth2 = width;
    record.innerHeight = record.visibleHeight2 = height;
    // The record keeps the visible corners minus 2, as it does when a cave starts.
    record.visibleLeft = record.visibleTop = -2;
    record.visibleRight = width - 1;
    record.visibleBottom = height - 1;

    // The initial fill is a byte code mapped to the element written into the new area.
    const int32_t fill = MapCodeToElement(static_cast<uint8_t>(std::clamp(record.initialFill, 0, 255)));
    const auto put = [&game, &grid](int x, int y, int32_t code) {
        grid.code(x, y) = code;
        ResetCellAnimation(game, x, y, false);
    };
    // Filling starts at the old border column. For example, growing from 10 to 14 fills x from 13
    // to 17. Column 17 then becomes steel.
    if (width > oldWidth)
        for (int x = oldWidth + 3; x <= width + 3; ++x)
            for (int y = 0; y <= height + 3; ++y)
                put(x, y, fill);
    if (height > oldHeight)
        for (int y = oldHeight + 3; y <= height + 3; ++y)
            for (int x = 0; x <= width + 3; ++x)
                put(x, y, fill);
    // The steel ring is drawn last, over the fill.
    for (int x = 0; x <= width + 3; ++x) {
        put(x, 0, kSteelWall);
        put(x, height + 3, kSteelWall);
    }
    for (int y = 0; y <= height + 3; ++y) {
        put(0, y, kSteelWall);
        put(width + 3, y, kSteelWall);
    }
    // Every cell draws at its own place again, across the whole new area.
    for (int y = 0; y <= height + 3; ++y)
        for (int x = 0; x <= width + 3; ++x) {
            grid.at(x, y).drawX = x;
            grid.at(x, y).drawY = y;
        }

    if (CaveParamsBlock* params = game.cave.currentParams) {
        params->width = static_cast<uint32_t>(width + 2);
        params->height = static_cast<uint32_t>(height + 2);
        params->visibleX1 = params->visibleY1 = 0;
        params->visibleX2 = static_cast<uint32_t>(width + 1);
        params->visibleY2 = static_cast<uint32_t>(height + 1);
    }
    // The play layer and view size are rebuilt because the grid's extent changed.
    rebuildPlayLayer(game);
    ComputeViewSize(game, false);
}

void FillSettingsGrids(GameState& game, SettingsGrids& grids, SettingsHooks& hooks) {
    const LibraryApi& lib = game.lib;
    const Tgra& record = game.cave.gra;
    CaveParamsBlock* params = game.cave.currentParams;

    const CaveSetParamsBlock* set = setBlock(game);
    // Shows "1" only for exactly five levels, which matches how applySetValues reads cell 507.
    grids.SetSettingText(507, flagText(set && set->levels == 5));
    grids.SetSettingText(508, set ? integerText(set->initialLives) : std::string());
    grids.SetSettingText(509, set ? integerText(set->maximumLives) : std::string());
    grids.SetSettingText(500, copyText(lib.CSD_GetName()));
    grids.SetSettingText(501, copyText(lib.CSD_GetDate()));
    grids.SetSettingText(502, copyText(lib.CSD_GetAuthor()));
    grids.SetSettingText(503, copyText(lib.CSD_GetWWW()));
    grids.SetSettingText(504, copyText(lib.CSD_GetDesc()));
    grids.SetSettingText(505, copyText(lib.CSD_GetCharset()));
    grids.SetSettingText(506, copyText(lib.CSD_GetFontset()));
    grids.SetSettingText(510, copyText(lib.CSD_GetDifficulty()));

    const CaveSize size = currentCaveSize(game.cave);
    grids.SetSettingText(0, integerText(size.width));
    grids.SetSettingText(1, integerText(size.height));
    grids.SetSettingText(2, flagText(record.intermission));
    grids.SetSettingText(101, flagText(params && params->intermissionInstantLife));
    grids.SetSettingText(102, flagText(params && params->intermissionRewardLife));
    grids.SetSettingText(3, integerText(record.bonusLifePoints));
    grids.SetSettingText(4, integerText(record.diamondValue));
    grids.SetSettingText(5, integerText(record.extraDiamondValue));
    grids.SetSettingText(6, formatCellFloat(record.amoebaSlowGrowth));
    grids.SetSettingText(7, formatCellFloat(record.amoebaFastGrowth));
    grids.SetSettingText(103, flagText(params && params->amoebaImmediately));
    grids.SetSettingText(8, flagText(params && params->slimeMode));
    grids.SetSettingText(9, flagText(params && params->magicWallConvertsAmoeba));
    grids.SetSettingText(100, flagText(params && params->magicWallWaitsForHatching));
    grids.SetSettingText(104, formatCellFloat(record.pushProbability));
    grids.SetSettingText(400, params ? CaveParamsGetName(lib, params) : std::string());
    grids.SetSettingText(401, params ? CaveParamsGetDate(lib, params) : std::string());
    grids.SetSettingText(402, params ? CaveParamsGetAuthor(lib, params) : std::string());
    grids.SetSettingText(403, params ? CaveParamsGetWWW(lib, params) : std::string());
    grids.SetSettingText(404, params ? CaveParamsGetDesc(lib, params) : std::string());
    grids.SetSettingText(405, params ? CaveParamsGetStory(lib, params) : std::string());

    for (int level = 0; level < kLevelCount; ++level)
        grids.SetSettingText(kFirstSeedId + level, integerText(record.seeds[level]));
    forEachLevelSetting(record, [&](const auto& field) {
        for (int level = 0; level < kLevelCount; ++level) {
            const auto value = (record.*field.record)[level];
            if constexpr (std::is_floating_point_v<decltype(value)>)
                grids.SetSettingText(field.setting + level, formatCellFloat(value));
            else
                grids.SetSettingText(field.setting + level, integerText(value));
        }
    });
    // rememberFilledCells must follow every SetSettingText, or the filled texts would count as
    // user changes on the next apply.
    fillRandomFillRows(game, grids);
    grids.rememberFilledCells();
    hooks.fillCountGrid();
}

void ApplySettingsGrids(GameState& game, SettingsGrids& grids, SettingsHooks& hooks) {
    const CaveSize size = currentCaveSize(game.cave);
    // The cells hold the outer size, so 2 is taken off. A cell of "40" means inner 38. The cave is
    // resized only when this differs from the current size.
    const int32_t width = sizeCell(grids, 0, size.width) - 2;
    const int32_t height = sizeCell(grids, 1, size.height) - 2;
    if (width != size.width - 2 || height != size.height - 2)
        resizeCave(game, width, height);

    const ChangedCells cells(grids);
    applyCaveValues(game, cells);
    applyLevelValues(game, cells);
    applyTexts(game, cells);
    // Set values come last, so a lower level count can switch the level after the cave's own
    // values are stored.
    applySetValues(game, cells, hooks);
    hooks.refreshLevelDisplay();
}

namespace {

struct CaveInfo {
    std::string name, date, author, www, description;
};

} // namespace

bool btnAutoSkopiujCaveInfoClick(GameState& game, SettingsHooks& hooks) {
    CaveParamsBlock* params = game.cave.currentParams;
    if (!params || !hooks.askQuestion(kAreYouSure))
        return false;
    const LibraryApi& lib = game.lib;
    // The description keeps the length its own cell allows.
    const CaveInfo info{cutEscapedText(CaveParamsGetName(lib, params), kShortText),
                        cutEscapedText(CaveParamsGetDate(lib, params), kShortText),
                        cutEscapedText(CaveParamsGetAuthor(lib, params), kShortText),
                        cutEscapedText(CaveParamsGetWWW(lib, params), kShortText),
                        cutEscapedText(CaveParamsGetDesc(lib, params), kLongText)};
    // Every other cave of the set gets the current cave's texts. The current cave and null blocks
    // are skipped.
    const uint32_t caves = lib.CSD_GetCaves();
    for (uint32_t cave = 0; cave < caves; ++cave) {
        CaveParamsBlock* other = lib.CSD_AtCaveParams(cave);
        if (!other || other == params)
            continue;
        lib.CP_SetName(other, passText(info.name));
        lib.CP_SetDate(other, passText(info.date));
        lib.CP_SetAuthor(other, passText(info.author));
        lib.CP_SetWWW(other, passText(info.www));
        lib.CP_SetDesc(other, passText(info.description));
    }
    // Marked only after the loop. The user confirmed beforehand, and there is no refusal path
    // here.
    hooks.markCaveChanged();
    return true;
}

bool btnAutoPobierzCaveInfoZSetuClick(GameState& game, SettingsGrids& grids, SettingsHooks& hooks) {
    CaveParamsBlock* params = game.cave.currentParams;
    if (!params || !hooks.askQuestion(kAreYouSure))
        return false;
    const LibraryApi& lib = game.lib;
    // Only author, web address and date are taken from the set. Name and description stay as they
    // are. The refill then shows the new values and resets the changed baseline.
    lib.CP_SetAuthor(params, passText(copyText(lib.CSD_GetAuthor())));
    lib.CP_SetWWW(params, passText(copyText(lib.CSD_GetWWW())));
    lib.CP_SetDate(params, passText(copyText(lib.CSD_GetDate())));
    FillSettingsGrids(game, grids, hooks);
    hooks.markCaveChanged();
    return true;
}

} // namespace qx7k::editor
