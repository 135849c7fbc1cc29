/*
 * Checks how CaveData keeps remarks: logging and dirty flags by kind, problem flag and global flag
 * 301, refusal of empty text, one copy per kind, and clearing. It also checks what Copy takes from
 * the source and what it keeps, and how Export and TestExport refuse unsupported formats and
 * levels without writing output. Log lines start with kStamp and end in CR LF.
 */
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "test_support.h"

namespace gallmond::test {
namespace {

using CaveDataTest = LibraryTest;

TEST_F(CaveDataTest, RemarksLogAndMarkDirtyByKindAndFlag) {
    struct Case {
        int8_t kind;
        bool problem;
        uint8_t flag301;
        bool logged, errorLogged;
        uint8_t importDirty, caveDirty;
    };
    // Only problem remarks are logged without flag 301, and those also go to the error log. An
    // import problem marks the cave and the set import-dirty; a validate problem marks the cave
    // dirty and the set validation-dirty. Flag 301 logs plain remarks to the file but not to the
    // error log.
    const Case cases[] = {
        {RK_Import, true, 0, true, true, 1, 0},    {RK_Validate, true, 0, true, true, 0, 1},
        {RK_Original, true, 0, true, true, 0, 0},  {RK_Custom, true, 0, true, true, 0, 0},
        {RK_Import, false, 0, false, false, 0, 0}, {RK_Import, false, 1, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The fixture is set up and torn down again for each case, so the log file and global
        // flags start fresh every time.
        SetUp();
        CSD_SetupLogFileName("t.log");
        CSD_SetGlobalFlag(301, c.flag301);
        CaveData cave(context(), 3);
        cave.AtParams().SetText(0, "Intro");
        cave.AddRemark("Something.Odd[1]", c.kind, c.problem);
        // kind × 10 + problem names the failing case.
        SCOPED_TRACE(int(c.kind) * 10 + c.problem);
        EXPECT_STREQ(cave.GetRemark(static_cast<uint8_t>(c.kind), 0), "Something.Odd[1]");
        const std::string line = std::string(kStamp) + "[].Cave[03][Intro].Remark[" +
                                 kRemarkKindNames[c.kind] + "].Something.Odd[1]\r\n";
        EXPECT_EQ(readFile(dir() / "t.log"), c.logged ? line : "");
        EXPECT_EQ(errorLog(), c.errorLogged ? line : "");
        EXPECT_EQ(cave.AtParams().importDirty, c.importDirty);
        EXPECT_EQ(CaveSetData::Instance().importDirty, c.importDirty);
        EXPECT_EQ(cave.AtParams().caveDirty, c.caveDirty);
        EXPECT_EQ(CaveSetData::Instance().validationDirty, c.caveDirty);
        // The set's validation flag is cleared by hand before TearDown.
        CaveSetData::Instance().validationDirty = 0;
        TearDown();
    }
}

TEST_F(CaveDataTest, EmptyRemarksAreRefusedAndNamelessCavesLogEmptyNames) {
    CSD_SetupLogFileName("t.log");
    CaveData cave(context());
    cave.AddRemark("", RK_Import, true);
    EXPECT_EQ(cave.GetRemarksCount(RK_Import), 0u);
    EXPECT_EQ(errorLog(), std::string(kStamp) + "CaveData::AddRemark().text.empty()\r\n");
    cave.AddRemark("x", RK_Custom, true);
    // A cave built without an index is logged as Cave[4294967295] with an empty name.
    EXPECT_NE(readFile(dir() / "t.log").find("Cave[4294967295][].Remark[custom].x"), std::string::npos);
    // An out-of-range kind gives count 0 and a null remark, as does an index past the last remark.
    EXPECT_EQ(cave.GetRemarksCount(9), 0u);
    EXPECT_EQ(cave.GetRemark(9, 0), nullptr);
    EXPECT_EQ(cave.GetRemark(RK_Custom, 1), nullptr);
}

TEST_F(CaveDataTest, ARemarkIsHeldOncePerKindInTheOrderItCame) {
    CSD_SetupLogFileName("t.log");
    CaveData cave(context(), 0);
    const std::pair<const char*, int8_t> added[] = {
        {"b", RK_Original}, {"a", RK_Original}, {"b", RK_Original}, {"a", RK_Import},
        {"c", RK_Original}, {"a", RK_Import},   {"a", RK_Original}, {"b", RK_Custom},
    };
    for (const auto& [text, kind] : added)
        cave.AddRemark(text, kind, false);
    // Within a kind a text is kept once, in the order it first came; other kinds hold their own
    // copies.
    EXPECT_EQ(cave.remarks(RK_Original), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(cave.remarks(RK_Import), std::vector<std::string>{"a"});
    EXPECT_EQ(cave.remarks(RK_Custom), std::vector<std::string>{"b"});
    EXPECT_EQ(cave.GetRemarksCount(RK_Validate), 0u);

    // Raised again with the problem flag: not added nor logged again, but the
    // problem still marks the cave and the set.
    cave.AddRemark("a", RK_Import, true);
    cave.AddRemark("a", RK_Import, true);
    EXPECT_EQ(cave.GetRemarksCount(RK_Import), 1u);
    EXPECT_EQ(cave.AtParams().importDirty, 1);
    EXPECT_EQ(CSD_IsImportDirty(), 1);
    EXPECT_EQ(readFile(dir() / "t.log"), "");
    EXPECT_EQ(errorLog(), "");

    // Once cleared, a kind takes the text again.
    cave.ClearRemarks(RK_Import);
    cave.AddRemark("a", RK_Import, true);
    EXPECT_EQ(cave.remarks(RK_Import), std::vector<std::string>{"a"});
    EXPECT_EQ(errorLog(), std::string(kStamp) + "[].Cave[00][].Remark[import].a\r\n");
}

TEST_F(CaveDataTest, ClearingRemarks) {
    CaveData cave(context());
    for (int8_t kind = 0; kind < 4; ++kind)
        cave.AddRemark("r", kind, false);
    cave.ClearRemarks(RK_Validate);
    EXPECT_EQ(cave.GetRemarksCount(RK_Validate), 0u);
    EXPECT_EQ(cave.GetRemarksCount(RK_Import), 1u);
    // Kind 4 clears every kind from 0 to 3.
    cave.ClearRemarks(4);
    for (uint8_t kind = 0; kind < 4; ++kind)
        EXPECT_EQ(cave.GetRemarksCount(kind), 0u);
}

TEST_F(CaveDataTest, CopyKeepsIndexAndOwnRemarks) {
    CaveData source(context(), 0);
    source.AtParams().width = 12;
    source.AtParams().SetText(0, "Source");
    source.AddRemark("from the file", RK_Original, false);
    source.AddRemark("source import", RK_Import, false);
    source.AtMapData().base()[cellIndex(1, 1)] = MapCell{E_DIAMOND, 0};
    source.AtMapData().objects().push_back(std::make_unique<CaveObjectPoint>(E_WALL, MapPos{2, 2}));

    CaveData destination(context(), 5);
    destination.AddRemark("own import", RK_Import, false);
    destination.AddRemark("own custom", RK_Custom, false);
    // Copy keeps the destination's index and its own import and custom remarks, takes the source's
    // params, map, objects and original remarks, and points the params back at the destination.
    destination.Copy(source);
    EXPECT_EQ(destination.index(), 5);
    EXPECT_EQ(destination.AtParams().width, 12u);
    EXPECT_STREQ(destination.AtParams().GetText(0), "Source");
    EXPECT_EQ(destination.AtParams().owner(), &destination);
    EXPECT_STREQ(destination.GetRemark(RK_Original, 0), "from the file");
    EXPECT_STREQ(destination.GetRemark(RK_Import, 0), "own import");
    EXPECT_EQ(destination.GetRemarksCount(RK_Import), 1u);
    EXPECT_STREQ(destination.GetRemark(RK_Custom, 0), "own custom");
    EXPECT_EQ(destination.AtMapData().base()[cellIndex(1, 1)].element, E_DIAMOND);
    ASSERT_EQ(destination.AtMapData().getObjectCount(), 1u);
    // The objects are deep copies: changing the source's point leaves the destination's x value at
    // 2.
    source.AtMapData().atObject(0)->values[0] = 9;
    EXPECT_EQ(destination.AtMapData().atObject(0)->values[0], 2);
}

TEST_F(CaveDataTest, ExportClearsValidateRemarksAndRefusesOtherFormats) {
    CaveData cave(context());
    cave.AddRemark("checked", RK_Validate, false);
    std::string out = "before";
    // Formats 1 and 2 return 6 and leave the output untouched, yet the first call still clears the
    // validate remarks. Level 7 is refused with its own log line.
    EXPECT_EQ(cave.Export(out, 1, 0), 6u);
    EXPECT_EQ(cave.GetRemarksCount(RK_Validate), 0u);
    EXPECT_EQ(cave.Export(out, 2, 0), 6u);
    EXPECT_EQ(cave.Export(out, 0, 7), 6u);
    EXPECT_EQ(out, "before");
    const std::string stamp = kStamp;
    EXPECT_EQ(errorLog(), stamp + "CaveData::Export().NotSupported.Format[OldQX7K]\r\n" + stamp +
                              "CaveData::Export().NotSupported.Format[NewQX7K]\r\n" + stamp +
                              "CaveData::Export().InvalidParameter.Level[7]\r\n");
}

// A null file name and an unsupported format both return 6, and the existing file keeps its
// contents.
TEST_F(CaveDataTest, TestExportRefusesWithoutTouchingTheFile) {
    CaveData cave(context());
    writeFile(dir() / "cave.bd", "old contents");
    EXPECT_EQ(cave.TestExport(nullptr, 0, 0), 6u);
    EXPECT_EQ(cave.TestExport("cave.bd", 2, 0), 6u);
    EXPECT_EQ(readFile(dir() / "cave.bd"), "old contents");
    const std::string log = errorLog();
    EXPECT_NE(log.find("CaveData::TestExport().!FileName"), std::string::npos);
    EXPECT_NE(log.find("CaveData::TestExport().Export().FileName[cave.bd]"), std::string::npos);
}

} // namespace
} // namespace gallmond::test
