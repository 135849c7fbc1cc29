/*
 * Keeps the random fill page of the settings grids in step with the cave's random fill list.
 * fillRandomFillRows loads the shown entries into the grids' copy and cells. ApplyRandomFillGrid
 * reads edited cells back and makes the probabilities non-increasing around the edited row. It
 * then recomputes the shares, writes the seeds, the initial fill and the list to the library when
 * asked, and refills all grids. Each entry's share is the gap between its probability and the next
 * entry's, out of 256.
 */
#include "editor/core/random_fill.h"

#include "editor/core/cell_numbers.h"
#include "editor/core/editor_tools.h"
#include "editor/core/settings_fill.h"

#include <algorithm>
#include <vector>

namespace qx7k::editor {
namespace {

constexpr int kLastEntry = kRandomFillEntries - 1;

// A span of 256 is 100%, so a span of 64 gives 25.0.
double shareOf(int32_t span) { return span / 256.0 * 100.0; }

} // namespace

// Raises each entry to the largest later probability, repeating passes until one changes nothing.
// For example, {10, 50, 30} becomes {50, 50, 30}.
void raiseToLaterMaximum(RandomFillCopy& copy) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int k = 0; k < kLastEntry; ++k)
            if (copy.entry(k).probability < copy.entry(k + 1).probability) {
                copy.entry(k).probability = copy.entry(k + 1).probability;
                changed = true;
            }
    }
}

// The edited row's value stands. Earlier rows are raised to at least it and later rows lowered to
// at most it, and the work moves outward from the edited row. For example, {40, 20, 60, 10} with
// row 2 edited gives {60, 60, 60, 10}.
void makeNonIncreasingAround(RandomFillCopy& copy, int edited) {
    edited = std::clamp(edited, 0, kLastEntry);
    for (int r = edited; r >= 0; --r)
        for (int before = 0; before < r; ++before)
            copy.entry(before).probability =
                std::max(copy.entry(before).probability, copy.entry(r).probability);
    for (int r = edited; r <= kLastEntry; ++r)
        for (int after = r + 1; after <= kLastEntry; ++after)
            copy.entry(after).probability =
                std::min(copy.entry(after).probability, copy.entry(r).probability);
}

void computeRandomFillShares(RandomFillCopy& copy) {
    // The initial fill's share is 255 minus the first probability, so a first probability of 127
    // gives 128 / 256 = 50%.
    copy.rows[0].share = shareOf(255 - copy.entry(0).probability);
    for (int i = 0; i < kLastEntry; ++i)
        copy.entry(i).share = shareOf(copy.entry(i).probability - copy.entry(i + 1).probability);
    copy.entry(kLastEntry).share = shareOf(copy.entry(kLastEntry).probability);
    copy.lastUsed = -1;
    // lastUsed is the last entry with a non-zero probability, or -1 when all are zero. Only
    // entries up to it are written back.
    for (int i = 0; i <= kLastEntry; ++i)
        if (copy.entry(i).probability != 0)
            copy.lastUsed = i;
}

void fillRandomFillRows(GameState& game, SettingsGrids& grids) {
    RandomFillCopy& copy = grids.randomFill();
    for (int i = 0; i <= kLastEntry; ++i) {
        // Unused rows show element 1 with probability 0. Library entries beyond the shown count
        // are not loaded into the copy.
        copy.entry(i).element = 1;
        copy.entry(i).probability = 0;
    }
    if (CaveParamsBlock* params = game.cave.currentParams) {
        const uint32_t count =
            std::min<uint32_t>(game.lib.CP_GetRandomFillElements(params), kRandomFillEntries);
        for (uint32_t i = 0; i < count; ++i)
            if (const RandomFillEntry* entry = game.lib.CP_AtRandomFillElement(params, i)) {
                copy.entry(static_cast<int>(i)).element = entry->element;
                copy.entry(static_cast<int>(i)).probability = entry->probability;
            }
    }
    // A library list that is not already non-increasing is shown raised into the order the apply
    // keeps.
    raiseToLaterMaximum(copy);
    SettingsGrid& page = grids.grid(kRandomPage);
    for (int i = 0; i <= kLastEntry; ++i) {
        const int32_t row = grids.firstRandomRow() + i;
        page.setCell(1, row, formatCellInteger(copy.entry(i).element));
        page.setCell(2, row, formatCellInteger(copy.entry(i).probability));
        page.setCell(3, row, formatShare(copy.entry(i).share));
    }
    grids.SetSettingText(kInitialFillId, formatCellInteger(game.cave.gra.initialFill));
    // A second text for the same setting, given index 2, carries the initial fill's share beside
    // its value.
    grids.SetSettingText(kInitialFillId, formatShare(copy.rows[0].share), 2);
}

void ApplyRandomFillGrid(GameState& game, SettingsGrids& grids, SettingsHooks& hooks, int32_t selectedRow,
                         bool writeToLibrary) {
    // With writeToLibrary false, only the grids' copy is normalised and shown again. No seed,
    // initial fill or list reaches the library, and rebuildPlayLayer is not called.
    CaveParamsBlock* params = writeToLibrary ? game.cave.currentParams : nullptr;
    bool written = false;
    if (params) {
        for (int level = 0; level < kLevelCount; ++level) {
            const int32_t id = kFirstSeedId + level;
            // Only seeds whose cell changed are written, so untouched levels keep their values.
            if (!grids.settingChanged(id))
                continue;
            // -1 asks the library to draw a seed of its own at each build.
            const int32_t seed = clampedCellInteger(grids.GetSettingText(id), -1, 99999).value_or(0);
            game.cave.gra.seeds[level] = seed;
            params->randSeed[level] = seed;
            written = true;
        }
        if (grids.settingChanged(kInitialFillId)) {
            game.cave.gra.initialFill = clampedCellInteger(grids.GetSettingText(kInitialFillId), 0, 41)
                                            .value_or(game.cave.gra.initialFill);
            params->initialFill = static_cast<uint8_t>(game.cave.gra.initialFill);
            written = true;
        }
    }

    RandomFillCopy& copy = grids.randomFill();
    const SettingsGrid& page = grids.grid(kRandomPage);
    for (int i = 0; i <= kLastEntry; ++i) {
        const int32_t row = grids.firstRandomRow() + i;
        TRandomFillRow& entry = copy.entry(i);
        // A cell that cannot be read keeps the copy's earlier value. A readable cell is clamped:
        // probability to 0..255 and element to 0..41.
        entry.probability = clampedCellInteger(page.cell(2, row), 0, 255).value_or(entry.probability);
        entry.element =
            static_cast<uint8_t>(clampedCellInteger(page.cell(1, row), 0, 41).value_or(entry.element));
    }
    const int32_t edited = selectedRow - grids.firstRandomRow();
    // A selected row outside the random rows normalises the list around the first entry.
    makeNonIncreasingAround(copy, edited >= 0 && edited <= kLastEntry ? edited : 0);
    computeRandomFillShares(copy);

    if (params) {
        const LibraryApi& lib = game.lib;
        // Library entries beyond the shown ones are collected before the list is cleared, and they
        // are pushed back after the shown entries.
        std::vector<RandomFillEntry> beyond;
        const uint32_t count = lib.CP_GetRandomFillElements(params);
        for (uint32_t i = kRandomFillEntries; i < count; ++i)
            if (const RandomFillEntry* entry = lib.CP_AtRandomFillElement(params, i))
                beyond.push_back(*entry);
        // With entries past the shown ones, all 26 stay so those keep their places.
        const int last = beyond.empty() ? copy.lastUsed : kLastEntry;
        lib.CP_ClearRandomFillElements(params);
        for (int i = 0; i <= last; ++i)
            if (RandomFillEntry* entry = lib.CP_PushRandomFillElement(params)) {
                entry->element = copy.entry(i).element;
                entry->probability = copy.entry(i).probability;
            }
        for (const RandomFillEntry& kept : beyond)
            if (RandomFillEntry* entry = lib.CP_PushRandomFillElement(params))
                *entry = kept;
        written = true;
    }
    // rebuildPlayLayer runs once, after all the writes, and only when something reached the
    // library.
    if (written)
        rebuildPlayLayer(game);
    // The grids are refilled in every case, so the page shows the clamped, normalised values and
    // their new shares.
    FillSettingsGrids(game, grids, hooks);
}

} // namespace qx7k::editor
