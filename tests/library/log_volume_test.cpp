// How much one exported call may write to the logs, whatever the set holds.
#include "log.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gallmond::test {
namespace {

using LogVolumeTest = LibraryTest;

// A 200 x 200 cave of dirt with objects that each add a boulder 150 cells right
// and down of every dirt cell: only the cells of the top-left 50 x 50 have
// room, so every other dirt cell reports that it cannot place one. With 99 of
// them the cave's objects draw as many cells as a cave may.
constexpr int kAdds = 99;

std::string addingCave(int adds = kAdds, const std::string& extraObjects = "") {
    std::string cave = "[cave]\nName=Adds\nSize=200 200 0 0 199 199\n[objects]\nFillRect=0 0 199 199 DIRT\n";
    for (int i = 0; i < adds; ++i)
        cave += "Add=150 150 DIRT BOULDER\n";
    return cave + extraObjects + "[/objects]\n[/cave]\n";
}

std::string setOf(const std::string& caves) {
    return "[BDCFF]\n[game]\nLevels=5\n" + caves + "[/game]\n[/BDCFF]\n";
}

// Each Add meets every dirt cell but those of the bottom-right 50 x 50, which
// the cells of the top-left 50 x 50 turned to boulders before the walk got there.
constexpr uint64_t kUnplaceablePerAdd = 200u * 200u - 2u * 50u * 50u;

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The count line after the Adds of `builds` builds of `adds` objects each.
std::string countLine(uint64_t builds, uint64_t adds = kAdds) {
    return "RepeatedLines.NotWritten[" +
           std::to_string(builds * adds * kUnplaceablePerAdd - RepeatCap::kRepeatsWritten) +
           "].Kind[CaveObjectAdd::Apply().CanNotPlace[].Pos[][]]\r";
}

// What a call appended to the log.
template <typename Call> std::string appendedBy(const std::filesystem::path& log, Call&& call) {
    const std::size_t before = readFile(log).size();
    call();
    return readFile(log).substr(before);
}

TEST_F(LogVolumeTest, EachCallThatBuildsTheMapWritesTheFirstLinesAndOneCount) {
    struct Case {
        const char* call;
        uint64_t builds;
        std::function<void()> run;
    };
    // Each row has a folder of its own.
    const auto written = [this] { return (dir() / "out.bd").string(); };
    const Case cases[] = {
        {"CSD_AtMapData of a level", 1, [] { EXPECT_NE(CSD_AtMapData(0, 2, 0), nullptr); }},
        {"CSD_AtMapData of no level", 1, [] { EXPECT_NE(CSD_AtMapData(0, -1, 0), nullptr); }},
        {"CSD_ValidateCavesInternalData", 1, [] { EXPECT_EQ(CSD_ValidateCavesInternalData(), 1); }},
        {"CSD_Export", 1, [&] { EXPECT_EQ(CSD_Export(written().c_str(), 0, -1), 0); }},
        {"CSD_ExportSingleCaveData", 1,
         [&] { EXPECT_EQ(CSD_ExportSingleCaveData(0, written().c_str(), 0, 0), 0); }},
        {"CP_ConvertObjectsToMap", 1, [] { CP_ConvertObjectsToMap(CSD_AtCaveParams(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SetUp();
        CSD_SetupLogFileName("t.log");
        ASSERT_EQ(importText(dir() / "adds.bd", setOf(addingCave())), 0);
        const std::string log = appendedBy(dir() / "t.log", c.run);

        const std::vector<std::string> unplaceable = linesWith(log, "CanNotPlace[7]");
        ASSERT_EQ(unplaceable.size(), RepeatCap::kRepeatsWritten) << "the first of the kind";
        // An export names the file it writes.
        const std::string prefix = std::string(kStamp) + "[" + CaveSetData::Instance().CurrentFileName + "].";
        EXPECT_EQ(unplaceable.front(), prefix + "CaveObjectAdd::Apply().CanNotPlace[7].Pos[200][150]\r");
        EXPECT_EQ(unplaceable.back(), prefix + "CaveObjectAdd::Apply().CanNotPlace[7].Pos[219][150]\r");
        const std::vector<std::string> counts = linesWith(log, "RepeatedLines.NotWritten[");
        ASSERT_EQ(counts.size(), 1u);
        EXPECT_EQ(counts[0], prefix + countLine(c.builds));
        EXPECT_LT(log.size(), 16u * 1024u);
    }
}

// A load validates every cave: one cap spans the whole set, not one a cave.
TEST_F(LogVolumeTest, OneValidationOfManyCavesWritesOneQuota) {
    CSD_SetupLogFileName("t.log");
    // An entrance and an exit keep each cave clean, so validation goes on to the next.
    const std::string cave = addingCave(kAdds - 1, "Point=1 1 INBOX\nPoint=2 1 OUTBOX\n");
    ASSERT_EQ(importText(dir() / "adds.bd", setOf(cave + cave + cave)), 0);
    const std::string log =
        appendedBy(dir() / "t.log", [] { EXPECT_EQ(CSD_ValidateCavesInternalData(), 0); });
    EXPECT_EQ(linesWith(log, "CanNotPlace[7]").size(), RepeatCap::kRepeatsWritten);
    const std::vector<std::string> counts = linesWith(log, "RepeatedLines.NotWritten[");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_NE(counts[0].find(countLine(3, kAdds - 1)), std::string::npos);
}

// A cave may hold tens of thousands of objects: their reports are capped too.
TEST_F(LogVolumeTest, ReportsOfEachObjectAreCapped) {
    CSD_SetupLogFileName("t.log");
    const std::string cave = "[cave]\nSize=10 10\n[objects]\n" + repeated("Add=-1 0 BOULDER DIAMOND\n", 30) +
                             "[/objects]\n[/cave]\n";
    ASSERT_EQ(importText(dir() / "negative.bd", setOf(cave)), 0);
    const std::string log = appendedBy(dir() / "t.log", [] { CSD_AtMapData(0, 0, 0); });
    EXPECT_EQ(linesWith(log, "NegativeIncValues[-1][0].[BOULDER].[DIAMOND]").size(),
              RepeatCap::kRepeatsWritten);
    EXPECT_EQ(
        linesWith(log,
                  "RepeatedLines.NotWritten[10].Kind[CaveObjectAdd::Apply().NegativeIncValues[][].[].[]]")
            .size(),
        1u);
}

// Each call has a cap of its own: the next start of the cave reports again.
TEST_F(LogVolumeTest, EveryCallStartsAFreshQuota) {
    CSD_SetupLogFileName("t.log");
    ASSERT_EQ(importText(dir() / "adds.bd", setOf(addingCave())), 0);
    for (int start = 0; start < 3; ++start) {
        const std::string log = appendedBy(dir() / "t.log", [] { CSD_AtMapData(0, 0, 0); });
        EXPECT_EQ(linesWith(log, "CanNotPlace[7]").size(), RepeatCap::kRepeatsWritten);
        EXPECT_EQ(linesWith(log, countLine(1)).size(), 1u);
    }
}

} // namespace
} // namespace gallmond::test
