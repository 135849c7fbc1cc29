#include "log.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <string>

namespace gallmond::test {
namespace {

using LogTest = LibraryTest;

const std::string kStampText = kStamp;

LocalTime otherLocalTime() { return {2009, 1, 2, 3, 4, 5}; }

TEST_F(LogTest, TimeStampHasTwoDigitFieldsAndArrow) {
    EXPECT_EQ(GetTimeStamp(), "24/03/07 18:05:09 > ");
    setClock({otherLocalTime, fixedMilliseconds});
    EXPECT_EQ(GetTimeStamp(), "09/01/02 03:04:05 > ");
}

TEST_F(LogTest, NullLogNameIsAFailedPreconditionAndKeepsTheOldName) {
    CSD_SetupLogFileName(nullptr);
    EXPECT_EQ(errorLog(), kStampText + "CaveSetData::SetupLogFileName().!FileName\r\n");

    CSD_SetupLogFileName("t.log");
    CSD_SetupLogFileName(nullptr);
    CSD_Log("still here", 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "still here\r\n");
}

TEST_F(LogTest, WithoutLogNameOnlyErrorLinesAreWritten) {
    CSD_Log("plain", 0, 0);
    CSD_Log("x", 0, 1);
    EXPECT_EQ(errorLog(), kStampText + "x\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "t.log"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), {}), 1);
}

TEST_F(LogTest, PlainLineGoesToTheLogOnly) {
    CSD_SetupLogFileName("t.log");
    CSD_Log("abc", 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "abc\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "Gallmond.error.log"));
}

TEST_F(LogTest, ErrorLineGoesToBothLogs) {
    CSD_SetupLogFileName("t.log");
    CSD_Log("abc", 0, 1);
    EXPECT_EQ(errorLog(), kStampText + "abc\r\n");
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "abc\r\n");
}

TEST_F(LogTest, FilePrefixWrapsTheCurrentFileName) {
    CSD_SetupLogFileName("t.log");
    CSD_Log("abc", 1, 0);
    CaveSetData::Instance().CurrentFileName = "Levels/intro.bd";
    CSD_Log("Importing.Format[BDCFF].>>", 1, 0);
    EXPECT_EQ(readFile(dir() / "t.log"),
              kStampText + "[].abc\r\n" + kStampText + "[Levels/intro.bd].Importing.Format[BDCFF].>>\r\n");
}

TEST_F(LogTest, ClearLogFileLeavesTwoLines) {
    CSD_SetupLogFileName("t.log");
    for (const char* line : {"one", "two", "three"})
        CSD_Log(line, 0, 0);
    CSD_ClearLogFile();
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "ClearLogFile()\r\n" + kStampText + "\r\n");
}

TEST_F(LogTest, ClearLogFileWithoutNameIsAFailedPrecondition) {
    CSD_ClearLogFile();
    EXPECT_EQ(errorLog(), kStampText + "CaveSetData::ClearLogFile().LogFileNameFull.empty()\r\n");
}

TEST_F(LogTest, LoggedTextIsNeverAFormat) {
    CSD_SetupLogFileName("t.log");
    CSD_Log("%s%n%x", 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "%s%n%x\r\n");
}

TEST_F(LogTest, OverlongMessagesAreCutToTheBufferLength) {
    CSD_SetupLogFileName("t.log");
    const std::string longText(30000, 'a');
    CSD_Log(longText.c_str(), 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + std::string(kMaxMessage, 'a') + "\r\n");

    EXPECT_EQ(SPRTS("%s", longText.c_str()).size(), kMaxMessage);
    std::string extended = "x";
    EXPECT_EQ(AppendFormattedText(extended, "%s", longText.c_str()).size(), kMaxMessage + 1);
}

TEST_F(LogTest, NullLogTextIsAnEmptyLine) {
    CSD_SetupLogFileName("t.log");
    CSD_Log(nullptr, 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "\r\n");
}

TEST_F(LogTest, EmptyLogNameDropsLines) {
    CSD_SetupLogFileName("");
    CSD_Log("dropped", 0, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), {}), 0);
}

TEST_F(LogTest, UnwritableLogIsDroppedSilently) {
    CSD_SetupLogFileName("missing-folder/t.log");
    CSD_Log("dropped", 0, 1);
    EXPECT_EQ(errorLog(), kStampText + "dropped\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing-folder"));
}

TEST_F(LogTest, SprtsKeepsTheLastTextAndRefusesANullFormat) {
    EXPECT_EQ(SPRTS("RemovingCave.Index[%d]", 3), "RemovingCave.Index[3]");
    EXPECT_EQ(GetLastSPRTS(), "RemovingCave.Index[3]");
    EXPECT_EQ(SPRTS(nullptr), "");
    EXPECT_EQ(GetLastSPRTS(), "RemovingCave.Index[3]");
    EXPECT_EQ(errorLog(), kStampText + "SPRTS().!Src\r\n");
    EXPECT_EQ(MakeLogPrefix("CaveSetData::RemoveCave") + GetLastSPRTS(),
              "CaveSetData::RemoveCave().RemovingCave.Index[3]");
}

TEST_F(LogTest, FilePrimitivesConvertLineEnds) {
    ASSERT_EQ(LF_Write("f.txt", "a\nb\n", false), 0);
    ASSERT_EQ(LF_Append("f.txt", "c", true), 0);
    EXPECT_EQ(readFile(dir() / "f.txt"), "a\r\nb\r\n" + kStampText + "c");

    writeFile(dir() / "g.txt", std::string("x\r\ny\rz\n\x1a"
                                           "end",
                                           10));
    std::string text;
    ASSERT_EQ(LF_Read("g.txt", text, 100), 0);
    EXPECT_EQ(text, std::string("x\ny\rz\n\x1a"
                                "end",
                                9));
    ASSERT_EQ(LF_Read("g.txt", text, 3), 0);
    EXPECT_EQ(text, "x\ny");

    EXPECT_EQ(LF_Read("none.txt", text, 10), 1);
    EXPECT_EQ(LF_Write("no/such/dir.txt", "a", false), 1);
    EXPECT_EQ(LF_Append("no/such/dir.txt", "a", false), 1);
}

} // namespace
} // namespace gallmond::test
