/*
 * Checks the logging layer through its exported calls and helpers. It covers the stamp each line
 * gets from the fixture's clock, and how CSD_SetupLogFileName, CSD_Log and CSD_ClearLogFile route
 * plain and error lines to the named log and to Gallmond.error.log. It also covers how a log above
 * kLogCutAbove is cut when it is named, and how the LF_ file calls convert line ends. The later
 * tests drive RepeatCap directly: while a cap lives, lines are grouped by lineKind and only the
 * first of each kind, within a byte total, are admitted, and end() returns the counts of the rest.
 */
#include "log.h"
#include "repeat_cap_scope.h"
#include "test_support.h"
#include "tests/support/pipe_in_place.h"

#include <gallmond/gallmond.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gallmond::test {
namespace {

using LogTest = LibraryTest;

// A std::string copy, so that + can join the stamp to string literals and to other strings.
const std::string kStampText = kStamp;

// Fields run year, month, day, hour, minute, second, as the stamp "09/01/02 03:04:05 > " shows:
// the year 2009 prints as its last two digits.
LocalTime otherLocalTime() { return {2009, 1, 2, 3, 4, 5}; }

TEST_F(LogTest, TimeStampHasTwoDigitFieldsAndArrow) {
    // The stamp is year/month/day and hour:minute:second, two digits each, followed by " > ".
    EXPECT_EQ(GetTimeStamp(), "24/03/07 18:05:09 > ");
    setClock({otherLocalTime, fixedMilliseconds});
    EXPECT_EQ(GetTimeStamp(), "09/01/02 03:04:05 > ");
}

TEST_F(LogTest, NullLogNameIsAFailedPreconditionAndKeepsTheOldName) {
    // A null name is reported to the error log as "SetupLogFileName().!FileName". The second half
    // shows that the name set before stays in force.
    CSD_SetupLogFileName(nullptr);
    EXPECT_EQ(errorLog(), kStampText + "CaveSetData::SetupLogFileName().!FileName\r\n");

    CSD_SetupLogFileName("t.log");
    CSD_SetupLogFileName(nullptr);
    CSD_Log("still here", 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "still here\r\n");
}

TEST_F(LogTest, WithoutLogNameOnlyErrorLinesAreWritten) {
    // The third argument marks an error line. Without a log name, the plain line goes nowhere and
    // only the error line reaches the error log.
    CSD_Log("plain", 0, 0);
    CSD_Log("x", 0, 1);
    EXPECT_EQ(errorLog(), kStampText + "x\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "t.log"));
    // The error log is the only file created in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), {}), 1);
}

TEST_F(LogTest, PlainLineGoesToTheLogOnly) {
    CSD_SetupLogFileName("t.log");
    CSD_Log("abc", 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "abc\r\n");
    // A plain line never creates the error log.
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
    // A second argument of 1 prefixes "[CurrentFileName]." even when that name is empty, which
    // gives "[].abc".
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
    // Clearing drops every earlier line and leaves a stamped "ClearLogFile()" line and a stamped
    // empty line.
    CSD_ClearLogFile();
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "ClearLogFile()\r\n" + kStampText + "\r\n");
}

TEST_F(LogTest, ClearLogFileWithoutNameIsAFailedPrecondition) {
    CSD_ClearLogFile();
    EXPECT_EQ(errorLog(), kStampText + "CaveSetData::ClearLogFile().LogFileNameFull.empty()\r\n");
}

TEST_F(LogTest, LoggedTextIsNeverAFormat) {
    CSD_SetupLogFileName("t.log");
    // The text is written as given, so the %-directives stay literal.
    CSD_Log("%s%n%x", 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "%s%n%x\r\n");
}

TEST_F(LogTest, OverlongMessagesAreCutToTheBufferLength) {
    CSD_SetupLogFileName("t.log");
    const std::string longText(30000, 'a');
    CSD_Log(longText.c_str(), 0, 0);
    // Only the first kMaxMessage characters are kept, and the stamp and "\r\n" are added around
    // the cut text.
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + std::string(kMaxMessage, 'a') + "\r\n");

    EXPECT_EQ(SPRTS("%s", longText.c_str()).size(), kMaxMessage);
    std::string extended = "x";
    // The formatted part is cut to kMaxMessage, and the text already held is kept, so "x" plus the
    // cut text is kMaxMessage + 1 long.
    EXPECT_EQ(AppendFormattedText(extended, "%s", longText.c_str()).size(), kMaxMessage + 1);
}

TEST_F(LogTest, NullLogTextIsAnEmptyLine) {
    CSD_SetupLogFileName("t.log");
    // A null text becomes an empty stamped line.
    CSD_Log(nullptr, 0, 0);
    EXPECT_EQ(readFile(dir() / "t.log"), kStampText + "\r\n");
}

TEST_F(LogTest, EmptyLogNameDropsLines) {
    CSD_SetupLogFileName("");
    CSD_Log("dropped", 0, 0);
    // An empty name writes nothing, not even an error log.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), {}), 0);
}

TEST_F(LogTest, UnwritableLogIsDroppedSilently) {
    // The missing folder is not created, and the error line still reaches the error log.
    CSD_SetupLogFileName("missing-folder/t.log");
    CSD_Log("dropped", 0, 1);
    EXPECT_EQ(errorLog(), kStampText + "dropped\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing-folder"));
}

TEST_F(LogTest, SprtsKeepsTheLastTextAndRefusesANullFormat) {
    EXPECT_EQ(SPRTS("RemovingCave.Index[%d]", 3), "RemovingCave.Index[3]");
    EXPECT_EQ(GetLastSPRTS(), "RemovingCave.Index[3]");
    // A null format returns "", leaves GetLastSPRTS() at the previous text and logs
    // "SPRTS().!Src".
    EXPECT_EQ(SPRTS(nullptr), "");
    EXPECT_EQ(GetLastSPRTS(), "RemovingCave.Index[3]");
    EXPECT_EQ(errorLog(), kStampText + "SPRTS().!Src\r\n");
    // MakeLogPrefix adds "()." after the name it is given.
    EXPECT_EQ(MakeLogPrefix("CaveSetData::RemoveCave") + GetLastSPRTS(),
              "CaveSetData::RemoveCave().RemovingCave.Index[3]");
}

TEST_F(LogTest, FilePrimitivesConvertLineEnds) {
    // LF_Write turns each "\n" into "\r\n", and a true third argument makes LF_Append stamp its
    // text. Both return 0 on success.
    ASSERT_EQ(LF_Write("f.txt", "a\nb\n", false), 0);
    ASSERT_EQ(LF_Append("f.txt", "c", true), 0);
    EXPECT_EQ(readFile(dir() / "f.txt"), "a\r\nb\r\n" + kStampText + "c");

    // The explicit length 10 keeps the 0x1a byte and "end". The literal is split so that the "e"
    // is not read as part of the \x escape.
    writeFile(dir() / "g.txt", std::string("x\r\ny\rz\n\x1a"
                                           "end",
                                           10));
    std::string text;
    // LF_Read turns "\r\n" and a lone "\r" into "\n" and keeps the 0x1a byte and what follows: 10
    // bytes in, 9 out.
    ASSERT_EQ(LF_Read("g.txt", text, 100), 0);
    EXPECT_EQ(text, std::string("x\ny\nz\n\x1a"
                                "end",
                                9));
    // The limit counts characters of the converted text: 3 gives "x\ny".
    ASSERT_EQ(LF_Read("g.txt", text, 3), 0);
    EXPECT_EQ(text, "x\ny");

    // A missing file or folder gives 1.
    EXPECT_EQ(LF_Read("none.txt", text, 10), 1);
    EXPECT_EQ(LF_Write("no/such/dir.txt", "a", false), 1);
    EXPECT_EQ(LF_Append("no/such/dir.txt", "a", false), 1);
}

// A named pipe in a log's place, read by nobody or by somebody: the lines meant
// for it are dropped at once, never waited over nor written into it, and the
// other log keeps its lines.
TEST_F(LogTest, APipeInALogsPlaceDropsItsLinesWithoutWaiting) {
    // clearedLog is t.log when the error log is the pipe. errorLines is the error log when t.log
    // is the pipe, ending with the precondition line from the null name set below.
    const std::string clearedLog = kStampText + "ClearLogFile()\r\n" + kStampText + "\r\n" + kStampText +
                                   "plain\r\n" + kStampText + "error\r\n";
    const std::string errorLines =
        kStampText + "error\r\n" + kStampText + "CaveSetData::SetupLogFileName().!FileName\r\n";
    const struct {
        const char* pipe;
        bool read; // somebody holds the pipe open for reading
        const char* otherLog;
        std::string otherLines;
    } cases[] = {
        {"t.log", false, "Gallmond.error.log", errorLines},
        {"t.log", true, "Gallmond.error.log", errorLines},
        {"Gallmond.error.log", false, "t.log", clearedLog},
        {"Gallmond.error.log", true, "t.log", clearedLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pipe) + (c.read ? " read" : " unread"));
        // Each row starts again from the fixture's set-up state.
        SetUp();
        const qx7k::test::PipeInPlace pipe(dir() / c.pipe);
        // O_NONBLOCK lets a read-only open of a FIFO return at once instead of waiting for a
        // writer. The relative path resolves against the current directory.
        const int reader = c.read ? ::open(c.pipe, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(reader >= 0, c.read);
        CSD_SetupLogFileName("t.log");
        CSD_ClearLogFile();
        CSD_Log("plain", 0, 0);
        CSD_Log("error", 0, 1);
        CSD_SetupLogFileName(nullptr);
        std::string text = "untouched";
        // A pipe is refused as GALLMOND_CANNOT_OPEN, and the output string keeps its earlier
        // contents.
        EXPECT_EQ(LF_Read(c.pipe, text, 100), GALLMOND_CANNOT_OPEN);
        EXPECT_EQ(text, "untouched");

        EXPECT_FALSE(pipe.blocked()) << "a line or a read waited for the other end of the pipe";
        if (c.read) {
            char byte = 0;
            // On a FIFO with no writer, read returns 0 only when no bytes are waiting, so 0 means
            // nothing was written.
            EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing is written into a pipe that is read";
            ::close(reader);
        }
        // The pipe is still a FIFO, not replaced by a regular file.
        EXPECT_TRUE(std::filesystem::is_fifo(dir() / c.pipe));
        EXPECT_EQ(readFile(dir() / c.otherLog), c.otherLines);
    }
}

// A log of exactly the given size: numbered lines "line NNNNNNN\r\n" (14
// bytes each), the first one cut at its front.
std::string numberedLog(std::size_t size) {
    // Lines are added until there are at least size bytes, then the front is cut off. For size 20,
    // two lines make 28 bytes and substr(8) keeps "0000\r\n" followed by the whole second line;
    // size 0 gives "".
    std::string log;
    for (int i = 0; log.size() < size; ++i) {
        const std::string n = std::to_string(i);
        log += "line " + std::string(7 - n.size(), '0') + n + "\r\n";
    }
    return log.substr(log.size() - size);
}

TEST_F(LogTest, LogsAboveTheLimitAreCutWhenTheLogIsNamed) {
    struct Case {
        std::size_t size;
        bool cut;
    };
    // An empty log and one of exactly kLogCutAbove are left alone, while one line over the limit
    // and five times the limit are cut.
    for (const Case c : {Case{0, false}, Case{kLogCutAbove, false}, Case{kLogCutAbove + 14, true},
                         Case{50 * kLogCutAbove / 10, true}}) {
        SCOPED_TRACE(c.size);
        const std::string before = numberedLog(c.size);
        for (const char* name : {"t.log", "Gallmond.error.log"})
            writeFile(dir() / name, before);
        // Naming a log is what cuts both t.log and the error log.
        CSD_SetupLogFileName("t.log");
        for (const char* name : {"t.log", "Gallmond.error.log"}) {
            SCOPED_TRACE(name);
            const std::string after = readFile(dir() / name);
            if (!c.cut) {
                EXPECT_TRUE(after == before) << "a log up to the limit is left alone";
                continue;
            }
            // A cut log is the old log's tail followed by a stamped note "LogCut.Size[old
            // size].Kept[kept size]".
            const std::string note = kStampText + "LogCut.Size[" + std::to_string(before.size()) + "].Kept[";
            const std::size_t at = after.rfind(note);
            ASSERT_NE(at, std::string::npos) << after.substr(after.size() - 200);
            const std::string kept = after.substr(0, at);
            EXPECT_EQ(after.substr(at + note.size()), std::to_string(kept.size()) + "]\r\n");
            EXPECT_LE(kept.size(), kLogKeep);
            // The kept part starts at a line start, so at most the partial line at the cut point
            // is lost: more than kLogKeep - 14 bytes remain.
            EXPECT_GT(kept.size(), kLogKeep - 14) << "all but the first cut line are kept";
            EXPECT_EQ(kept.substr(0, 5), "line ") << "a whole first line";
            EXPECT_TRUE(before.ends_with(kept)) << "the log's end, as it was";
        }
    }
}

TEST_F(LogTest, ACutLogKeepsGrowingFromItsEnd) {
    writeFile(dir() / "t.log", numberedLog(kLogCutAbove + 1));
    CSD_SetupLogFileName("t.log");
    const std::size_t cut = std::filesystem::file_size(dir() / "t.log");
    CSD_Log("after", 0, 0);
    CSD_SetupLogFileName("t.log");
    const std::string log = readFile(dir() / "t.log");
    // After the cut the file is below the limit, so naming it again leaves it whole; "after\r\n"
    // adds 7 bytes after the stamp.
    EXPECT_EQ(log.size(), cut + kStampText.size() + 7) << "a small log is left alone";
    EXPECT_EQ(log.substr(log.size() - 7), "after\r\n");
}

TEST_F(LogTest, LineKindLeavesOutTheValues) {
    // Each bracket's contents are emptied, nested brackets included. A ']' with no opening one is
    // kept, and an unclosed '[' keeps itself but drops the rest.
    const std::pair<std::string, std::string> cases[] = {
        {"CaveIndex[3].CaveName[a].InvalidRowIndex.Row[201].Skipping",
         "CaveIndex[].CaveName[].InvalidRowIndex.Row[].Skipping"},
        {"Kind[Row[1].Cell[2]].Rest", "Kind[].Rest"},
        {"plain text 50%", "plain text 50%"},
        {"stray].close[open", "stray].close["},
        {"", ""},
    };
    for (const auto& [line, kind] : cases)
        EXPECT_EQ(lineKind(line), kind) << line;
    // A kind is cut to its first 200 characters.
    EXPECT_EQ(lineKind(std::string(300, 'a')).size(), 200u) << "a long kind is told apart by its start";
}

TEST_F(LogTest, RepeatCapWritesTheFirstOfEachKindAndCountsTheRest) {
    // While cap lives, admitProblemLine says whether a line may be written: of 50 lines of one
    // kind, 20 are admitted and 30 counted.
    RepeatCap cap;
    int written = 0;
    for (int row = 0; row < 50; ++row)
        written += admitProblemLine("Row[" + std::to_string(row) + "].Bad", LogSink::Log);
    EXPECT_EQ(written, 20);
    // Counts are kept per kind and per sink, so the same kind in another sink is admitted.
    EXPECT_TRUE(admitProblemLine("Row[1].Bad", LogSink::BothLogs)) << "each sink counts on its own";
    EXPECT_TRUE(admitProblemLine("Other[1]", LogSink::Log));
    // end() lists only the kinds that had lines dropped, with their sink and count.
    const std::vector<RepeatCap::Dropped> dropped = cap.end();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].sink, LogSink::Log);
    EXPECT_EQ(dropped[0].kind, "Row[].Bad");
    EXPECT_EQ(dropped[0].count, 30u);
    // Once the cap has ended, every line is admitted.
    EXPECT_TRUE(admitProblemLine("Row[1].Bad", LogSink::Log)) << "no cap once it has ended";
}

TEST_F(LogTest, KindsBeyondTheTableShareOneCount) {
    RepeatCap cap;
    for (std::size_t i = 0; i < RepeatCap::kRepeatKinds; ++i)
        ASSERT_TRUE(admitProblemLine("Kind" + std::to_string(i), LogSink::Log));
    int written = 0;
    for (int i = 0; i < 100; ++i)
        written += admitProblemLine("New" + std::to_string(i), LogSink::Log);
    EXPECT_EQ(written, 20);
    const std::vector<RepeatCap::Dropped> dropped = cap.end();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].count, 80u);
}

TEST_F(LogTest, RepeatCapBoundsTheBytesOfAllItsLines) {
    RepeatCap cap;
    const std::size_t bytes = 1000;
    const std::size_t lines = 1000;
    std::size_t written = 0;
    for (std::size_t i = 0; i < lines; ++i)
        written += admitLine("Plain[" + std::to_string(i) + "]", LogSink::Log, false, bytes);
    EXPECT_EQ(written, (RepeatCap::kBytesWritten + bytes - 1) / bytes)
        << "up to the line that passes the mark";
    // Past the byte mark, even a kind not seen before is refused and counted.
    EXPECT_FALSE(admitProblemLine("Other[1]", LogSink::BothLogs)) << "a kind not seen before is refused too";
    const std::vector<RepeatCap::Dropped> dropped = cap.end();
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0].kind, "Plain[]");
    EXPECT_EQ(dropped[0].count, lines - written);
    EXPECT_EQ(dropped[1].kind, "Other[]");
    EXPECT_EQ(dropped[1].count, 1u);
}

// A loop's report that is only counted must count as the made line would.
TEST_F(LogTest, RepeatedLineCountsAsMadeLinesDo) {
    std::size_t made = 0;
    auto report = [&](RepeatedLine& line, int row) {
        // countIfSpent() counts the line and returns true once the quota is spent, so the text is
        // never built; made counts only the texts that are built.
        if (line.countIfSpent())
            return false;
        ++made;
        return line.admit("Row[" + std::to_string(row) + "].Bad", 50);
    };
    // Without a RepeatCap, admit takes every line.
    RepeatedLine uncapped(LogSink::Log);
    for (int row = 0; row < 30; ++row)
        EXPECT_TRUE(report(uncapped, row)) << "no cap: every line";
    // The same line under a second cap, made where the first one was, counts afresh.
    RepeatedLine line(LogSink::Log);
    for (int round = 0; round < 2; ++round) {
        made = 0;
        // A new cap each round: the same RepeatedLine object starts over at 20 written and 30
        // counted.
        RepeatCap cap;
        int written = 0;
        for (int row = 0; row < 50; ++row)
            written += report(line, row);
        EXPECT_EQ(written, 20);
        EXPECT_EQ(made, 20u) << "the lines past the quota are not made";
        const std::vector<RepeatCap::Dropped> dropped = cap.end();
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_EQ(dropped[0].kind, "Row[].Bad");
        EXPECT_EQ(dropped[0].count, 30u);
    }
}

// The count lines of a cap that ends inside another are all written: to the
// outer cap they would all be lines of one kind.
TEST_F(LogTest, CountLinesOfAnInnerCapAreNotCappedByTheOuter) {
    CSD_SetupLogFileName("t.log");
    const int kinds = 30;
    const RepeatCapScope outer("Outer");
    {
        // Each of the 30 kinds has 21 rows, one more than the 20 admitted, so the inner cap's end
        // writes 30 count lines of "NotWritten[1]", all of which must reach both logs.
        RepeatCapScope inner("Inner");
        for (int kind = 0; kind < kinds; ++kind)
            for (int row = 0; row < 21; ++row)
                CaveSetData::Instance().Log(
                    "Kind" + std::to_string(kind) + ".Row[" + std::to_string(row) + "]", false, true);
    }
    for (const std::string& log : {readFile(dir() / "t.log"), errorLog()})
        for (int kind = 0; kind < kinds; ++kind)
            EXPECT_NE(
                log.find("[].RepeatedLines.NotWritten[1].Kind[Kind" + std::to_string(kind) + ".Row[]]\r\n"),
                std::string::npos)
                << kind;
}

// Each exported call has a quota of its own: a caller's own lines, one a call,
// are all written.
TEST_F(LogTest, EachCallHasItsOwnQuota) {
    CSD_SetupLogFileName("t.log");
    // Thirty identical error lines, one per call, are all written to both logs, since no quota
    // carries over between calls.
    for (int i = 0; i < 30; ++i)
        CSD_Log("Same[1]", 0, 1);
    std::string expected;
    for (int i = 0; i < 30; ++i)
        expected += kStampText + "Same[1]\r\n";
    EXPECT_EQ(readFile(dir() / "t.log"), expected);
    EXPECT_EQ(errorLog(), expected);
}

} // namespace
} // namespace gallmond::test
