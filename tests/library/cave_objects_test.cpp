/*
 * Tests reading and writing a cave's [objects] section. Most tests pass text to ImportCaveObjects,
 * then check the cave's import remarks and error log, or write the objects back with
 * ExportCaveObjects and compare the text. readSection bundles that round trip with a fresh
 * CaveData, so every case starts with no objects and no remarks. Other tests drive single object
 * classes directly through Import, Describe, CellCount and CloneCaveObject. The expected strings
 * fix the accepted spellings, the upper-case form that is written back, and which malformed lines
 * are refused with exactly one remark.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "test_support.h"

namespace gallmond::test {
namespace {

using CaveObjectsTest = LibraryTest;

// Keeps the cave alive beside the written text, so a test can still inspect remarks, params and
// objects after the round trip.
struct ReadBack {
    std::unique_ptr<CaveData> cave;
    std::string written;
};

// Reads an [objects] section (after its opening tag) into a fresh cave and
// writes the objects back.
ReadBack readSection(const std::string& body) {
    // Each call builds its own cave, so remark counts and objects never carry over from one case
    // to the next.
    ReadBack r{std::make_unique<CaveData>(context(), 0), {}};
    // The body begins just after the opening tag, so reading starts at 0; ImportCaveObjects
    // advances pos, but readSection does not keep it.
    std::size_t pos = 0;
    ImportCaveObjects(body, pos, r.cave->AtMapData());
    ExportCaveObjects(r.cave->AtMapData(), r.written);
    return r;
}

TEST_F(CaveObjectsTest, LinesReadAndWrittenBack) {
    struct Case {
        const char* line;
        const char* written; // "" when the object is refused
    };
    // Element names match in any case and are written upper-case ("hexpanding_wall" becomes
    // HEXPANDINGWALL). A FillRect without a fill element repeats its border element. Reversed
    // FillRect corners are kept, but reversed Rectangle corners are refused. Extra trailing values
    // are dropped. The Raster step passes at 99 and -100 and fails at 100.
    const Case cases[] = {
        {"Point=5 3 diamond", "Point=5 3 DIAMOND"},
        {"Line=0 0 10 5 BOULDER", "Line=0 0 10 5 BOULDER"},
        {"Rectangle=1 2 3 4 wall", "Rectangle=1 2 3 4 WALL"},
        {"FillRect=0 0 9 9 STEELWALL SPACE", "FillRect=0 0 9 9 STEELWALL SPACE"},
        {"FillRect=0 0 9 9 STEELWALL", "FillRect=0 0 9 9 STEELWALL STEELWALL"},
        {"FillRect=9 0 0 9 DIRT", "FillRect=9 0 0 9 DIRT DIRT"},
        {"Raster=1 1 3 2 2 3 DIAMOND", "Raster=1 1 3 2 2 3 DIAMOND"},
        {"Add=0 1 BOULDER DIAMOND", "Add=0 1 BOULDER DIAMOND"},
        {"Add=-1 0 hexpanding_wall WALL", "Add=-1 0 HEXPANDINGWALL WALL"},
        {"RandomFillC64=0 0 39 21 1 2 3 4 5 DIRT", "RandomFillC64=0 0 39 21 1 2 3 4 5 DIRT"},
        {"RandomFillC64=0 0 39 21 1 2 3 4 5 DIRT BOULDER 50",
         "RandomFillC64=0 0 39 21 1 2 3 4 5 DIRT BOULDER 50"},
        {"RandomFillC64=0 0 9 9 -1 2 3 4 5 NONE BOULDER 50 DIAMOND 10 DIRT",
         "RandomFillC64=0 0 9 9 -1 2 3 4 5 NONE BOULDER 50 DIAMOND 10 DIRT"},
        {"Point=\t7   8  WALL  ", "Point=7 8 WALL"},
        {"Point=5 3 diamond extra values", "Point=5 3 DIAMOND"},
        {"Add=1 0 FIREFLYl", ""},
        {"Rectangle=3 0 1 5 WALL", ""},
        {"Point=200 3 WALL", ""},
        {"Point=1 1 NOSUCH", ""},
        {"Line=1 2 3 WALL", ""},
        {"Raster=1 1 0 2 2 3 DIAMOND", ""},
        {"Raster=1 1 3 2 99 3 DIAMOND", "Raster=1 1 3 2 99 3 DIAMOND"},
        {"Raster=1 1 3 2 100 3 DIAMOND", ""},
        {"Raster=-5 1 3 2 -100 3 DIAMOND", "Raster=-5 1 3 2 -100 3 DIAMOND"},
        {"Raster=1 1 3 2 99 3", ""},
        {"Point=", ""},
    };
    // Each line is followed by the closing tag, so it is the only object the section holds.
    for (const Case& c : cases) {
        const ReadBack r = readSection(std::string(c.line) + "\n[/objects]\n");
        // An empty expected string marks a refused line: nothing is written and exactly one import
        // remark is left, while every accepted line must leave none.
        const std::string expected = *c.written ? std::string(c.written) + "\n" : "";
        EXPECT_EQ(r.written, expected) << c.line;
        EXPECT_EQ(r.cave->GetRemarksCount(RK_Import), *c.written ? 0u : 1u) << c.line;
    }
}

TEST_F(CaveObjectsTest, RefusedObjectsLeaveRemarksAndPreconditions) {
    // Four refusals: bad data for a known keyword, an unknown keyword, a keyword that differs only
    // in case, and an empty line. The Point after the closing tag is never read, so nothing is
    // written.
    const ReadBack r = readSection("Add=1 0 FIREFLYl\nRandomFill=0 0 39 21 1 2 3 4 5 DIRT\npoint=1 1 DIRT\n"
                                   "\n[/objects]\nPoint=1 1 DIRT\n");
    EXPECT_EQ(r.written, "");
    ASSERT_EQ(r.cave->GetRemarksCount(RK_Import), 4u);
    // Remarks keep the order of their lines and carry the keyword and the rest of the line
    // separately; the empty line gives empty brackets for both.
    EXPECT_STREQ(r.cave->GetRemark(RK_Import, 0), "CaveObject.InvalidData.Object[Add].Data[1 0 FIREFLYl]");
    EXPECT_STREQ(r.cave->GetRemark(RK_Import, 1),
                 "CaveObject.Unrecognized.Object[RandomFill].Data[0 0 39 21 1 2 3 4 5 DIRT]");
    EXPECT_STREQ(r.cave->GetRemark(RK_Import, 2), "CaveObject.Unrecognized.Object[point].Data[1 1 DIRT]");
    EXPECT_STREQ(r.cave->GetRemark(RK_Import, 3), "CaveObject.Unrecognized.Object[].Data[]");
    // A refused object marks both the cave's params and the whole cave set as import-dirty.
    EXPECT_EQ(r.cave->AtParams().importDirty, 1);
    EXPECT_EQ(CaveSetData::Instance().IsImportDirty(), 1);
    const std::string stamp = kStamp;
    const std::string log = errorLog();
    // Each error-log entry starts with kStamp and ends in CR LF; the empty line is logged by the
    // closing-tag check as well as being remarked.
    EXPECT_NE(log.find(stamp + "CaveObjectAdd::Import().!Verify()\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(stamp + "IsClosingTag().data.empty()\r\n"), std::string::npos) << log;
}

TEST_F(CaveObjectsTest, SectionEndsAtItsClosingTagOrTheEndOfTheText) {
    const std::string body = "Point=1 1 DIRT\n[/objects]\nafter";
    std::size_t pos = 0;
    CaveData cave(context(), 0);
    ImportCaveObjects(body, pos, cave.AtMapData());
    // pos stops just past the closing tag's line feed, so the caller resumes at the next line.
    EXPECT_EQ(body.substr(pos), "after");

    // A last line without a line feed keeps every character, CR stripped.
    const ReadBack r = readSection("Point=1 1 DIRT\r\nPoint=2 2 WALL\r\n[/objects]");
    // The closing tag is still found when no line feed follows it, and the CR of each CR LF pair
    // is stripped from the object lines.
    EXPECT_EQ(r.written, "Point=1 1 DIRT\nPoint=2 2 WALL\n");
    EXPECT_EQ(r.cave->GetRemarksCount(RK_Import), 0u);
    // Without a closing tag, reading runs to the end of the text and keeps every object, including
    // a last line with no line feed.
    const ReadBack open = readSection("Point=1 1 DIRT\nPoint=2 2 WALL");
    EXPECT_EQ(open.written, "Point=1 1 DIRT\nPoint=2 2 WALL\n");
}

// The closing tag is read as the other closing tags are: leading blanks and
// tabs and what follows its "]" do not matter, its name's case does.
TEST_F(CaveObjectsTest, ClosingTagIgnoresWhatFollowsItsBracket) {
    const struct {
        const char* line;
        bool closes;
    } cases[] = {
        {"[/objects]", true},       {"[/objects] ", true},  {"[/objects]\t", true}, {" \t[/objects]", true},
        {"[/objects] ; end", true}, {"[/objects]x", true},  {"[/Objects]", false},  {"[/objects", false},
        {"[objects]", false},       {"[ /objects]", false}, {"[/objects ]", false},
    };
    const std::string after = "Point=2 2 WALL\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string body = "Point=1 1 DIRT\n" + std::string(c.line) + "\n" + after;
        CaveData cave(context(), 0);
        std::size_t pos = 0;
        // ImportCaveObjects returns true only when it met a closing tag.
        EXPECT_EQ(ImportCaveObjects(body, pos, cave.AtMapData()), c.closes);
        std::string written;
        ExportCaveObjects(cave.AtMapData(), written);
        if (c.closes) {
            EXPECT_EQ(body.substr(pos), after);
            EXPECT_EQ(written, "Point=1 1 DIRT\n");
            EXPECT_EQ(cave.GetRemarksCount(RK_Import), 0u);
        } else {
            // A line that does not close is refused as an unknown object, and the Point after it
            // stays in the section, which then runs to the end of the text.
            EXPECT_EQ(pos, body.size());
            EXPECT_EQ(written, "Point=1 1 DIRT\nPoint=2 2 WALL\n");
            EXPECT_EQ(cave.GetRemarksCount(RK_Import), 1u) << "the line is an unknown object";
        }
    }
}

TEST_F(CaveObjectsTest, LevelBlocks) {
    const std::string section =
        "[Level=1,3]\nPoint=1 1 DIRT\n[/Level]\nPoint=2 2 WALL\n[Level]\nPoint=3 3 WALL\n"
        "[/Level]\n[Level=2,9,0,5]\nLine=0 0 1 1 DIRT\n[/Level]\n[/objects]\n";
    const ReadBack r = readSection(section);
    // "[Level=2,9,0,5]" is written back as "[Level=2,5]": 9 and 0 lie outside the five levels and
    // are dropped. A bare [Level] stays bare.
    EXPECT_EQ(r.written, "[Level=1,3]\nPoint=1 1 DIRT\n[/Level]\nPoint=2 2 WALL\n[Level]\nPoint=3 3 WALL\n"
                         "[/Level]\n[Level=2,5]\nLine=0 0 1 1 DIRT\n[/Level]\n");
    const CaveObjectExt* first = r.cave->AtMapData().atObject(0);
    // The five flags follow the level numbers in order, so [Level=1,3] sets the first and third.
    EXPECT_EQ(first->levels, (std::array<uint8_t, 5>{1, 0, 1, 0, 0}));
    EXPECT_TRUE(first->isOnLevel(-1));
    EXPECT_FALSE(first->isOnLevel(1));

    // An unclosed "[Level" still opens a block with no level list. The block is written back
    // closed, since writing ends each block with [/Level].
    const ReadBack bare = readSection("[Level\nPoint=1 1 DIRT\n[/objects]\n");
    EXPECT_EQ(bare.written, "[Level]\nPoint=1 1 DIRT\n[/Level]\n");
}

TEST_F(CaveObjectsTest, RandomFillPairs) {
    const ReadBack r =
        readSection("RandomFillC64=0 0 9 9 1 2 3 4 5 DIRT BOULDER 50 DIAMOND 20\n[/objects]\n");
    const auto& fill = dynamic_cast<const CaveObjectRandomFill&>(*r.cave->AtMapData().atObject(0));
    // Two pairs fill the last two of the four slots; the first two keep element 41, the value an
    // empty inserted entry gets in the params tests.
    EXPECT_EQ(fill.entries[0].element, 41);
    EXPECT_EQ(fill.entries[1].element, 41);
    EXPECT_EQ(fill.entries[2].element, E_BOULDER);
    EXPECT_EQ(fill.entries[3].probability, 20);
    // No replace-only element follows the last pair, so element2 stays E_NONE.
    EXPECT_EQ(fill.element2, E_NONE);
    EXPECT_EQ(fill.seeds, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));

    // A bad pair is skipped; the object stays.
    const ReadBack bad =
        readSection("RandomFillC64=0 0 9 9 1 2 3 4 5 DIRT VIRTUALRAND 50 WALL -3 DIAMOND 9\n");
    EXPECT_EQ(bad.written, "RandomFillC64=0 0 9 9 1 2 3 4 5 DIRT DIAMOND 9\n");

    // Five or more pairs are refused whole.
    const std::string values = "0 0 9 9 1 2 3 4 5 DIRT WALL 1 WALL 2 WALL 3 WALL 4 WALL 5";
    for (const std::string extra : {"", " WALL 6 WALL 7 WALL 8"}) {
        const ReadBack many = readSection("RandomFillC64=" + values + extra + "\n");
        EXPECT_EQ(many.written, "");
        EXPECT_EQ(many.cave->GetRemarksCount(RK_Import), 1u);
    }
}

// The cell counts come from the corners. A Line from (0,0) to (10,3) covers the longer span plus
// one, 11. A 4 by 3 Rectangle has a border of 10 cells and a FillRect of that size covers 12. A
// Raster of 3 by 2 elements covers 6 cells, and Add covers none.
TEST_F(CaveObjectsTest, DescriptionsAndCellCounts) {
    CaveObjectRandomFill fill;
    // Import takes only the data after the "=" and returns 0 on success; the trailing WALL becomes
    // the ReplaceOnly element.
    ASSERT_EQ(fill.Import("0 0 9 9 1 2 3 4 5 DIRT BOULDER 50 DIAMOND 20 WALL"), 0);
    EXPECT_EQ(
        fill.Describe(),
        "RandomFillC64.Begin[0][0].End[9][9].Seeds[1/2/3/4/5].InitFill[DIRT].Elements[BOULDER/50][DIAMOND/20]"
        "ReplaceOnly[WALL]");
    struct Case {
        std::unique_ptr<CaveObjectExt> object;
        const char* data;
        const char* description;
        int64_t cells;
    };
    Case cases[] = {
        {std::make_unique<CaveObjectPoint>(), "4 5 WALL", "Point.Position[4][5]", 1},
        {std::make_unique<CaveObjectLine>(), "0 0 10 3 WALL", "Line.Begin[0][0].End[10][3]", 11},
        {std::make_unique<CaveObjectRectangle>(), "1 1 4 3 WALL", "Rectangle.Begin[1][1].End[4][3]", 10},
        {std::make_unique<CaveObjectFillRect>(), "1 1 4 3 WALL", "FillRect.Begin[1][1].End[4][3]", 12},
        {std::make_unique<CaveObjectRaster>(), "1 1 3 2 2 3 WALL",
         "Raster.Begin[1][1].Elements[3][2].Step[2][3]", 6},
        {std::make_unique<CaveObjectAdd>(), "1 0 WALL DIRT", "Add.Offset[1][0].Element1[WALL].Element2[DIRT]",
         0},
    };
    for (Case& c : cases) {
        ASSERT_EQ(c.object->Import(c.data), 0) << c.data;
        EXPECT_EQ(c.object->Describe(), c.description);
        EXPECT_EQ(c.object->CellCount(), c.cells) << c.data;
    }
}

TEST_F(CaveObjectsTest, ImportEchoFollowsTheObjectsSectionFlag) {
    CSD_SetupLogFileName("t.log");
    // With section trace 2 switched on, the log holds the opening tag, each imported object's
    // Describe text and the closing tag, each line stamped and ended in CR LF.
    CaveSetData::Instance().params().SetSectionTrace(2, 1);
    readSection("Point=1 2 DIRT\n[/objects]\n");
    const std::string stamp = kStamp;
    EXPECT_EQ(readFile(dir() / "t.log"), stamp + "[].[objects]\r\n" + stamp +
                                             "[].CaveObjectPoint::Import().Point.Position[1][2]\r\n" + stamp +
                                             "[].[/objects]\r\n");
}

TEST_F(CaveObjectsTest, ClonesKeepEveryField) {
    CaveData source(context(), 0);
    auto fill = std::make_unique<CaveObjectRandomFill>();
    ASSERT_EQ(fill->Import("1 2 3 4 5 6 7 8 9 DIRT BOULDER 50 WALL"), 0);
    // Only the second level flag is set, so the text written back wraps the object in [Level=2].
    fill->levels = {0, 1, 0, 0, 0};
    // The source cave's object list takes ownership of the fill.
    source.AtMapData().objects().push_back(std::move(fill));
    CaveData destination(context(), 1);
    // The clone must keep seeds, pairs, the replace-only element and level flags, since the two
    // caves must write the same text.
    CloneCaveObject(destination.AtMapData(), *source.AtMapData().atObject(0));
    std::string a, b;
    ExportCaveObjects(source.AtMapData(), a);
    ExportCaveObjects(destination.AtMapData(), b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, "[Level=2]\nRandomFillC64=1 2 3 4 5 6 7 8 9 DIRT BOULDER 50 WALL\n[/Level]\n");
    // DeleteCaveObjects empties the destination's list, leaving the source untouched.
    DeleteCaveObjects(destination.AtMapData());
    EXPECT_EQ(destination.AtMapData().getObjectCount(), 0u);
}

} // namespace
} // namespace gallmond::test
