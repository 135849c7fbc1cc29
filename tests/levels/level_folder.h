// The shipped cave sets in a "Levels/" folder of a test's own, with a game that
// plays them as a player would: Classic control, the time limit on, the default
// keys, and the clock seed of the core tests.
#pragma once

#include "core_test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx7k::test {

struct LevelFile {
    std::filesystem::path path;
    uint8_t format; // 0 BDCFF, 1 the older own format
};

// The files of the levels folder, by extension, in name order.
std::vector<LevelFile> shippedLevelFiles();

class LevelFolderTest : public CoreTest {
protected:
    void SetUp() override;
    // Lists the sets as the game does and loads the one in the named file.
    testing::AssertionResult loadSet(const std::string& fileName);
};

// The sets shipped with the game: the main one and the small one in the older format.
inline constexpr const char* kMainSet = "Kavrix.bd";
inline constexpr const char* kOlderSet = "Relics.map";

// The library element id of every cell of a cave's play layer built for a level.
std::vector<uint8_t> playLayerCells(uint32_t cave, int32_t level);

} // namespace qx7k::test
