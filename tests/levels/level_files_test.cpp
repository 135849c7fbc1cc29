// The shipped cave sets as files: each imports and validates clean, the main set
// uses every element of the game, and the levels of every cave get harder.
#include "level_folder.h"

#include "game/core/cave_set_list.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qx7k::test {
namespace {

// Looks up the library's element id for a name; the 0 is passed as the second argument on every
// lookup in this file.
uint8_t id(const char* name) { return G_GetCEIDFromName(name, 0); }

// True for any facing of a firefly, butterfly or stonefly; the ids are looked up again for each
// cell tested.
bool isCreature(uint8_t element) {
    for (const char* name : {"FIREFLYl", "FIREFLYu", "FIREFLYr", "FIREFLYd", "BUTTERFLYl", "BUTTERFLYu",
                             "BUTTERFLYr", "BUTTERFLYd", "STONEFLYl", "STONEFLYu", "STONEFLYr", "STONEFLYd"})
        if (element == id(name))
            return true;
    return false;
}

// Every element id that appears in some cave of the loaded set on some level.
std::set<uint8_t> elementsOfSet() {
    // A set, so each id is kept once however many caves and levels use it.
    std::set<uint8_t> found;
    for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave)
        for (int32_t level = 0; level < GALLMOND_LEVELS; ++level)
            for (uint8_t element : playLayerCells(cave, level))
                found.insert(element);
    return found;
}

// True if the id of at least one of the names was found; used where any facing of a creature is
// enough.
bool anyOf(const std::set<uint8_t>& found, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return found.count(id(name)) > 0; });
}

// Stops at the first cave whose parameters give a positive number of random-fill elements.
bool anyCaveHasRandomFill() {
    for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave)
        if (CP_GetRandomFillElements(CSD_AtCaveParams(cave)) > 0)
            return true;
    return false;
}

using ShippedLevelsTest = LevelFolderTest;

TEST_F(ShippedLevelsTest, EveryFileImportsAndValidatesClean) {
    const auto files = shippedLevelFiles();
    // Exactly two shipped files are expected.
    ASSERT_EQ(files.size(), 2u);
    for (const LevelFile& file : files) {
        const std::string name = file.path.filename().string();
        SCOPED_TRACE(name);
        // Reset before each import, so the second file is not imported on top of the first one's
        // caves.
        CSD_Reset();
        ASSERT_EQ(CSD_Import(("Levels/" + name).c_str(), file.format), GALLMOND_OK);
        EXPECT_EQ(CSD_IsImportDirty(), 0);
        EXPECT_EQ(CSD_ValidateCavesInternalData(), 0);
        EXPECT_EQ(CSD_AtParams()->levels, 5u);
        const uint32_t caves = CSD_GetCaves();
        // Format 0 files need at least five caves, the other format at least three.
        EXPECT_GE(caves, file.format == 0 ? 5u : 3u);
        for (uint32_t cave = 0; cave < caves; ++cave) {
            CaveParamsBlock* p = CSD_AtCaveParams(cave);
            SCOPED_TRACE("cave " + std::to_string(cave + 1));
            // On failure the first remark at index 1 is printed, to show what the import left
            // there.
            EXPECT_EQ(CP_GetRemarksCount(p, 1), 0u) << copyText(CP_GetRemark(p, 1, 0));
            EXPECT_EQ(p->oldFormat, file.format);
            // Format 0 caves keep their title as a name, the other format as a description.
            const std::string title = copyText(file.format == 0 ? CP_GetName(p) : CP_GetDesc(p));
            EXPECT_FALSE(title.empty());
            for (int32_t level = 0; level < GALLMOND_LEVELS; ++level)
                EXPECT_GE(p->randSeed[level], 0) << "a shipped cave gives its own seeds";
        }
    }
}

TEST_F(ShippedLevelsTest, TheFirstListedSetIsTheMainSet) {
    // With no set named in the configuration, the first set is the one played.
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_FALSE(game().sets.caveSets.empty());
    EXPECT_EQ(game().sets.caveSets[0].fileName, kMainSet);
    EXPECT_EQ(game().sets.caveSets[0].format, CaveSetFormat::BDCFF);
    ASSERT_TRUE(LoadCaveSet(game(), false));
    EXPECT_EQ(game().sets.caveSets[0].state, CaveSetState::Valid);
    EXPECT_EQ(game().cave.gra.levelCount, 5);
}

TEST_F(ShippedLevelsTest, TheMainSetUsesEveryElement) {
    ASSERT_TRUE(loadSet(kMainSet));
    const std::set<uint8_t> found = elementsOfSet();
    for (const char* name : {"SPACE", "DIRT", "WALL", "MAGICWALL", "STEELWALL", "HEXPANDINGWALL", "BOULDER",
                             "DIAMOND", "AMOEBA", "INBOX", "OUTBOX", "SLIME", "DUMMY", "HIDDENOUTBOX",
                             "VEXPANDINGWALL", "EXPANDINGWALL", "STEELWALLDESTRUCTABLE"})
        EXPECT_TRUE(found.count(id(name))) << name;
    EXPECT_TRUE(anyOf(found, {"FIREFLYl", "FIREFLYu", "FIREFLYr", "FIREFLYd"}));
    EXPECT_TRUE(anyOf(found, {"BUTTERFLYl", "BUTTERFLYu", "BUTTERFLYr", "BUTTERFLYd"}));
    // A stonefly can only come from an object: its map character reads back as a butterfly.
    EXPECT_TRUE(anyOf(found, {"STONEFLYl", "STONEFLYu", "STONEFLYr", "STONEFLYd"}));
    EXPECT_TRUE(anyCaveHasRandomFill());
}

TEST_F(ShippedLevelsTest, TheOlderSetUsesWhatTheBottomUpEngineKnows) {
    ASSERT_TRUE(loadSet(kOlderSet));
    const std::set<uint8_t> found = elementsOfSet();
    for (const char* name :
         {"DIRT", "WALL", "MAGICWALL", "STEELWALL", "HEXPANDINGWALL", "BOULDER", "DIAMOND", "AMOEBA", "INBOX",
          "OUTBOX", "SLIME", "DUMMY", "HIDDENOUTBOX", "STEELWALLDESTRUCTABLE"})
        EXPECT_TRUE(found.count(id(name))) << name;
    EXPECT_TRUE(anyOf(found, {"FIREFLYl", "FIREFLYu", "FIREFLYr", "FIREFLYd"}));
    EXPECT_TRUE(anyOf(found, {"BUTTERFLYl", "BUTTERFLYu", "BUTTERFLYr", "BUTTERFLYd"}));
    EXPECT_TRUE(anyCaveHasRandomFill()) << "a random-fill array gives the set its five levels";
}

// Each level is compared with the one before it, and level 5 with level 1.
TEST_F(ShippedLevelsTest, LevelsGetHarder) {
    for (const char* file : {kMainSet, kOlderSet}) {
        ASSERT_TRUE(loadSet(file));
        for (uint32_t cave = 0; cave < CSD_GetCaves(); ++cave) {
            SCOPED_TRACE(std::string(file) + " cave " + std::to_string(cave + 1));
            const CaveParamsBlock* p = CSD_AtCaveParams(cave);
            std::vector<int> creatures;
            for (int32_t level = 0; level < GALLMOND_LEVELS; ++level) {
                const auto cells = playLayerCells(cave, level);
                creatures.push_back(static_cast<int>(std::count_if(cells.begin(), cells.end(), isCreature)));
                if (level == 0)
                    continue;
                SCOPED_TRACE("level " + std::to_string(level + 1));
                // These neighbour checks are not strict: a level may equal the one before it.
                EXPECT_GE(creatures[level], creatures[level - 1]);
                EXPECT_LE(p->caveTime[level], p->caveTime[level - 1]);
                EXPECT_GE(p->diamondsRequired[level], p->diamondsRequired[level - 1]);
                // The older format has one scan delay for all levels.
                const auto& speed = p->oldFormat ? p->caveDelay : p->frameTime;
                // A smaller delay or frame time means faster scans, so it must not grow from one
                // level to the next.
                EXPECT_LE(speed[level], speed[level - 1]);
            }
            // Only the main set must have strictly more creatures on its last level than on its
            // first.
            if (std::string(file) == kMainSet) {
                EXPECT_GT(creatures[4], creatures[0]) << "more creatures on the last level";
            }
            // For both sets, the last level must have strictly less time and strictly more
            // required diamonds than the first.
            EXPECT_LT(p->caveTime[4], p->caveTime[0]);
            EXPECT_GT(p->diamondsRequired[4], p->diamondsRequired[0]);
        }
    }
}

} // namespace
} // namespace qx7k::test
