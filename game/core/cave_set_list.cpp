/*
 * Builds the list of cave-set entries from the files in the levels folder and loads the selected
 * entry through the library. AddCaveSetFiles scans one extension and inserts entries so the list
 * stays ordered by upper-cased name; FindCaveSets clears the list and rebuilds it from BD files,
 * then MAP files. LoadCaveSet imports the entry at selectedSet via importSelected, rescans once,
 * then drops failing entries, and on success copies the set's parameters, cave count and texts
 * into the game state. The library holds one imported set at a time, so every import is preceded
 * by CSD_Reset and dropping the cave handles. The "NAME.EXT" name links the list to the
 * configuration through SelectSavedCaveSet and rememberLastCaveSet.
 */
#include "game/core/cave_set_list.h"

#include "game/common/ascii_case.h"
#include "game/common/set_name_text.h"
#include "game/core/cave_start.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace qx7k {
namespace {

// Every format other than BDCFF shows the QX7K tag in the list text.
std::string formatTag(CaveSetFormat format) { return format == CaveSetFormat::BDCFF ? "BDCFF" : "QX7K"; }

// After an import and its validation.
CaveSetState importedState(const GameState& game) {
    // Read after CSD_ValidateCavesInternalData: ImportDirty when the library reports the import as
    // dirty, Valid otherwise.
    return game.lib.CSD_IsImportDirty() ? CaveSetState::ImportDirty : CaveSetState::Valid;
}

// How the configuration names an entry.
std::string configName(const TZestawEtapow& entry) { return entry.name + "." + entry.extension; }

// Joins the levels folder with the file's own name, for example "Levels" and "Caves.bd" give
// "Levels/Caves.bd" with the platform's separator.
std::string entryPath(const TZestawEtapow& entry) {
    return (std::filesystem::path(kLevelsFolder) / entry.fileName).string();
}

// The import rejects more than GALLMOND_MAX_FILE_CAVES caves, so the narrowing cast of the cave
// count in LoadCaveSet keeps its value.
static_assert(GALLMOND_MAX_FILE_CAVES <= std::numeric_limits<decltype(CaveSets::caveCount)>::max(),
              "a set the library reads has a count that caveCount holds");

enum class ImportOutcome { Loaded, Unreadable, TooLarge, NoCave };

// Imports the selected entry; Loaded when the set is usable (read, with 1 to
// GALLMOND_MAX_FILE_CAVES caves, the most the library reads).
ImportOutcome importSelected(GameState& game) {
    // Callers keep selectedSet inside the list: LoadCaveSet checks that the list is not empty, and
    // FindCaveSets and the erase step bring the index back into range.
    const TZestawEtapow& entry = game.sets.caveSets[game.sets.selectedSet];
    // Handles into the previously imported set must not outlive it, so they are dropped before the
    // new import.
    game.lib.CSD_Reset();
    game.dropCaveHandles();
    const std::string path = entryPath(entry);
    const int32_t result = game.lib.CSD_Import(path.c_str(), libraryFormat(entry.format));
    // A file-too-large code is reported apart from other failures, so its message can name the
    // limit.
    if (result == GALLMOND_FILE_TOO_LARGE)
        return ImportOutcome::TooLarge;
    if (result != GALLMOND_OK)
        return ImportOutcome::Unreadable;
    const uint32_t caves = game.lib.CSD_GetCaves();
    // A set that reports more caves than the library's maximum counts as too large; one with zero
    // caves counts as NoCave.
    if (caves > GALLMOND_MAX_FILE_CAVES)
        return ImportOutcome::TooLarge;
    return caves >= 1 ? ImportOutcome::Loaded : ImportOutcome::NoCave;
}

// Why a set is left out of the list, naming it: a set never vanishes unseen.
// Messages are 8-bit texts; the file name is the platform's, UTF-8.
std::string leftOutMessage(const TZestawEtapow& entry, ImportOutcome outcome) {
    const std::string set = "The cave set \"" + messageTextOf(entry.fileName) + "\" ";
    switch (outcome) {
    case ImportOutcome::TooLarge:
        return set + kSetTooLargeText;
    case ImportOutcome::NoCave:
        return set + kSetWithoutCavesText;
    // Loaded never reaches here, because callers only ask for a message after a failure.
    default:
        return set + kSetUnreadableText;
    }
}

} // namespace

void AddCaveSetFiles(GameState& game, const std::string& extension, CaveSetFormat format, bool validate) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code form means a levels folder that cannot be opened yields no files instead of
    // throwing.
    for (const auto& item : std::filesystem::directory_iterator(kLevelsFolder, error)) {
        const std::filesystem::path& path = item.path();
        const std::string ext = path.extension().string();
        // Only the found extension is upper-cased, so "x.bd" and "x.Bd" both match "BD"; the
        // extension passed in must already be upper case.
        if (asciiUpper(ext) != "." + extension)
            continue;
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(path, sizeError);
        // Empty and one-byte files, and files whose size cannot be read, never enter the list.
        if (sizeError || size <= 1)
            continue;
        files.push_back(path);
    }
    // In the order of the real names, so the list does not depend on the folder's order.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        TZestawEtapow entry;
        entry.fileName = path.filename().string();
        // Strips the dot and the extension: "Caves.bd" with "BD" gives "Caves". The length is that
        // of the argument, which equals the matched one.
        entry.name = entry.fileName.substr(0, entry.fileName.size() - extension.size() - 1);
        entry.extension = extension;
        // For example "Caves   [BDCFF]".
        entry.listText = entry.name + "   [" + formatTag(format) + "]";
        entry.format = format;
        const std::string key = asciiUpper(entry.name);
        // The first entry not below the new key: inserting before it keeps the order. With equal
        // names the newer entry goes first, so a MAP file "caves" lands ahead of an existing
        // "Caves" BD entry.
        auto at =
            std::find_if(game.sets.caveSets.begin(), game.sets.caveSets.end(),
                         [&](const TZestawEtapow& caveSet) { return !(asciiUpper(caveSet.name) < key); });
        // insert may invalidate iterators; at is reassigned to the new element.
        at = game.sets.caveSets.insert(at, entry);
        if (validate) {
            // Validation imports every file in turn, so afterwards the library holds the last file
            // validated, not the selected set; FindCaveSets reloads the selection after this.
            game.lib.CSD_Reset();
            game.dropCaveHandles();
            // A set that cannot be used shows as faulty until choosing it names the reason.
            if (game.lib.CSD_Import(entryPath(*at).c_str(), libraryFormat(format)) != GALLMOND_OK ||
                game.lib.CSD_GetCaves() == 0) {
                at->state = CaveSetState::ImportDirty;
                continue;
            }
            // Validation runs only on a set that imported and holds at least one cave.
            game.lib.CSD_ValidateCavesInternalData();
            at->state = importedState(game);
        }
    }
}

bool FindCaveSets(GameState& game, bool reselect) {
    std::string name;
    CaveSetFormat format = CaveSetFormat::BDCFF;
    const int32_t cave = game.cave.gra.currentCave;
    // The selected entry's name and format are kept before clearing, because its index can change
    // in the rebuilt list.
    if (reselect && game.sets.selectedSet >= 0 &&
        game.sets.selectedSet < static_cast<int32_t>(game.sets.caveSets.size())) {
        name = game.sets.caveSets[game.sets.selectedSet].name;
        format = game.sets.caveSets[game.sets.selectedSet].format;
    }
    game.sets.caveSets.clear();
    AddCaveSetFiles(game, "BD", CaveSetFormat::BDCFF, reselect);
    AddCaveSetFiles(game, "MAP", CaveSetFormat::OldQX7K, reselect);
    // The index is brought into range before the empty check, so every later use of it indexes a
    // real entry.
    if (game.sets.selectedSet < 0 || game.sets.selectedSet >= static_cast<int32_t>(game.sets.caveSets.size()))
        game.sets.selectedSet = 0;
    if (game.sets.caveSets.empty()) {
        game.host.showError("No cave sets in the game directory!");
        game.host.requestClose();
        return false;
    }
    if (reselect) {
        // A result outside the list, such as a negative one, becomes the first or last index.
        game.sets.selectedSet = std::clamp(game.editorHooks->editorFindCaveSet(name, format), 0,
                                           static_cast<int32_t>(game.sets.caveSets.size()) - 1);
        // The cave kept before the rescan is restored; LoadCaveSet resets it to 1 if the set now
        // holds fewer caves.
        game.cave.gra.currentCave = cave;
        // LoadCaveSet may rescan with reselect false, which does not come back here.
        if (!LoadCaveSet(game, false))
            return false;
        return StartCave(game, game.cave.gra, game.cave.grid, game.cave.gra.currentCave, false);
    }
    return true;
}

void SelectSavedCaveSet(GameState& game) {
    // Compared upper-cased; the first match wins, and with no match the selection, cave and level
    // stay as they are.
    const std::string saved = asciiUpper(game.config.lastCaveSet);
    for (std::size_t i = 0; i < game.sets.caveSets.size(); ++i)
        if (asciiUpper(configName(game.sets.caveSets[i])) == saved) {
            game.sets.selectedSet = static_cast<int32_t>(i);
            game.cave.gra.currentCave = game.config.cave;
            game.cave.gra.level = game.config.level;
            return;
        }
}

void rememberLastCaveSet(GameState& game) {
    // loadedSet stays empty until a LoadCaveSet succeeds.
    if (game.sets.loadedSet.empty())
        return;
    game.config.lastCaveSet = game.sets.loadedSet;
    game.config.cave = game.cave.gra.currentCave;
    game.config.level = game.cave.gra.level;
}

bool LoadCaveSet(GameState& game, bool retry) {
    // With retry set, no rescan happens and a failing entry is dropped at once.
    bool rescanned = retry;
    while (true) {
        if (game.sets.caveSets.empty())
            return false;
        game.host.setWaitCursor(true);
        const ImportOutcome outcome = importSelected(game);
        // A loaded set keeps the wait cursor until it is validated: that can
        // take longer than the import.
        if (outcome == ImportOutcome::Loaded)
            break;
        game.host.setWaitCursor(false);
        // The first failure rescans the folder without validating and retries at the same index,
        // which FindCaveSets keeps while it is in range.
        if (!rescanned) {
            rescanned = true;
            if (!FindCaveSets(game, false))
                return false;
            continue;
        }
        game.host.showError(leftOutMessage(game.sets.caveSets[game.sets.selectedSet], outcome));
        if (game.sets.caveSets.size() > 1) {
            // The failing entry is removed; if it was last the selection wraps, for example index
            // 2 of 3 becomes 0 in a list of 2.
            game.sets.caveSets.erase(game.sets.caveSets.begin() + game.sets.selectedSet);
            if (game.sets.selectedSet >= static_cast<int32_t>(game.sets.caveSets.size()))
                game.sets.selectedSet = 0;
            continue;
        }
        // The only remaining entry failed: its own message is followed by this one, and the
        // program is asked to close.
        game.host.showError("Error while loading the caveset! The application will close now.");
        game.host.requestClose();
        return false;
    }
    game.lib.CSD_ValidateCavesInternalData();
    game.sets.caveSets[game.sets.selectedSet].state = importedState(game);
    game.sets.loadedSet = configName(game.sets.caveSets[game.sets.selectedSet]);
    game.sets.setParams = game.lib.CSD_AtParams();
    // The cast keeps the value: importSelected rejected larger counts and the static_assert checks
    // the field can hold them.
    game.sets.caveCount = static_cast<uint16_t>(game.lib.CSD_GetCaves());
    game.cave.gra.livesAtStart = static_cast<int32_t>(game.sets.setParams->initialLives);
    game.cave.gra.maxLives = static_cast<int32_t>(game.sets.setParams->maximumLives);
    // A set declaring 0 levels gets 1; more than kLevelCount gets kLevelCount.
    game.cave.gra.levelCount =
        static_cast<int32_t>(std::clamp<uint32_t>(game.sets.setParams->levels, 1, kLevelCount));
    ++game.sets.caveSetLoads;
    readCaveSetTexts(game);
    // The level and cave from before are kept when they fit the new set, otherwise reset; cave 25
    // in a set of 20 becomes 1.
    if (game.cave.gra.level < 0 || game.cave.gra.level >= game.cave.gra.levelCount)
        game.cave.gra.level = 0;
    if (game.cave.gra.currentCave > game.sets.caveCount || game.cave.gra.currentCave < 1)
        game.cave.gra.currentCave = 1;
    // The editor is refreshed only while its window exists, and its cave view only when the editor
    // is on.
    if (game.editorHooks->editorWindowExists()) {
        game.editorHooks->editorSetLevelMaximum(game.cave.gra.levelCount - 1);
        game.editorHooks->editorRefreshLists();
        if (game.machine.editorOn)
            game.editorHooks->editorRefreshCaveView();
    }
    // The wait cursor set in the loop ends here, after validation and all copies.
    game.host.setWaitCursor(false);
    return true;
}

void readCaveSetTexts(GameState& game) {
    const LibraryApi& lib = game.lib;
    // Fills setTexts in the order name, author, date, description.
    game.sets.setTexts = {copyText(lib.CSD_GetName()), copyText(lib.CSD_GetAuthor()),
                          copyText(lib.CSD_GetDate()), copyText(lib.CSD_GetDesc())};
}

void ReloadCaveSet(GameState& game) {
    // A set that cannot be loaded has already ended the program: nothing to show.
    if (!LoadCaveSet(game, false))
        return;
    const TZestawEtapow& entry = game.sets.caveSets[game.sets.selectedSet];
    // Statistics are loaded by the entry's name and format after the set has loaded.
    game.statsStore->loadSetStatsForProfile(entry.name, entry.format);
    if (game.menu.statisticsOpen)
        game.host.makeThumbnailTexture();
}

CaveSetFormat selectedSetFormat(const CaveSets& sets) {
    // Any index outside the list, such as -1, gives BDCFF.
    return sets.selectedSet >= 0 && sets.selectedSet < static_cast<int32_t>(sets.caveSets.size())
               ? sets.caveSets[static_cast<std::size_t>(sets.selectedSet)].format
               : CaveSetFormat::BDCFF;
}

} // namespace qx7k
