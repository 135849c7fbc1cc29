/*
 * Tests CaveData::Export, which appends one [cave] section to a string. The section holds the
 * params' BDCFF attributes, remarks, a [map] drawn from the base layer, an [objects] section, a
 * [demo] section, the closing tag and a blank line. The file also tests CSD_ExportSingleCaveData,
 * which writes that same text to a file with CR LF line ends. attributes() yields the attribute
 * block Export embeds, and setRow() fills map rows for the expected text.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "keywords.h"
#include "test_support.h"
#include "text_file.h"

namespace gallmond::test {
namespace {

using CaveSectionWriterTest = LibraryTest;

// Call after Export: attribute output depends on the elements the cave uses, which Export
// recomputes.
std::string attributes(CaveData& cave) {
    std::string out;
    cave.AtParams().ExportBDCFF(out);
    return out;
}

// Writes the cells from x = 0 rightwards along row y.
void setRow(CaveData& cave, uint32_t y, std::initializer_list<MapCell> cells) {
    uint32_t x = 0;
    for (const MapCell& cell : cells)
        cave.AtMapData().base()[cellIndex(x++, y)] = cell;
}

TEST_F(CaveSectionWriterTest, WholeSection) {
    CaveData cave(context(), 0);
    CaveParamsExt& p = cave.AtParams();
    p.width = 6;
    p.height = 4;
    for (uint32_t x = 0; x < 6; ++x) {
        cave.AtMapData().base()[cellIndex(x, 0)] = {E_STEELWALL, 0};
        cave.AtMapData().base()[cellIndex(x, 3)] = {E_STEELWALL, 0};
    }
    setRow(cave, 1,
           {{E_STEELWALL, 0}, {E_INBOX, 0}, {E_DIRT, 0}, {E_DIAMOND, 0}, {E_OUTBOX, 0}, {E_STEELWALL, 0}});
    setRow(cave, 2,
           {{E_STEELWALL, 0},
            {E_DIRT, 1},
            {E_STONEFLYl, 0},
            {E_DIAMONDBIRTH3, 0},
            {E_DIAMONDBIRTH1, 0},
            {E_STONEFLYd, 0}});
    // Validate remarks are not written, and Export clears them. A line feed inside a remark is
    // written as a space.
    cave.AddRemark("from the file", RK_Original, false);
    cave.AddRemark("odd\nline", RK_Import, false);
    cave.AddRemark("checked", RK_Validate, false);
    cave.AddRemark("drawn", RK_Custom, false);
    // The cave's own objects are written after the points taken from map cells. The levelled Line
    // gets a [Level=1,2] block.
    cave.AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(E_BOULDER, MapPos{0, 0}));
    auto line = std::make_unique<CaveObjectLine>(E_WALL, MapPos{0, 2}, MapPos{3, 2});
    line->levels = {1, 1, 0, 0, 0};
    cave.AtMapData().objects().push_back(std::move(line));
    p.SetDemoData("RRDD\r\nLL");

    std::string out = "before\n";
    // Export returns 0 on success and appends after the existing text.
    ASSERT_EQ(cave.Export(out, 0, -1), 0u);
    EXPECT_EQ(cave.GetRemarksCount(RK_Validate), 0u);
    // Only the cells at (2,2) and (3,2) appear as Points. The demo's CR LF is written as two
    // spaces.
    EXPECT_EQ(out, "before\n[cave]\n" + attributes(cave) +
                       "Remark=from the file\n"
                       "Remark=odd line\n"
                       "Remark=drawn\n"
                       "[map]\n"
                       "WWWWWW\n"
                       "WP.dXW\n"
                       "W.C??c\n"
                       "WWWWWW\n"
                       "[/map]\n"
                       "[objects]\n"
                       "Point=2 2 STONEFLYl\n"
                       "Point=3 2 DIAMONDBIRTH3\n"
                       "Point=0 0 BOULDER\n"
                       "[Level=1,2]\n"
                       "Line=0 2 3 2 WALL\n"
                       "[/Level]\n"
                       "[/objects]\n"
                       "[demo]\n"
                       "RRDD  LL\n"
                       "[/demo]\n"
                       "[/cave]\n"
                       "\n");
}

TEST_F(CaveSectionWriterTest, StandInPointsOfACaveWithoutObjectsKeepItsFrame) {
    CaveData cave(context(), 0);
    cave.AtParams().width = 4;
    cave.AtParams().height = 3;
    setRow(cave, 0, {{E_STEELWALL, 0}, {E_STEELWALL, 0}, {E_STEELWALL, 0}, {E_STEELWALL, 0}});
    setRow(cave, 1, {{E_DIRT, 0}, {E_STONEFLYu, 0}, {E_SPACE, 0}, {E_STONEFLYr, 0}});
    setRow(cave, 2, {{E_STEELWALL, 0}, {E_BOULDER, 1}, {E_STEELWALL, 0}, {E_STEELWALL, 0}});
    std::string out;
    ASSERT_EQ(cave.Export(out, 0, -1), 0u);
    EXPECT_NE(out.find("[map]\nWWWW\n.b B\nWrWW\n[/map]\n"
                       "[objects]\n"
                       "Point=1 1 STONEFLYu\n"
                       "Point=3 1 STONEFLYr\n"
                       "Point=0 1 DIRT\n"
                       "[/objects]\n"),
              std::string::npos)
        << out;
}

// The only cell set lies outside the cave, and there are no objects, so no [map] or [objects]
// section is written.
TEST_F(CaveSectionWriterTest, RandomCellsOnlyAndNoObjectsGiveNoSections) {
    CaveData cave(context(), 0);
    cave.AtMapData().base()[cellIndex(50, 5)] = {E_BOULDER, 0}; // outside the cave
    std::string out;
    ASSERT_EQ(cave.Export(out, 0, 2), 0u);
    EXPECT_EQ(out, "[cave]\n" + attributes(cave) + "[/cave]\n\n");
}

TEST_F(CaveSectionWriterTest, UsedElementsAreThoseOfTheCaveAsItIsNow) {
    CaveData cave(context(), 0);
    cave.AtMapData().SetElement(1, 3, 3, E_AMOEBA);
    std::string out;
    ASSERT_EQ(cave.Export(out, 0, -1), 0u);
    // AmoebaTime is written only while an amoeba is in the cave at export time; replacing it with
    // dirt drops the line.
    EXPECT_NE(out.find("\nAmoebaTime=999\n"), std::string::npos);
    cave.AtMapData().SetElement(1, 3, 3, E_DIRT);
    out.clear();
    ASSERT_EQ(cave.Export(out, 0, -1), 0u);
    EXPECT_EQ(out.find("AmoebaTime"), std::string::npos);
}

TEST_F(CaveSectionWriterTest, SingleCaveFile) {
    CSD_InsertCave(0);
    CSD_InsertCave(1);
    CaveData& cave = *CaveSetData::Instance().AtCave(1);
    cave.AtParams().SetText(CK_Name, "Second");
    EXPECT_EQ(CSD_ExportSingleCaveData(1, "one.bd", 0, -1), 0);
    std::string expected;
    cave.Export(expected, 0, -1);
    // The file holds exactly the Export text with each line feed turned into CR LF.
    EXPECT_EQ(readFile(dir() / "one.bd"), toCrLf(expected));
    EXPECT_TRUE(readFile(dir() / "one.bd").starts_with("[cave]\r\nName=Second\r\n"));
    // Cave 2 does not exist, so the call returns 6 and creates no file. A missing directory
    // returns 1 and logs the file name and format.
    EXPECT_EQ(CSD_ExportSingleCaveData(2, "two.bd", 0, -1), 6);
    EXPECT_EQ(CSD_ExportSingleCaveData(1, "nodir/one.bd", 0, -1), 1);
    EXPECT_EQ(errorLog(), std::string(kStamp) +
                              "CaveData::TestExport().LF_Write().FileName[nodir/one.bd].Format[BDCFF]\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "two.bd"));
}

} // namespace
} // namespace gallmond::test
