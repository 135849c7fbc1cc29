// Saving caves and cave sets from the editor: the five save modes, copy and
// move, new caves, new, deleted and renamed sets, validation, a failing
// export, and the conversion of a set in the older own format, on the real
// library in a folder of the test's own.
#include "editor/core/cave_store.h"
#include "editor/core/editor_session.h"
#include "editor/core/format_conversion_dialog.h"
#include "game/core/cave_set_list.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

using qx7k::test::readFile;
using test::caveOf;
using test::setOf;

// An inbox at grid cell (3,2) and an outbox at (8,2).
const std::string kCaveMap = "WWWWWWWWWW\n"
                             "W.P....X.W\n"
                             "W........W\n"
                             "W........W\n"
                             "W........W\n"
                             "WWWWWWWWWW\n";
// A border that differs from the background: storing the cave would make it the background's.
const std::string kOwnBorder = "Colors=Red Black Orange Gray1 White\n";

// Caves A..E on the same map, each with its own border line.
std::string fiveCaves() {
    std::string caves;
    for (const char* name : {"A", "B", "C", "D", "E"})
        caves += caveOf(name, kCaveMap, kOwnBorder);
    return caves;
}

// A write to a read-only file system, as the library reports it.
int32_t failingExport(const char*, uint8_t, int32_t) {
    // errno is set before the failure code, so the store can append the system's reason to its
    // message.
    errno = EROFS;
    return GALLMOND_CANNOT_OPEN;
}

// The message of a failed save of this file: the file and the system's reason on the next line.
std::string saveErrorOf(const std::string& file, int reason = EROFS) {
    // The reason uses the platform's own wording for the error, so the expectation does not
    // hard-code its text.
    return std::string(kSaveError) + "\n" + file + ": " + std::generic_category().message(reason);
}

class CaveStoreTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        makeGame();
        // The date is fixed, so the dates of new caves and sets can be compared.
        store().setToday([] { return std::string("2026-03-04"); });
    }

    // The five caves A..E in "Five.bd", the editor on cave `cave`.
    void enterFive(int32_t cave) {
        writeLevel("Five.bd", setOf("Five", fiveCaves()));
        // currentCave counts from 1 and is set before entering, so the editor opens that cave.
        game().cave.gra.currentCave = cave;
        enterEditor();
    }

    CaveStore& store() { return session().store(); }

    // The cave list's menu items, the copy and move dialog answering OK.
    std::vector<std::pair<const char*, std::function<bool()>>> caveListOperations() {
        // Copy and move take window_.chosenPosition as the dialog's answer.
        return {
            {"append", [this] { return store().Nowyetap1Click(); }},
            {"insert", [this] { return store().Wstawetap1Click(); }},
            {"remove", [this] { return store().Usunetap1Click(); }},
            {"copy", [this] { return store().copyCaveByDialog(); }},
            {"move", [this] { return store().moveCaveByDialog(); }},
        };
    }

    // The cave changed by a boulder at grid cell (5,3), and saved.
    bool saveABoulder() {
        // The cave is first marked changed, then a boulder goes into cell (5,3): the fifth
        // character of the third map row. The saved file then holds "W...r....W".
        session().ChkZmienionyClick(true);
        game().cave.grid.code(5, 3) = kBoulder;
        return store().BtnZapiszClick();
    }

    // The names of the library's caves in order.
    std::vector<std::string> caveNames() {
        std::vector<std::string> names;
        // Library indices count from 0.
        for (uint32_t i = 0; i < game().lib.CSD_GetCaves(); ++i)
            names.push_back(CaveParamsGetName(game().lib, game().lib.CSD_AtCaveParams(i)));
        return names;
    }
    std::string loadedName() { return CaveParamsGetName(game().lib, game().cave.currentParams); }

    // The cave's sections as the set file holds them.
    static std::vector<std::string> caveSections(const std::string& file) {
        std::vector<std::string> sections;
        // Each section runs from "[cave]" up to, but not including, its "[/cave]".
        for (std::size_t at = file.find("[cave]"); at != std::string::npos;) {
            const std::size_t end = file.find("[/cave]", at);
            sections.push_back(file.substr(at, end - at));
            at = file.find("[cave]", end);
        }
        return sections;
    }
};

// A new cave as the library and the editor make it.
bool isNewCave(const CaveParamsBlock* params) {
    // A new cave has no name to compare, so it is recognised by the library's default size of 40 x
    // 22.
    return params && params->width == 40 && params->height == 22;
}

// Each mode writes the file, reads the set back and opens a cave. "remove the last" from cave 5
// opens cave 1. "row given" passes row 3, which counts from 0, so cave 4 is opened.
TEST_F(CaveStoreTest, TheFiveModesLoadTheCaveTheListShowsAfterwards) {
    struct Case {
        const char* what;
        int32_t start;
        std::function<bool(CaveStore&)> action;
        // "*" is the new cave.
        std::vector<std::string> order;
        int32_t loaded;
        std::string written = ""; // found in the file afterwards
    };
    const Case cases[] = {
        {"save",
         2,
         [this](CaveStore&) { return saveABoulder(); },
         {"A", "B", "C", "D", "E"},
         2,
         "W...r....W"},
        {"no cave change",
         2,
         [](CaveStore& saver) { return saver.ZapiszEtap(kSaveNoCaveChange, -1); },
         {"A", "B", "C", "D", "E"},
         2},
        {"append",
         2,
         [](CaveStore& saver) { return saver.Nowyetap1Click(); },
         {"A", "B", "C", "D", "E", "*"},
         6},
        {"insert",
         2,
         [](CaveStore& saver) { return saver.Wstawetap1Click(); },
         {"A", "*", "B", "C", "D", "E"},
         2},
        {"remove", 2, [](CaveStore& saver) { return saver.Usunetap1Click(); }, {"A", "C", "D", "E"}, 2},
        {"remove the last",
         5,
         [](CaveStore& saver) { return saver.Usunetap1Click(); },
         {"A", "B", "C", "D"},
         1},
        {"row given",
         2,
         [](CaveStore& saver) { return saver.ZapiszEtap(kSaveNoCaveChange, 3); },
         {"A", "B", "C", "D", "E"},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterFive(c.start);
        ASSERT_FALSE(HasFatalFailure());
        // Every mode reads the set back from the file, so the load counter must grow.
        const uint32_t loads = game().sets.caveSetLoads;
        EXPECT_TRUE(c.action(store()));
        EXPECT_TRUE(window_.messages.empty());
        EXPECT_GT(game().sets.caveSetLoads, loads) << "read back";
        const std::vector<std::string> names = caveNames();
        ASSERT_EQ(names.size(), c.order.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (c.order[i] == "*") {
                EXPECT_TRUE(isNewCave(game().lib.CSD_AtCaveParams(static_cast<uint32_t>(i)))) << i;
            } else {
                EXPECT_EQ(names[i], c.order[i]) << i;
            }
        }
        EXPECT_EQ(game().sets.caveCount, c.order.size());
        EXPECT_EQ(game().cave.gra.currentCave, c.loaded);
        // The session's row and the list selection count from 0, one less than the cave number.
        EXPECT_EQ(session().caveRow(), c.loaded - 1);
        EXPECT_EQ(window_.caveSelection, c.loaded - 1);
        // The shown cave's handle must be the library's block at its new index, taken after the
        // read-back.
        EXPECT_EQ(game().cave.currentParams,
                  game().lib.CSD_AtCaveParams(static_cast<uint32_t>(c.loaded - 1)));
        EXPECT_FALSE(session().caveChanged());
        EXPECT_FALSE(game().editor.mapMode);
        if (!c.written.empty()) {
            EXPECT_NE(readFile("Levels/Five.bd").find(c.written), std::string::npos);
        }
        // Each case leaves the editor, so the next enterFive starts fresh.
        session().WylaczEdytor();
    }
}

// Quitting over unsaved edits names the cave and the set's file, as the delete questions do.
TEST(UnsavedEditsQuestionTest, NamesTheCaveAndTheSetsFile) {
    struct Case {
        std::string file; // on disk, UTF-8
        int32_t cave;
        std::string name; // 8-bit
        std::string question;
    };
    // When the cave has no name, the quoted name and its commas are left out. The UTF-8 file name
    // appears in the 8-bit code, the same as the cave's name.
    const std::string quit = std::string(kUnsavedEditsQuestion) + "\nThe changes to cave ";
    const Case cases[] = {
        {"Five.bd", 3, "C", quit + "3, \"C\", in Five.bd will be lost."},
        {"Five.bd", 12, "", quit + "12 in Five.bd will be lost."},
        {"H\xC3\xB6hle.bd", 1, "\xAF\xF3\xB3w", quit + "1, \"\xAF\xF3\xB3w\", in H\xF6hle.bd will be lost."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unsavedEditsQuestion(c.file, c.cave, c.name), c.question) << c.question;
}

// The question over a damaged file in the wordings the saves above do not
// meet: between caves, before the first, a set that is not closed, a section
// that took in later caves; counts of one; a file name of letters beyond ASCII.
TEST(EarlyEndQuestionTest, SaysWhereTheReadingStoppedAndWhatLiesBeyond) {
    const std::string write =
        "\nSaving writes only what was read, in place of the whole file. Write it over the file?";
    struct Case {
        std::string file; // on disk, UTF-8
        EarlyEnd end;
        std::string question;
    };
    // The messages tie the fields together. The first flag chooses between a zero byte and a plain
    // end of file. Then come the line, the offset and the cave number. The second flag marks an
    // unclosed section, followed by the cave name and the counts of bytes, lines and caves beyond.
    // A count of one takes the singular, cave 0 reads "before the first cave" and an empty name is
    // omitted.
    const Case cases[] = {
        {"Five.bd",
         {true, 40, 612, 2, false, "B", 1, 0, 0},
         "The set file Five.bd was not read to its end.\nA zero byte stopped the reading after cave 2, "
         "\"B\", at line "
         "40 (offset 612).\nNot read: what follows, 1 byte in 0 more lines." +
             write},
        {"H\xC3\xB6hle.bd",
         {true, 3, 20, 0, false, "", 900, 1, 2},
         "The set file H\xF6hle.bd was not read to its end.\nA zero byte stopped the reading before the "
         "first cave at "
         "line 3 (offset 20).\nNot read: what follows, 900 bytes in 1 more line, with 2 more caves." +
             write},
        {"Five.bd",
         {false, 37, 0, 2, false, "B", 0, 0, 0},
         "The set file Five.bd was not read to its end.\nThe file ends after cave 2, \"B\", at line 37, "
         "without the "
         "set's closing tag.\nNothing of the file lies beyond." +
             write},
        {"Five.bd",
         {false, 54, 0, 2, true, "", 0, 0, 1},
         "The set file Five.bd was not read to its end.\nThe file ends in cave 2 at line 54, with a section "
         "of that "
         "cave never closed.\nNot read as caves: 1 more cave after it, taken into cave 2." +
             write},
    };
    for (const Case& c : cases)
        EXPECT_EQ(earlyEndQuestion(c.file, c.end), c.question);
}

TEST_F(CaveStoreTest, TheQuitQuestionNamesTheCaveShown) {
    enterFive(4);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(unsavedEditsQuestion(game()), std::string(kUnsavedEditsQuestion) +
                                                "\nThe changes to cave 4, \"D\", in Five.bd will be lost.");
}

// A stop from outside drops the edits; its log line names the set's file, the
// cave and the level as the player counts them.
TEST_F(CaveStoreTest, TheDroppedEditsLineNamesTheSetCaveAndLevel) {
    enterFive(4);
    ASSERT_FALSE(HasFatalFailure());
    // The level counts from 0 inside and from 1 in the log, so 2 is logged as Level[3].
    game().cave.gra.level = 2;
    EXPECT_EQ(droppedEditsLogLine(game(), "SIGHUP"),
              "Editor.Stopped[SIGHUP].UnsavedChangesDropped.Set[Five.bd].Cave[4].Level[3]");
}

TEST_F(CaveStoreTest, NoToTheQuestionAndASingleCaveKeepTheCave) {
    enterFive(2);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Five.bd");
    // The only queued answer refuses the "Are you sure?" question.
    window_.answers = {false};
    EXPECT_FALSE(store().Usunetap1Click());
    EXPECT_EQ(window_.questions,
              (std::vector<std::string>{"Question: Are you sure?\nCave 2, \"B\", will be deleted."}));
    EXPECT_EQ(caveNames().size(), 5u);
    EXPECT_EQ(readFile("Levels/Five.bd"), before);

    // With Five.bd gone, only the one-cave set remains to be opened. Deleting its last cave asks
    // nothing and changes nothing.
    writeLevel("One.bd", setOf("One", caveOf("A", kCaveMap)));
    std::filesystem::remove("Levels/Five.bd");
    enterEditor();
    window_.questions.clear();
    EXPECT_FALSE(store().Usunetap1Click());
    EXPECT_TRUE(window_.questions.empty()) << "the last cave cannot be deleted";
    EXPECT_EQ(game().lib.CSD_GetCaves(), 1u);
}

TEST_F(CaveStoreTest, TheCaveListIsLockedWhileTheCaveIsChanged) {
    enterFive(2);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Five.bd");
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    // A position is chosen, so any refusal below comes from the lock and not from a cancelled
    // dialog.
    window_.chosenPosition = 0;
    for (const auto& [what, operation] : caveListOperations()) {
        EXPECT_FALSE(operation()) << what;
        EXPECT_EQ(caveNames().size(), 5u) << what;
    }
    EXPECT_EQ(readFile("Levels/Five.bd"), before);
    EXPECT_TRUE(session().caveChanged());
}

TEST_F(CaveStoreTest, CopyAndMoveStoreNothingAndOpenTheCaveAtItsNewPlace) {
    enterFive(3);
    ASSERT_FALSE(HasFatalFailure());
    // Written by the library first, so that sections compare as it writes them.
    ASSERT_TRUE(store().ZapiszEtap(kSaveNoCaveChange, -1));
    const std::vector<std::string> before = caveSections(readFile("Levels/Five.bd"));
    ASSERT_EQ(before.size(), 5u);

    window_.chosenPosition = 0;
    EXPECT_TRUE(store().copyCaveByDialog());
    // The dialog is handed the source's row, which counts from 0: cave 3 is row 2.
    EXPECT_TRUE(window_.called("copy dialog from 2"));
    EXPECT_EQ(caveNames(), (std::vector<std::string>{"C", "A", "B", "C", "D", "E"}));
    EXPECT_EQ(game().cave.gra.currentCave, 1) << "the copy is opened";
    const std::vector<std::string> copied = caveSections(readFile("Levels/Five.bd"));
    ASSERT_EQ(copied.size(), 6u);
    // Storing from the editor would change the border, so byte-equal sections show that neither
    // the copy nor the source was stored.
    EXPECT_EQ(copied[0], before[2]);
    EXPECT_EQ(copied[3], before[2]) << "the source keeps its own border";

    enterFive(2);
    ASSERT_FALSE(HasFatalFailure());
    // B, row 1, moves to row 3 and is then opened as cave 4.
    window_.chosenPosition = 3;
    EXPECT_TRUE(store().moveCaveByDialog());
    EXPECT_TRUE(window_.called("move dialog from 1"));
    EXPECT_EQ(caveNames(), (std::vector<std::string>{"A", "C", "D", "B", "E"}));
    EXPECT_EQ(game().cave.gra.currentCave, 4) << "the moved cave is opened";
    EXPECT_EQ(loadedName(), "B");
    EXPECT_TRUE(window_.messages.empty());
}

TEST_F(CaveStoreTest, ACancelledOrEmptyCopyOrMoveWritesNothing) {
    enterFive(2);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Five.bd");
    const uint32_t loads = game().sets.caveSetLoads;
    // No position means the dialog was cancelled.
    window_.chosenPosition = std::nullopt;
    EXPECT_FALSE(store().copyCaveByDialog());
    EXPECT_FALSE(store().moveCaveByDialog());
    // The current cave is row 1, so moving it to 1 is no move, and row 5 lies past A..E.
    EXPECT_FALSE(store().moveCaveTo(1)) << "onto itself";
    EXPECT_FALSE(store().moveCaveTo(5)) << "past the end";
    EXPECT_FALSE(store().copyCaveTo(6)) << "past the end";
    EXPECT_EQ(readFile("Levels/Five.bd"), before);
    // Nothing is read back either.
    EXPECT_EQ(game().sets.caveSetLoads, loads);
    EXPECT_EQ(caveNames().size(), 5u);
}

// Five caves that each show their own picture: a boulder in the cave's own column.
std::string fiveDistinctCaves() {
    std::string caves;
    const std::string names = "ABCDE";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string map = kCaveMap;
        // Each map line is 11 characters, 10 cells and a newline. Index 11 * 3 + 2 + i is
        // therefore cell (3 + i, 4): A gets its boulder at (3,4) and E at (7,4).
        map[11 * 3 + 2 + i] = 'r';
        caves += caveOf(names.substr(i, 1), map, kOwnBorder);
    }
    return caves;
}

// A failed save keeps the edits of a changed cave, to be saved again. A change
// of the cave list, written at once, is dropped when the write fails: the
// library, the cave list with its thumbnails and the cave shown are what the
// file holds, and the message says so; a later save does not write the change.
TEST_F(CaveStoreTest, AFailedWriteKeepsAnEditAndDropsAChangeOfTheCaveList) {
    struct Case {
        const char* what;
        int32_t start;
        std::function<bool(CaveStore&)> action;
        const char* notMade; // null: the edit is kept
    };
    const Case cases[] = {
        {"save", 2, [this](CaveStore&) { return saveABoulder(); }, nullptr},
        {"append", 5, [](CaveStore& saver) { return saver.Nowyetap1Click(); }, kCaveNotAdded},
        {"insert", 2, [](CaveStore& saver) { return saver.Wstawetap1Click(); }, kCaveNotAdded},
        {"remove", 2, [](CaveStore& saver) { return saver.Usunetap1Click(); }, kCaveNotDeleted},
        {"copy", 4, [](CaveStore& saver) { return saver.copyCaveTo(0); }, kCaveNotCopied},
        {"move", 2, [](CaveStore& saver) { return saver.moveCaveTo(3); }, kCaveNotMoved},
    };
    const std::vector<std::string> inFile{"A", "B", "C", "D", "E"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real export is restored for loading, then replaced by the failing one just before
        // the action.
        api_.CSD_Export = linkedLibrary().CSD_Export;
        writeLevel("Five.bd", setOf("Five", fiveDistinctCaves()));
        game().cave.gra.currentCave = c.start;
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        const std::string before = readFile("Levels/Five.bd");
        const uint32_t loads = game().sets.caveSetLoads;
        // Taken before the failure, so it can be checked that the list and its thumbnails show the
        // file again.
        std::vector<std::vector<uint8_t>> thumbnails;
        for (int32_t cave = 1; cave <= 5; ++cave)
            thumbnails.push_back(session().caveThumbnail(cave).pixels);
        ASSERT_NE(thumbnails[1], thumbnails[2]);
        window_.messages.clear();
        api_.CSD_Export = failingExport;

        EXPECT_FALSE(c.action(store()));
        EXPECT_EQ(window_.messages,
                  (std::vector<std::string>{saveErrorOf("Levels/Five.bd") +
                                            (c.notMade ? std::string("\n") + c.notMade : "")}));
        EXPECT_EQ(readFile("Levels/Five.bd"), before);
        // Only a dropped list change rereads the file; a failed save keeps the edit in memory.
        EXPECT_EQ(game().sets.caveSetLoads, loads + (c.notMade ? 1 : 0)) << "read again from the file";
        EXPECT_EQ(caveNames(), inFile);
        EXPECT_EQ(game().sets.caveCount, inFile.size());
        EXPECT_EQ(window_.caveTexts.size(), inFile.size());
        for (int32_t cave = 1; cave <= 5; ++cave)
            EXPECT_EQ(session().caveThumbnail(cave).pixels, thumbnails[static_cast<std::size_t>(cave - 1)])
                << "thumbnail " << cave;
        EXPECT_EQ(game().cave.gra.currentCave, c.start) << "the cave shown before";
        EXPECT_EQ(window_.caveSelection, c.start - 1);
        EXPECT_EQ(game().cave.currentParams, game().lib.CSD_AtCaveParams(static_cast<uint32_t>(c.start - 1)))
            << "handles of the cave shown";
        EXPECT_EQ(loadedName(), inFile[static_cast<std::size_t>(c.start - 1)]);
        // The changed flag and its display stay set only for the kept edit.
        EXPECT_EQ(session().caveChanged(), !c.notMade);
        EXPECT_EQ(window_.changedShown, !c.notMade);

        // Once the file can be written the edit is saved; a dropped change is not.
        api_.CSD_Export = linkedLibrary().CSD_Export;
        if (c.notMade) {
            // Writing the set now must still give A..E, which shows that the dropped change is not
            // left pending.
            EXPECT_TRUE(store().ZapiszEtap(kSaveNoCaveChange, -1));
        } else {
            EXPECT_TRUE(store().BtnZapiszClick());
            // The boulder comes from the file just written, after the read-back.
            EXPECT_EQ(game().cave.grid.code(5, 3), kBoulder) << "the edit read back from the file";
        }
        EXPECT_EQ(caveNames(), inFile) << "read back from the file written";
        session().WylaczEdytor();
    }
}

// Five caves, as Five.bd holds them, damaged in the map of the fourth: cave k
// runs from line 17k - 11 to 17k + 5, its second map row is line 17k - 1; the
// last line, [/BDCFF], is line 92.
struct DamagedFive {
    const char* file;
    std::string bytes;
    std::string question;
};

std::vector<DamagedFive> damagedFives() {
    const std::string whole = setOf("Five", fiveCaves());
    const std::size_t inMap = test::lineStart(whole, 67) + 4;
    std::string zero = whole;
    // A zero byte there stops the import inside cave D.
    zero[inMap] = '\0';
    const std::string tail =
        "\nSaving writes only what was read, in place of the whole file. Write it over the file?";
    return {
        {"Nul.bd", zero,
         "The set file Nul.bd was not read to its end.\nA zero byte stopped the reading in cave 4, \"D\", at "
         "line "
         "67 (offset " +
             std::to_string(inMap) + ").\nNot read: the rest of cave 4 and what follows, " +
             std::to_string(whole.size() - inMap) + " bytes in 25 more lines, with 1 more cave." + tail},
        {"Cut.bd", whole.substr(0, inMap),
         "The set file Cut.bd was not read to its end.\nThe file ends in cave 4, \"D\", at line 67: the rest "
         "of "
         "that cave is not in it.\nNothing of the file lies beyond." +
             tail},
    };
}

// Every write over a set file whose import stopped early, at a zero byte or at
// a cut, first says what was not read and asks. No keeps the file byte for
// byte and the set in memory as it is; Yes writes what was read, and the set
// read back is no longer damaged: the next save asks nothing.
TEST_F(CaveStoreTest, AWriteOverAFileNotReadToItsEndAsksFirst) {
    struct Case {
        const char* what;
        std::function<bool(CaveStore&)> action;
        std::vector<std::string> written; // "*" a new cave
        int32_t loaded;
    };
    const Case cases[] = {
        {"save", [this](CaveStore&) { return saveABoulder(); }, {"A", "B", "C", "D"}, 2},
        {"append", [](CaveStore& saver) { return saver.Nowyetap1Click(); }, {"A", "B", "C", "D", "*"}, 5},
        {"insert", [](CaveStore& saver) { return saver.Wstawetap1Click(); }, {"A", "*", "B", "C", "D"}, 2},
        {"remove", [](CaveStore& saver) { return saver.Usunetap1Click(); }, {"A", "C", "D"}, 2},
        {"copy", [](CaveStore& saver) { return saver.copyCaveTo(0); }, {"B", "A", "B", "C", "D"}, 1},
        {"move", [](CaveStore& saver) { return saver.moveCaveTo(3); }, {"A", "C", "D", "B"}, 4},
    };
    // Both damaged files are read up to D, and E is lost.
    const std::vector<std::string> read{"A", "B", "C", "D"};
    for (const DamagedFive& damaged : damagedFives()) {
        for (const Case& c : cases) {
            for (const bool yes : {false, true}) {
                SCOPED_TRACE(std::string(damaged.file) + ", " + c.what + (yes ? ", Yes" : ", No"));
                // Only the damaged file is in the folder, so it is the set that gets opened.
                for (const auto& entry : std::filesystem::directory_iterator("Levels"))
                    std::filesystem::remove(entry.path());
                writeLevel(damaged.file, damaged.bytes);
                game().cave.gra.currentCave = 2;
                enterEditor();
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_EQ(caveNames(), read);
                // A set whose import stopped early is marked ImportDirty.
                ASSERT_EQ(game().sets.caveSets[0].state, CaveSetState::ImportDirty);
                const std::string path = std::string("Levels/") + damaged.file;
                window_.questions.clear();
                // The delete asks "Are you sure?" first.
                const bool remove = std::string(c.what) == "remove";
                // Answers are consumed in order. A delete first uses true for "Are you sure?",
                // then yes or no for the damage question.
                window_.answers = remove ? std::deque<bool>{true, yes} : std::deque<bool>{yes};

                // The action succeeds exactly when the user answers yes.
                EXPECT_EQ(c.action(store()), yes);
                ASSERT_EQ(window_.questions.size(), remove ? 2u : 1u);
                // The damage question is the last one asked, after its caption.
                EXPECT_EQ(window_.questions.back(), std::string(kQuestionCaption) + ": " + damaged.question);
                if (!yes) {
                    EXPECT_EQ(readFile(path), damaged.bytes);
                    EXPECT_EQ(caveNames(), read);
                    EXPECT_EQ(game().sets.caveCount, read.size());
                    EXPECT_EQ(game().cave.gra.currentCave, 2);
                    // After No, a save keeps its edit, while the other actions have nothing
                    // pending.
                    EXPECT_EQ(session().caveChanged(), std::string(c.what) == "save") << "the edit stays";
                    EXPECT_EQ(game().sets.caveSets[0].state, CaveSetState::ImportDirty);
                    session().BtnAnulujClick();
                    session().WylaczEdytor();
                    continue;
                }
                EXPECT_TRUE(window_.messages.empty());
                const std::vector<std::string> names = caveNames();
                ASSERT_EQ(names.size(), c.written.size());
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (c.written[i] == "*")
                        EXPECT_TRUE(isNewCave(game().lib.CSD_AtCaveParams(static_cast<uint32_t>(i)))) << i;
                    else
                        EXPECT_EQ(names[i], c.written[i]) << i;
                }
                // The file now holds only the caves read, plus or minus the action's change.
                EXPECT_EQ(caveSections(readFile(path)).size(), c.written.size());
                EXPECT_EQ(game().cave.gra.currentCave, c.loaded);
                // Writing over the file clears the damage mark.
                EXPECT_EQ(game().sets.caveSets[0].state, CaveSetState::Valid);
                EXPECT_EQ(window_.importState.text, "Import OK");
                // The question count is unchanged, so this save asked nothing.
                EXPECT_TRUE(store().ZapiszEtap(kSaveNoCaveChange, -1));
                EXPECT_EQ(window_.questions.size(), remove ? 2u : 1u) << "no longer damaged";
                session().WylaczEdytor();
            }
        }
    }
}

// A set file holds at most 1000 caves: a 1001st is refused before the file is
// touched, the set stays as its file holds it, and the message names the count.
TEST_F(CaveStoreTest, TheCaveOverTheFilesLimitIsRefusedByItsCount) {
    std::string caves;
    for (uint32_t i = 0; i < GALLMOND_MAX_FILE_CAVES; ++i)
        caves += caveOf("C" + std::to_string(i + 1), kCaveMap);
    writeLevel("Full.bd", setOf("Full", caves));
    game().cave.gra.currentCave = 7;
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(game().lib.CSD_GetCaves(), GALLMOND_MAX_FILE_CAVES);
    const std::string before = readFile("Levels/Full.bd");
    // The count given is the limit plus one: 1001.
    const std::string refusal =
        std::string(kSaveError) + "\nLevels/Full.bd: 1001 caves, more than the 1000 a cave-set file holds\n";
    struct Case {
        const char* what;
        std::function<bool()> action;
        std::string message;
    };
    // These are the three actions that add a cave. Remove and move keep the count.
    const Case cases[] = {
        {"append", [this] { return store().Nowyetap1Click(); }, refusal + kCaveNotAdded},
        {"insert", [this] { return store().Wstawetap1Click(); }, refusal + kCaveNotAdded},
        {"copy", [this] { return store().copyCaveTo(0); }, refusal + kCaveNotCopied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.messages.clear();
        EXPECT_FALSE(c.action());
        EXPECT_EQ(window_.messages, std::vector<std::string>{c.message});
        // The refusal comes before any write or read-back: file, library, list and shown cave C7
        // are all as before.
        EXPECT_EQ(readFile("Levels/Full.bd"), before);
        EXPECT_EQ(game().lib.CSD_GetCaves(), GALLMOND_MAX_FILE_CAVES);
        EXPECT_EQ(game().sets.caveCount, GALLMOND_MAX_FILE_CAVES);
        EXPECT_EQ(window_.caveTexts.size(), GALLMOND_MAX_FILE_CAVES);
        EXPECT_EQ(game().cave.gra.currentCave, 7);
        EXPECT_EQ(loadedName(), "C7");
        EXPECT_EQ(CaveParamsGetName(game().lib, game().lib.CSD_AtCaveParams(0)), "C1");
    }
}

TEST_F(CaveStoreTest, SavingTwiceWithoutAChangeWritesTheSameBytes) {
    const std::string randomMap = "WWWWWWWWWW\n"
                                  "W.P.@..X.W\n"
                                  "W..@@....W\n"
                                  "W........W\n"
                                  "W...r..d.W\n"
                                  "WWWWWWWWWW\n";
    // Cave A has a random fill line. The three saves below must give the same bytes, so storing a
    // cave with random cells does not draw them anew.
    writeLevel("Twice.bd", setOf("Twice", caveOf("A", randomMap, "RandomFill=BOULDER 40 DIAMOND 10\n") +
                                              caveOf("B", kCaveMap, kOwnBorder)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        // Marked changed but not edited, so each save stores the cave as it is.
        ASSERT_TRUE(session().ChkZmienionyClick(true));
        ASSERT_TRUE(store().BtnZapiszClick());
        files.push_back(readFile("Levels/Twice.bd"));
    }
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
}

TEST_F(CaveStoreTest, TheSetsOwnFileIsWrittenWhateverTheCaseOfItsName) {
    // The set's name is capitalised but its file name is lower case. The save must land in that
    // file, and no second file may appear.
    writeLevel("kavrix.bd", setOf("Kavrix", caveOf("A", kCaveMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/kavrix.bd");
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    game().cave.grid.code(5, 3) = kDiamond;
    ASSERT_TRUE(store().BtnZapiszClick());
    EXPECT_EQ(qx7k::test::folderEntries("Levels"), (std::vector<std::string>{"kavrix.bd"}));
    EXPECT_NE(readFile("Levels/kavrix.bd"), before);
}

// A set kept elsewhere and linked into Levels/, or kept private, is saved as
// its owner keeps it: the link stays and names the file written, the mode stays.
TEST_F(CaveStoreTest, SavingKeepsTheSetsLinkAndMode) {
    namespace fs = std::filesystem;
    qx7k::test::writeFile("sets/Linked.bd", setOf("Linked", caveOf("A", kCaveMap)));
    fs::permissions("sets/Linked.bd", fs::perms(0600));
    // The link is relative, and the file it names is kept private in sets/.
    fs::create_symlink("../sets/Linked.bd", "Levels/Linked.bd");
    writeLevel("Private.bd", setOf("Private", caveOf("B", kCaveMap)));
    fs::permissions("Levels/Private.bd", fs::perms(0640));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* set;
        const char* written; // the file the save lands in
        fs::perms mode;
    } cases[] = {{"Linked", "sets/Linked.bd", fs::perms(0600)},
                 {"Private", "Levels/Private.bd", fs::perms(0640)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // The index is looked up by name and format; a negative value means the set was not found.
        const int32_t set = findCaveSetIndex(game().sets.caveSets, c.set, CaveSetFormat::BDCFF);
        ASSERT_GE(set, 0);
        if (game().sets.selectedSet != set)
            session().ListaZestawowClick(set);
        ASSERT_EQ(game().sets.selectedSet, set);
        const std::string before = readFile(c.written);
        ASSERT_TRUE(saveABoulder());
        EXPECT_NE(readFile(c.written), before);
        // The file written keeps its mode.
        EXPECT_EQ(fs::status(c.written).permissions(), c.mode);
    }
    // The link is still a link with the same target, and neither folder gains a file.
    ASSERT_TRUE(fs::is_symlink("Levels/Linked.bd"));
    EXPECT_EQ(fs::read_symlink("Levels/Linked.bd"), "../sets/Linked.bd");
    EXPECT_EQ(qx7k::test::folderEntries("Levels"), (std::vector<std::string>{"Linked.bd", "Private.bd"}));
    EXPECT_EQ(qx7k::test::folderEntries("sets"), std::vector<std::string>{"Linked.bd"});
}

TEST_F(CaveStoreTest, ACaveWithoutExitIsNotSaved) {
    enterFive(2);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Five.bd");
    ASSERT_TRUE(session().ChkZmienionyClick(true));
    // (8,2) is the outbox. Without it the save is refused with an error, the file stays as it was
    // and the edit stays pending.
    game().cave.grid.code(8, 2) = kDirt;
    EXPECT_FALSE(store().BtnZapiszClick());
    EXPECT_EQ(host_.errors, (std::vector<std::string>{kNoInboxOrOutbox}));
    EXPECT_EQ(readFile("Levels/Five.bd"), before);
    EXPECT_TRUE(session().caveChanged());
}

TEST_F(CaveStoreTest, ANewCaveHasTheDefaults) {
    // The set header gives an author and a home page, which a new cave takes over.
    writeLevel("New.bd", "[BDCFF]\n[game]\nName=New\nAuthor=Ann\nWWW=http://ann.example\nLevels=5\n" +
                             caveOf("A", kCaveMap) + "[/game]\n[/BDCFF]\n");
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    // What the library gives an inserted cave's border.
    game().lib.CSD_InsertCave(1);
    const CaveColor border = game().lib.CSD_AtCaveParams(1)->colors[0];
    game().lib.CSD_RemoveCave(1);

    // Appending to the one cave makes the new cave number 2.
    ASSERT_TRUE(store().Nowyetap1Click());
    ASSERT_EQ(game().cave.gra.currentCave, 2);
    const LibraryApi& lib = game().lib;
    CaveParamsBlock* p = game().cave.currentParams;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 40u);
    EXPECT_EQ(p->height, 22u);
    EXPECT_EQ(p->diamondValue, 1u);
    EXPECT_EQ(p->extraDiamondValue, 1u);
    for (int level = 0; level < GALLMOND_LEVELS; ++level)
        EXPECT_EQ(p->caveTime[level], 100u) << level;
    // The expected ids of colour slots 1..9. Slot 0, the border, is the library's.
    const uint8_t colourIds[] = {0, 11, 4, 1, 5, 6, 7, 10, 12};
    for (int slot = 1; slot <= 9; ++slot)
        EXPECT_EQ(p->colors[slot].id, colourIds[slot - 1]) << slot;
    EXPECT_EQ(p->colors[0].id, border.id);
    EXPECT_EQ(p->colors[0].red, border.red);
    EXPECT_EQ(CaveParamsGetAuthor(lib, p), "Ann");
    EXPECT_EQ(CaveParamsGetWWW(lib, p), "http://ann.example");
    // This is the date fixed in SetUp.
    EXPECT_EQ(CaveParamsGetDate(lib, p), "2026-03-04");

    // The map as the game shows it: the steel ring, the inbox and the outbox.
    for (int32_t y = 1; y <= 22; ++y)
        for (int32_t x = 1; x <= 40; ++x) {
            const int32_t code = game().cave.grid.code(x, y);
            // Steel along the 40 x 22 edge, the player at (2,2), the outbox at (3,2), and
            // everything else the same as cell (20,10).
            const int32_t expected = x == 1 || x == 40 || y == 1 || y == 22 ? kSteelWall
                                     : x == 2 && y == 2                     ? kPlayer
                                     : x == 3 && y == 2                     ? kOutbox
                                                                            : game().cave.grid.code(20, 10);
            EXPECT_EQ(code, expected) << x << "," << y;
        }
    // The fill must not be steel, otherwise the ring check above would pass for any map.
    EXPECT_NE(game().cave.grid.code(20, 10), kSteelWall);
}

// New caves and sets are dated with the day, never the time of day that
// other programs would read as a date.
TEST(CaveStoreDateTest, TheDateIsYearMonthDayWhateverTheLocale) {
    const struct {
        int year, month, day;
        const char* text;
    } cases[] = {{2026, 3, 4, "2026-03-04"}, {1999, 12, 31, "1999-12-31"}, {2030, 10, 1, "2030-10-01"}};
    for (const auto& c : cases) {
        std::tm day{};
        day.tm_year = c.year - 1900;
        day.tm_mon = c.month - 1;
        day.tm_mday = c.day;
        // An hour is set to show that only the day reaches the text, zero-padded: month 3 gives
        // "03".
        day.tm_hour = 7;
        EXPECT_EQ(dateText(day), c.text);
    }
    // Today, taken on both sides in case the day changes meanwhile.
    const auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        return dateText(parts);
    };
    const std::string before = today();
    const std::string date = localDate();
    EXPECT_TRUE(date == before || date == today()) << date;
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << date;
}

// The set files of the folder, sorted.
std::vector<std::string> setFiles() { return qx7k::test::folderEntries("Levels"); }

TEST_F(CaveStoreTest, ANewSetIsWrittenAndBecomesCurrent) {
    writeLevel("Beta.bd", setOf("Beta", caveOf("A", kCaveMap) + caveOf("B", kCaveMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    game().cave.gra.level = 0;
    // The four texts are name, author, home page and description. The name's outer spaces are
    // dropped.
    window_.typedNames.push_back({true, {u"  Ćma set ", u"Ann", u"http://ann.example", u"Moths"}});
    store().Nowyzestaw1Click();
    ASSERT_EQ(window_.nameDialogs.size(), 1u);
    // A new set uses the long four-field dialog, prefilled with "New cave set" and empty fields.
    EXPECT_EQ(window_.nameDialogs[0].layout, NameDialogLayout::Long);
    EXPECT_EQ(window_.nameDialogs[0].texts, (NameDialogTexts{u"New cave set", u"", u"", u""}));
    EXPECT_TRUE(window_.messages.empty());
    // The set's name is 8-bit inside the file, its file's name UTF-8.
    const std::string name = "\xC6ma set";
    // The file is named after the trimmed name, in UTF-8.
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Beta.bd", "\xC4\x86ma set.bd"}));
    ASSERT_EQ(game().sets.caveSets.size(), 2u);
    // The set list holds the name in UTF-8, while the library holds it in 8 bits, as the next
    // check shows.
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].name, "\xC4\x86ma set");
    EXPECT_EQ(window_.setSelection, game().sets.selectedSet);
    const LibraryApi& lib = game().lib;
    EXPECT_EQ(copyText(lib.CSD_GetName()), name);
    EXPECT_EQ(copyText(lib.CSD_GetAuthor()), "Ann");
    EXPECT_EQ(copyText(lib.CSD_GetWWW()), "http://ann.example");
    EXPECT_EQ(copyText(lib.CSD_GetDesc()), "Moths");
    EXPECT_EQ(copyText(lib.CSD_GetDate()), "2026-03-04");
    // A new set has exactly one cave, a new one, which is opened and given the set's author.
    EXPECT_EQ(lib.CSD_GetCaves(), 1u);
    EXPECT_EQ(game().cave.gra.currentCave, 1);
    EXPECT_TRUE(isNewCave(game().cave.currentParams));
    EXPECT_EQ(CaveParamsGetAuthor(lib, game().cave.currentParams), "Ann");
}

TEST_F(CaveStoreTest, ANewSetIsRefusedOrCancelledWithoutWriting) {
    struct Case {
        const char* what;
        bool ok;
        std::u16string name;
        std::string message;
        std::string current; // the set current afterwards
    };
    const Case cases[] = {
        {"taken, other case", true, u"beta", kFileExists, "Alpha"},
        {"taken, same name", true, u"Beta", kFileExists, "Beta"},
        {"a folder", true, u"../Beta", "The name must not contain / \\ or .., nor begin with a dot.", "Beta"},
        {"hidden", true, u".beta", "The name must not contain / \\ or .., nor begin with a dot.", "Beta"},
        {"empty", true, u"  ", "Please enter a name.", "Beta"},
        {"cancelled", false, u"New cave set", "", "Alpha"},
        {"cancelled on a set's name", false, u"Beta", "", "Beta"},
    };
    writeLevel("Alpha.bd", setOf("Alpha", caveOf("A", kCaveMap)));
    writeLevel("Beta.bd", setOf("Beta", caveOf("B", kCaveMap) + caveOf("B2", kCaveMap)));
    // The folder is snapshotted once. No case may add or remove a set file.
    const std::vector<std::string> files = setFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        // Each case selects Beta, at index 1, before opening the dialog.
        session().ListaZestawowClick(1);
        ASSERT_EQ(game().sets.selectedSet, 1);
        window_.messages.clear();
        // One dialog answer per case: the OK flag and the typed texts.
        window_.typedNames = {{c.ok, {c.name, u"", u"", u""}}};
        store().Nowyzestaw1Click();
        EXPECT_EQ(setFiles(), files);
        EXPECT_EQ(window_.messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].name, c.current);
        EXPECT_EQ(copyText(game().lib.CSD_GetName()), c.current) << "the set read";
        session().WylaczEdytor();
    }
}

TEST_F(CaveStoreTest, ASaveErrorGivesTheSystemsReasonOnlyWhenTheLibrarySaysThereIsOne) {
    using Export = int32_t (*)(const char*, uint8_t, int32_t);
    struct Case {
        const char* what;
        Export exporter;
        std::string message;
    };
    const Case cases[] = {
        {"write failed", failingExport, saveErrorOf("Levels/Five.bd")},
        {"set too large",
         [](const char*, uint8_t, int32_t) {
             // A set that is too large comes with errno, and its reason is added.
             errno = EFBIG;
             return int32_t{GALLMOND_FILE_TOO_LARGE};
         },
         saveErrorOf("Levels/Five.bd", EFBIG)},
        // Stopped inside the library: its log line left errno behind, which is no reason.
        {"stopped",
         [](const char*, uint8_t, int32_t) {
             // A bad argument leaves ENOENT behind, and the message stops at the file name.
             errno = ENOENT;
             return int32_t{GALLMOND_BAD_ARGUMENT};
         },
         std::string(kSaveError) + "\nLevels/Five.bd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading uses the real export. Only the save fails.
        api_.CSD_Export = linkedLibrary().CSD_Export;
        enterFive(2);
        ASSERT_FALSE(HasFatalFailure());
        window_.messages.clear();
        api_.CSD_Export = c.exporter;
        EXPECT_FALSE(saveABoulder());
        EXPECT_EQ(window_.messages, (std::vector<std::string>{c.message}));
        session().WylaczEdytor();
    }
}

TEST_F(CaveStoreTest, ANewSetThatCannotBeWrittenReadsThePreviousSetAgain) {
    writeLevel("Alpha.bd", setOf("Alpha", caveOf("A", kCaveMap)));
    writeLevel("Beta.bd", setOf("Beta", caveOf("B", kCaveMap) + caveOf("B2", kCaveMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    session().ListaZestawowClick(1);
    // Row 1 is cave 2, B2, which must still be shown after the failed new set.
    session().ListaEtapowClick(1);
    api_.CSD_Export = failingExport;
    window_.typedNames = {{true, {u"Gamma", u"", u"", u""}}};
    store().Nowyzestaw1Click();
    EXPECT_EQ(window_.messages,
              (std::vector<std::string>{saveErrorOf("Levels/Gamma.bd") + "\n" + kSetNotMade}));
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Alpha.bd", "Beta.bd"}));
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].name, "Beta");
    EXPECT_EQ(window_.setTexts.size(), 2u);
    EXPECT_EQ(window_.setSelection, 1);
    EXPECT_EQ(caveNames(), (std::vector<std::string>{"B", "B2"}));
    EXPECT_EQ(window_.caveTexts.size(), 2u);
    EXPECT_EQ(game().cave.gra.currentCave, 2) << "the cave shown before";
    EXPECT_EQ(loadedName(), "B2");
}

TEST_F(CaveStoreTest, DeletingASetErasesItsFileAndTheNextBecomesCurrent) {
    writeLevel("Alpha.bd", setOf("Alpha", caveOf("A", kCaveMap)));
    // The file name is lower case while the set is called Beta, so the delete question shows the
    // name on disk.
    writeLevel("beta.bd", setOf("Beta", caveOf("B", kCaveMap)));
    writeLevel("Gamma.bd", setOf("Gamma", caveOf("G", kCaveMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    session().ListaZestawowClick(1);

    // Only the first delete is answered No.
    window_.answers = {false};
    store().Usunzestaw1Click();
    EXPECT_EQ(window_.questions,
              (std::vector<std::string>{std::string("Question: ") + kDeleteSetQuestion + "\nbeta.bd"}));
    EXPECT_EQ(setFiles().size(), 3u) << "No keeps it";

    store().Usunzestaw1Click();
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Alpha.bd", "Gamma.bd"})) << "the file as it is on disk";
    // After the delete, Gamma moves up to index 1 and becomes current.
    EXPECT_EQ(game().sets.selectedSet, 1);
    EXPECT_EQ(copyText(game().lib.CSD_GetName()), "Gamma");
    EXPECT_EQ(window_.setSelection, 1);

    store().Usunzestaw1Click();
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Alpha.bd"}));
    // Deleting the last set in the list selects index 0.
    EXPECT_EQ(game().sets.selectedSet, 0) << "past the end: the first";
    EXPECT_EQ(copyText(game().lib.CSD_GetName()), "Alpha");

    window_.questions.clear();
    store().Usunzestaw1Click();
    // A sole set is neither offered for deletion nor removed.
    EXPECT_TRUE(window_.questions.empty()) << "the last set stays";
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Alpha.bd"}));
}

TEST_F(CaveStoreTest, RenamingASetNeverReplacesAnother) {
    struct Case {
        const char* what;
        bool ok;
        std::u16string name;
        std::vector<std::string> files;
        std::string message;
        std::string current;
    };
    // The extension's case is kept ("Delta.Bd") and the outer spaces are dropped. The set's own
    // name in other letters is allowed. "alpha" clashes with Alpha.bd and is refused.
    const Case cases[] = {
        {"renamed", true, u" Delta ", {"Alpha.bd", "Delta.Bd"}, "", "Delta"},
        {"its own name in other letters", true, u"BETA", {"Alpha.bd", "BETA.Bd"}, "", "BETA"},
        {"onto another set", true, u"alpha", {"Alpha.bd", "Beta.Bd"}, kFileExists, "Beta"},
        {"unchanged", true, u"Beta", {"Alpha.bd", "Beta.Bd"}, "", "Beta"},
        {"a folder",
         true,
         u"a/b",
         {"Alpha.bd", "Beta.Bd"},
         "The name must not contain / \\ or .., nor begin with a dot.",
         "Beta"},
        {"cancelled", false, u"Delta", {"Alpha.bd", "Beta.Bd"}, "", "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied, so each case starts with exactly Alpha.bd and Beta.Bd.
        for (const std::string& file : setFiles())
            std::filesystem::remove(std::filesystem::path("Levels") / file);
        writeLevel("Alpha.bd", setOf("Alpha", caveOf("A", kCaveMap)));
        writeLevel("Beta.Bd", setOf("Beta", caveOf("B", kCaveMap)));
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        session().ListaZestawowClick(1);
        ASSERT_EQ(game().sets.caveSets[1].name, "Beta");
        window_.messages.clear();
        window_.nameDialogs.clear();
        window_.typedNames = {{c.ok, {c.name, u"", u"", u""}}};
        store().Zmiennazwe1Click();
        ASSERT_EQ(window_.nameDialogs.size(), 1u);
        // Renaming uses the short dialog, prefilled with the set's current name.
        EXPECT_EQ(window_.nameDialogs[0].layout, NameDialogLayout::Short);
        EXPECT_EQ(window_.nameDialogs[0].texts.name, u"Beta");
        EXPECT_EQ(setFiles(), c.files);
        EXPECT_EQ(window_.messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].name, c.current);
        session().WylaczEdytor();
    }
}

// Names on disk are UTF-8 both ways: the Rename dialog shows a UTF-8 file's
// name as it reads, a name typed with letters beyond ASCII is written as
// UTF-8, and a name an older program wrote in the 8-bit code shows as it was
// meant, so renaming it mends the file's name.
TEST_F(CaveStoreTest, RenamingWritesAndShowsTheNamesOnDiskAsUtf8) {
    struct Case {
        const char* what;
        std::string file;     // on disk before
        std::u16string shown; // in the dialog
        std::u16string typed; // by the user
        std::string renamed;  // on disk after
    };
    // The third file's name is in the 8-bit code. It is shown as letters, and typing the same
    // letters rewrites it in UTF-8.
    const Case cases[] = {
        {"a UTF-8 name", "H\xC3\xB6hle.bd", u"H\u00F6hle", u"H\u00F6hle 2", "H\xC3\xB6hle 2.bd"},
        {"to Polish letters", "Jaskinia.bd", u"Jaskinia", u"Jaskinia \u017B\u00F3\u0142\u0107",
         "Jaskinia \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87.bd"},
        {"an 8-bit name mended", "Jaskinia \xAF\xF3\xB3\xE6.bd", u"Jaskinia \u017B\u00F3\u0142\u0107",
         u"Jaskinia \u017B\u00F3\u0142\u0107", "Jaskinia \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87.bd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : setFiles())
            std::filesystem::remove(std::filesystem::path("Levels") / file);
        writeLevel(c.file, setOf("Named", caveOf("A", kCaveMap)));
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        window_.nameDialogs.clear();
        window_.messages.clear();
        window_.typedNames = {{true, {c.typed, u"", u"", u""}}};
        store().Zmiennazwe1Click();
        ASSERT_EQ(window_.nameDialogs.size(), 1u);
        EXPECT_EQ(window_.nameDialogs[0].texts.name, c.shown);
        EXPECT_TRUE(window_.messages.empty());
        EXPECT_EQ(setFiles(), std::vector<std::string>{c.renamed});
        // The set stays current under its new UTF-8 file name.
        EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].fileName, c.renamed)
            << "the renamed set stays current";
        // Only the file is renamed. The name stored inside it stays.
        EXPECT_EQ(copyText(game().lib.CSD_GetName()), "Named") << "the name inside the file stays";
        session().WylaczEdytor();
    }
}

// A set's delete or rename that the system refuses says which file and why.
TEST_F(CaveStoreTest, AFailedDeleteOrRenameNamesTheFileAndTheReason) {
    writeLevel("Alpha.bd", setOf("Alpha", caveOf("A", kCaveMap)));
    writeLevel("Beta.bd", setOf("Beta", caveOf("B", kCaveMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    session().ListaZestawowClick(1);
    // The expected reason is the platform's text for a missing file.
    const std::string missing =
        "Levels/Beta.bd: " + std::make_error_code(std::errc::no_such_file_or_directory).message();
    // Another program took the file away meanwhile.
    std::filesystem::remove("Levels/Beta.bd");
    store().Usunzestaw1Click();
    window_.typedNames = {{true, {u"Gamma", u"", u"", u""}}};
    store().Zmiennazwe1Click();
    // Both failures are reported, delete then rename, each with the file and its reason.
    EXPECT_EQ(window_.messages, (std::vector<std::string>{std::string(kSetNotDeleted) + "\n" + missing,
                                                          std::string(kSetNotRenamed) + "\n" + missing}));
}

TEST_F(CaveStoreTest, ValidationStoresOnlyAChangedCaveAndWritesNothing) {
    enterFive(2);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readFile("Levels/Five.bd");
    CaveParamsBlock* p = game().cave.currentParams;
    const CaveColor border = p->colors[0];
    // This value is set in the gra record while the cave is unchanged.
    game().cave.gra.bonusLifePoints = 777;

    // The fake window logs validation committing the cell being edited and turning to the files
    // page.
    store().BtnValidateClick();
    EXPECT_TRUE(window_.called("commit cell edit"));
    EXPECT_TRUE(window_.called("files page"));
    // An unchanged cave is not stored, so neither the value nor the border moves.
    EXPECT_NE(p->bonusLife, 777u) << "an unchanged cave stays as the library has it";
    EXPECT_EQ(p->colors[0].id, border.id);
    EXPECT_FALSE(session().caveChanged());

    ASSERT_TRUE(session().ChkZmienionyClick(true));
    game().cave.gra.bonusLifePoints = 777;
    // Once the cave is changed, validation stores it in place: the same block gets 777. Nothing is
    // written to the file, and the edit stays pending.
    store().BtnValidateClick();
    EXPECT_EQ(game().cave.currentParams, p);
    EXPECT_EQ(p->bonusLife, 777u);
    EXPECT_TRUE(session().caveChanged());
    EXPECT_EQ(readFile("Levels/Five.bd"), before);
}

// Levels/Relics.map as the game ships it.
class OlderSetTest : public CaveStoreTest {
protected:
    void SetUp() override {
        CaveStoreTest::SetUp();
        // The shipped older set is copied in, and its bytes are kept to show it is never
        // rewritten.
        std::filesystem::copy_file(std::filesystem::path(QX7K_LEVELS_DIR) / "Relics.map",
                                   "Levels/Relics.map");
        map_ = readFile("Levels/Relics.map");
        ASSERT_FALSE(map_.empty());
    }

    // Each cave's play layer at a level, its cells in rows.
    std::vector<std::vector<MapCell>> playLayers(int32_t level, uint8_t format) {
        const LibraryApi& lib = game().lib;
        std::vector<std::vector<MapCell>> caves;
        for (uint32_t i = 0; i < lib.CSD_GetCaves(); ++i) {
            MapDataHandle* map = lib.CSD_AtMapData(i, level, format);
            const CaveParamsBlock* p = lib.CSD_AtCaveParams(i);
            std::vector<MapCell> cells;
            for (uint32_t y = 0; y < p->height; ++y)
                for (uint32_t x = 0; x < p->width; ++x)
                    cells.push_back(*MapDataAtElement(lib, map, x, y, 0));
            caves.push_back(cells);
        }
        return caves;
    }

    // Counts cells whose flag is set, which the checks treat as random cells.
    static int flagged(const std::vector<std::vector<MapCell>>& caves) {
        int n = 0;
        for (const auto& cave : caves)
            for (const MapCell& cell : cave)
                n += cell.flag != 0;
        return n;
    }

    // The values that the older format counts otherwise.
    struct TimingValues {
        std::array<uint32_t, GALLMOND_LEVELS> frameTime{};
        float amoebaSlow = 0;
        std::array<float, GALLMOND_LEVELS> slime{};
    };
    std::vector<TimingValues> timingValues() {
        std::vector<TimingValues> caves;
        for (uint32_t i = 0; i < game().lib.CSD_GetCaves(); ++i) {
            const CaveParamsBlock* p = game().lib.CSD_AtCaveParams(i);
            TimingValues values;
            std::copy(std::begin(p->frameTime), std::end(p->frameTime), values.frameTime.begin());
            values.amoebaSlow = p->amoebaGrowthSlow;
            std::copy(std::begin(p->slimePermeability), std::end(p->slimePermeability), values.slime.begin());
            caves.push_back(values);
        }
        return caves;
    }

    std::string map_;
};

TEST_F(OlderSetTest, EachConversionWritesANewSetBesideTheUntouchedFile) {
    struct Case {
        const char* what;
        int result;
        bool takenBefore; // a "relics.BD" is there already
    };
    // For "layout", a "relics.BD" already exists, so the new set is named "Relics (1)". The clash
    // is found regardless of case.
    const Case cases[] = {
        {"space", kConversionResults[0], false},
        {"layout", kConversionResults[1], true},
        {"keep", kConversionResults[2], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything except the older set is removed before each case.
        for (const std::string& file : setFiles())
            if (file != "Relics.map")
                std::filesystem::remove(std::filesystem::path("Levels") / file);
        if (c.takenBefore)
            writeLevel("relics.BD", setOf("Other", caveOf("A", kCaveMap)));
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        const int32_t relics = findCaveSetIndex(game().sets.caveSets, "Relics", CaveSetFormat::OldQX7K);
        ASSERT_GE(relics, 0);
        if (game().sets.selectedSet != relics)
            session().ListaZestawowClick(relics);
        ASSERT_EQ(game().sets.selectedSet, relics);
        // Level 2 is chosen, so the layers compared are level 2's.
        session().UDLevelClick(2);
        const auto before = playLayers(2, 1);
        const uint32_t caves = game().lib.CSD_GetCaves();
        ASSERT_GT(flagged(before), 0) << "the set has random cells";

        window_.conversionResult = c.result;
        // The offer returns false after converting, so the caller does not go on with its own
        // action.
        EXPECT_FALSE(session().offerOldSetConversion()) << "the tools' offer";
        EXPECT_TRUE(window_.messages.empty());
        EXPECT_EQ(readFile("Levels/Relics.map"), map_);
        const std::string written = c.takenBefore ? "Relics (1)" : "Relics";
        std::vector<std::string> expected{"Relics.map", written + ".bd"};
        if (c.takenBefore)
            expected.insert(expected.begin(), "relics.BD");
        // Sorted because setFiles returns the folder sorted.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(setFiles(), expected);
        const TZestawEtapow& current =
            game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)];
        EXPECT_EQ(current.name, written);
        EXPECT_EQ(current.format, CaveSetFormat::BDCFF);
        ASSERT_EQ(game().lib.CSD_GetCaves(), caves);
        for (uint32_t i = 0; i < caves; ++i)
            EXPECT_EQ(game().lib.CSD_AtCaveParams(i)->oldFormat, 0) << i;

        const auto after = playLayers(2, 0);
        // The first result leaves no random cells at levels 0 and 2. The second fixes the cells as
        // drawn, with the same elements. The third keeps the random cells where they were.
        if (c.result == kConversionResults[0]) {
            EXPECT_EQ(flagged(playLayers(0, 0)), 0);
            EXPECT_EQ(flagged(after), 0);
        } else if (c.result == kConversionResults[1]) {
            EXPECT_EQ(flagged(after), 0);
            for (uint32_t i = 0; i < caves; ++i)
                for (std::size_t cell = 0; cell < after[i].size(); ++cell)
                    EXPECT_EQ(after[i][cell].element, before[i][cell].element) << i << " " << cell;
        } else {
            for (uint32_t i = 0; i < caves; ++i)
                for (std::size_t cell = 0; cell < after[i].size(); ++cell)
                    EXPECT_EQ(after[i][cell].flag != 0, before[i][cell].flag != 0) << i << " " << cell;
        }
        // The new set needs no conversion, so the offer lets the action go on.
        EXPECT_TRUE(session().offerOldSetConversion()) << "the new set is edited as it is";
        const std::vector<TimingValues> saved = timingValues();
        session().WylaczEdytor();

        // The values are the older set's as the library converts them.
        CSD_Reset();
        game().dropCaveHandles();
        ASSERT_EQ(CSD_Import("Levels/Relics.map", 1), GALLMOND_OK);
        for (uint32_t i = 0; i < CSD_GetCaves(); ++i)
            CP_TransformFromOldQX7K(CSD_AtCaveParams(i));
        const std::vector<TimingValues> converted = timingValues();
        ASSERT_EQ(saved.size(), converted.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            EXPECT_EQ(saved[i].frameTime, converted[i].frameTime) << i;
            EXPECT_NEAR(saved[i].amoebaSlow, converted[i].amoebaSlow, 1e-6) << i;
            for (int level = 0; level < GALLMOND_LEVELS; ++level)
                EXPECT_NEAR(saved[i].slime[level], converted[i].slime[level], 1e-6) << i << " " << level;
        }
    }
}

TEST_F(OlderSetTest, CaveListOperationsOfferTheConversionFirst) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t caves = game().lib.CSD_GetCaves();
    window_.conversionResult = kConversionCancelled;
    window_.chosenPosition = 0;
    // Each cave-list action offers the conversion exactly once. When it is cancelled, the action
    // is refused without a question, a file or a cave.
    for (const auto& [what, operation] : caveListOperations()) {
        window_.calls.clear();
        EXPECT_FALSE(operation()) << what;
        EXPECT_EQ(window_.count("conversion offer"), 1) << what;
        EXPECT_EQ(setFiles(), (std::vector<std::string>{"Relics.map"})) << what;
        EXPECT_EQ(game().lib.CSD_GetCaves(), caves) << what;
    }
    EXPECT_TRUE(window_.questions.empty()) << "no question before the offer";

    // Converted, the set is new: the insertion is not made on top.
    window_.conversionResult = kConversionResults[0];
    EXPECT_FALSE(store().Wstawetap1Click());
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Relics.bd", "Relics.map"}));
    EXPECT_EQ(game().lib.CSD_GetCaves(), caves);
    // A second insertion is made, since the set is now new.
    EXPECT_TRUE(store().Wstawetap1Click());
    EXPECT_EQ(game().lib.CSD_GetCaves(), caves + 1);
}

TEST_F(OlderSetTest, AFailedConversionSaveLeavesTheOlderSetCurrent) {
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    const auto before = playLayers(0, 1);
    ASSERT_GT(flagged(before), 0) << "the set has random cells";
    api_.CSD_Export = failingExport;
    // The conversion's save fails.
    window_.conversionResult = kConversionResults[0];
    EXPECT_FALSE(session().offerOldSetConversion());
    EXPECT_EQ(window_.messages,
              (std::vector<std::string>{saveErrorOf("Levels/Relics.bd") + "\n" + kSetNotConverted}));
    EXPECT_EQ(setFiles(), (std::vector<std::string>{"Relics.map"}));
    EXPECT_EQ(readFile("Levels/Relics.map"), map_);
    EXPECT_EQ(game().sets.caveSets[static_cast<std::size_t>(game().sets.selectedSet)].name, "Relics");
    // The older set stays current, showing its first cave.
    EXPECT_EQ(game().cave.currentParams, game().lib.CSD_AtCaveParams(0));
    // The set as its file holds it: not converted.
    for (uint32_t i = 0; i < game().lib.CSD_GetCaves(); ++i)
        EXPECT_NE(game().lib.CSD_AtCaveParams(i)->oldFormat, 0) << i;
    EXPECT_EQ(playLayers(0, 1), before) << "the random cells are still random";
}

} // namespace
} // namespace qx7k::editor
