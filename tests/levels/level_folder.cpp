/*
 * Gathers the shipped level files and gives tests a game that can load them. shippedLevelFiles
 * lists and orders the files, SetUp copies each one into a Levels folder and then resets the keys
 * and options, loadSet picks one listed set and loads it, and playLayerCells reads back the play
 * layer that was built.
 */
#include "level_folder.h"

#include "game/config/config_defaults.h"
#include "game/core/cave_set_list.h"

#include <algorithm>

namespace qx7k::test {

std::vector<LevelFile> shippedLevelFiles() {
    std::vector<LevelFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(QX7K_LEVELS_DIR)) {
        std::string ext = entry.path().extension().string();
        // The extension is lowercased first, so "Kavrix.BD" also counts as BDCFF. Files with any
        // other extension are skipped.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char letter) { return std::tolower(letter); });
        if (ext == ".bd")
            files.push_back({entry.path(), 0});
        else if (ext == ".map")
            files.push_back({entry.path(), 1});
    }
    // directory_iterator gives no fixed order, so sorting by full path makes the list the same on
    // every run.
    std::sort(files.begin(), files.end(),
              [](const LevelFile& left, const LevelFile& right) { return left.path < right.path; });
    return files;
}

void LevelFolderTest::SetUp() {
    CoreTest::SetUp();
    for (const LevelFile& file : shippedLevelFiles())
        std::filesystem::copy_file(file.path, std::filesystem::path("Levels") / file.path.filename());
    setDefaultKeys(game().config.keyBindings);
    game().config.options.fill(0);
}

testing::AssertionResult LevelFolderTest::loadSet(const std::string& fileName) {
    GameState& g = game();
    if (!FindCaveSets(g, false))
        return testing::AssertionFailure() << "no cave sets listed";
    const auto at = std::find_if(g.sets.caveSets.begin(), g.sets.caveSets.end(),
                                 [&](const TZestawEtapow& set) { return set.fileName == fileName; });
    if (at == g.sets.caveSets.end())
        return testing::AssertionFailure() << fileName << " is not listed";
    // The set is chosen by its index in the listed order, and LoadCaveSet loads the set at that
    // index.
    g.sets.selectedSet = static_cast<int32_t>(at - g.sets.caveSets.begin());
    if (!LoadCaveSet(g, false))
        return testing::AssertionFailure() << fileName << " does not load";
    return testing::AssertionSuccess();
}

std::vector<uint8_t> playLayerCells(uint32_t cave, int32_t level) {
    std::vector<uint8_t> found;
    MapDataHandle* map = CSD_AtMapData(cave, level, 0);
    const CaveParamsBlock* p = CSD_AtCaveParams(cave);
    if (!map || !p)
        return found;
    // Cells are read row by row, so cell (x, y) sits at y * width + x. A missing map or missing
    // params gives an empty vector.
    for (uint32_t y = 0; y < p->height; ++y)
        for (uint32_t x = 0; x < p->width; ++x)
            found.push_back(MD_AtElement(map, x, y, 0)->element);
    return found;
}

} // namespace qx7k::test
