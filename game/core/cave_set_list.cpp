#include "game/core/cave_set_list.h"

#include "game/common/ascii_case.h"
#include "game/core/cave_start.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace qx7k {
namespace {

std::string formatTag(CaveSetFormat format) { return format == CaveSetFormat::BDCFF ? "BDCFF" : "QX7K"; }

// After an import and its validation.
CaveSetState importedState(const GameState& g) {
    return g.lib.CSD_IsImportDirty() ? CaveSetState::ImportDirty : CaveSetState::Valid;
}

std::string entryPath(const TZestawEtapow& entry) {
    return (std::filesystem::path(kLevelsFolder) / entry.fileName).string();
}

static_assert(GALLMOND_MAX_CAVES == std::numeric_limits<decltype(GameState::caveCount)>::max(),
              "a set the game accepts has a count that caveCount holds");

// Imports the selected entry; true when the set is usable (read, with 1 to
// GALLMOND_MAX_CAVES caves, the count the library stops reading at).
bool importSelected(GameState& g) {
    const TZestawEtapow& entry = g.caveSets[g.selectedSet];
    g.lib.CSD_Reset();
    g.dropCaveHandles();
    const std::string path = entryPath(entry);
    if (g.lib.CSD_Import(path.c_str(), LibraryFormat(entry.format)) != GALLMOND_OK)
        return false;
    const uint32_t caves = g.lib.CSD_GetCaves();
    return caves >= 1 && caves <= GALLMOND_MAX_CAVES;
}

} // namespace

void AddCaveSetFiles(GameState& g, const std::string& extension, CaveSetFormat format, bool validate) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(kLevelsFolder, error)) {
        const std::filesystem::path& path = item.path();
        const std::string ext = path.extension().string();
        if (AsciiUpper(ext) != "." + extension)
            continue;
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(path, sizeError);
        if (sizeError || size <= 1)
            continue;
        files.push_back(path);
    }
    // In the order of the real names, so the list does not depend on the folder's order.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        TZestawEtapow entry;
        entry.fileName = path.filename().string();
        entry.name = entry.fileName.substr(0, entry.fileName.size() - extension.size() - 1);
        entry.extension = extension;
        entry.listText = entry.name + "   [" + formatTag(format) + "]";
        entry.format = format;
        const std::string key = AsciiUpper(entry.name);
        auto at = std::find_if(g.caveSets.begin(), g.caveSets.end(),
                               [&](const TZestawEtapow& e) { return !(AsciiUpper(e.name) < key); });
        at = g.caveSets.insert(at, entry);
        if (validate) {
            g.lib.CSD_Reset();
            g.dropCaveHandles();
            g.lib.CSD_Import(entryPath(*at).c_str(), LibraryFormat(format));
            g.lib.CSD_ValidateCavesInternalData();
            at->state = importedState(g);
        }
    }
}

bool FindCaveSets(GameState& g, bool reselect) {
    std::string name;
    CaveSetFormat format = CaveSetFormat::BDCFF;
    const int32_t cave = g.gra.currentCave;
    if (reselect && g.selectedSet >= 0 && g.selectedSet < static_cast<int32_t>(g.caveSets.size())) {
        name = g.caveSets[g.selectedSet].name;
        format = g.caveSets[g.selectedSet].format;
    }
    g.caveSets.clear();
    AddCaveSetFiles(g, "BD", CaveSetFormat::BDCFF, reselect);
    AddCaveSetFiles(g, "MAP", CaveSetFormat::OldQX7K, reselect);
    if (g.selectedSet < 0 || g.selectedSet >= static_cast<int32_t>(g.caveSets.size()))
        g.selectedSet = 0;
    if (g.caveSets.empty()) {
        g.host.showError("No cave sets in the game directory!");
        g.host.requestClose();
        return false;
    }
    if (reselect) {
        g.selectedSet = std::clamp(g.host.editorFindCaveSet(name, format), 0,
                                   static_cast<int32_t>(g.caveSets.size()) - 1);
        g.gra.currentCave = cave;
        if (!LoadCaveSet(g, false))
            return false;
        return StartCave(g, g.gra, g.grid, g.gra.currentCave, false);
    }
    return true;
}

void SelectSavedCaveSet(GameState& g) {
    const std::string saved = AsciiUpper(g.config.lastCaveSet);
    for (std::size_t i = 0; i < g.caveSets.size(); ++i)
        if (AsciiUpper(g.caveSets[i].name + "." + g.caveSets[i].extension) == saved) {
            g.selectedSet = static_cast<int32_t>(i);
            g.gra.currentCave = g.config.cave;
            g.gra.level = g.config.level;
            return;
        }
}

CaveSetFormat selectedSetFormat(const GameState& game) {
    return game.selectedSet >= 0 && game.selectedSet < static_cast<int32_t>(game.caveSets.size())
               ? game.caveSets[game.selectedSet].format
               : CaveSetFormat::BDCFF;
}

bool LoadCaveSet(GameState& g, bool retry) {
    bool rescanned = retry;
    while (true) {
        if (g.caveSets.empty())
            return false;
        g.host.setWaitCursor(true);
        const bool loaded = importSelected(g);
        g.host.setWaitCursor(false);
        if (loaded)
            break;
        if (!rescanned) {
            rescanned = true;
            if (!FindCaveSets(g, false))
                return false;
            continue;
        }
        if (g.caveSets.size() > 1) {
            g.caveSets.erase(g.caveSets.begin() + g.selectedSet);
            if (g.selectedSet >= static_cast<int32_t>(g.caveSets.size()))
                g.selectedSet = 0;
            continue;
        }
        g.host.showError("Error while loading the caveset! The application will close now.");
        g.host.requestClose();
        return false;
    }
    g.lib.CSD_ValidateCavesInternalData();
    g.caveSets[g.selectedSet].state = importedState(g);
    g.setParams = g.lib.CSD_AtParams();
    g.caveCount = static_cast<uint16_t>(g.lib.CSD_GetCaves());
    g.gra.livesAtStart = static_cast<int32_t>(g.setParams->initialLives);
    g.gra.maxLives = static_cast<int32_t>(g.setParams->maximumLives);
    g.gra.levelCount = static_cast<int32_t>(std::clamp<uint32_t>(g.setParams->levels, 1, kLevelCount));
    ++g.caveSetLoads;
    g.gra.level = std::clamp(g.gra.level, 0, g.gra.levelCount - 1);
    if (g.gra.currentCave > g.caveCount || g.gra.currentCave < 1)
        g.gra.currentCave = 1;
    if (g.host.editorWindowExists()) {
        g.host.editorSetLevelMaximum(g.gra.levelCount - 1);
        g.host.editorRefreshLists();
        if (g.editorOn)
            g.host.editorRefreshCaveView();
    }
    return true;
}

void ReloadCaveSet(GameState& g) {
    // A set that cannot be loaded has already ended the program: nothing to show.
    if (!LoadCaveSet(g, false))
        return;
    const TZestawEtapow& entry = g.caveSets[g.selectedSet];
    g.host.loadSetStatsForProfile(entry.name, entry.format);
    if (g.host.statisticsScreenOpen())
        g.host.makeThumbnailTexture();
}

} // namespace qx7k
