// The session's settings pages and colour schemes: filled when a cave is
// loaded, applied where the editor applies them, and written to the library
// or to "kolory.txt" only after the user changed something.
#include "editor/core/cave_colours.h"
#include "editor/core/editor_session.h"
#include "game/config/safe_file.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using test::bytesOf;
using test::caveOf;
using test::handOverCell;
using test::kTestMap;
using test::randomFillOf;
using test::setOf;

// The list is not non-increasing: keeping it so would raise the first entry to 50.
const std::string kUnevenFill = "InitialFill=DIRT\nRandomFill=DIAMOND 10 BOULDER 50\n";

// The fixture adds a two-cave set, a full test play and a shortcut that reads a settings cell
// through the session.
class SessionSettingsTest : public test::SessionTest {
protected:
    // Two caves of three levels: "First" with the uneven random fill, "Second" with values of its own.
    void enterTwoCaves() {
        // The final argument gives the set three levels.
        writeLevel("two.bd",
                   setOf("Two",
                         caveOf("First", kTestMap, kUnevenFill + "DiamondValue=3 4\n") +
                             caveOf("Second", kTestMap, "DiamondsRequired=9 8 7\nCaveTime=120 110 100\n"),
                         3));
        enterEditor();
    }

    // A test play from start to its return to the editor.
    void testPlay() {
        // The play must reach Playing; giving up must then bring the machine back to Editor.
        // Either wait failing stops the test.
        ASSERT_TRUE(session().BtnTestujClick());
        ASSERT_TRUE(tickUntil([&] { return game().machine.state == GameStateId::Playing; }));
        game().player.givenUp = true;
        ASSERT_TRUE(tickUntil([&] { return game().machine.state == GameStateId::Editor; }));
    }

    std::string cell(int32_t id, int32_t offset = 0) {
        return session().settings().GetSettingText(id, offset);
    }
};

// Each case pairs a setting id and offset with the text expected for the first cave and for the
// second.
TEST_F(SessionSettingsTest, LoadingACaveFillsThePagesWithItsValues) {
    enterTwoCaves();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        int32_t id, offset;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {400, 0, "First", "Second"}, // the cave's name, from its parameter block
        {0, 0, "10", "10"},          // Size X
        {4, 0, "3", "1"},            // diamond value, from the record
        {10, 0, "2", "9"},           // diamonds needed at level 1
        {12, 0, "2", "7"},           // ... and at level 3
        {16, 0, "50", "110"},        // time at level 2
        {66, -1, "8", "1"},          // the first random entry's element (a diamond) ...
        {66, 0, "50", "0"},          // ... shown raised to the later entry's probability
        {67, 0, "50", "0"},
        {500, 0, "Two", "Two"}, // the set's name
        {507, 0, "0", "0"},     // three levels: not five
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.id, c.offset), c.first) << "first cave, setting " << c.id << " " << c.offset;
    EXPECT_TRUE(window_.called("settings grids"));

    // Choosing the second cave in the list reloads the pages with its values.
    session().ListaEtapowClick(1);
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.id, c.offset), c.second) << "second cave, setting " << c.id << " " << c.offset;

    // Level 3 is shown, yet ids 10 and 12 still hold the second cave's first- and third-level
    // values, because every level has its own id.
    session().UDLevelClick(2);
    EXPECT_EQ(cell(10), "9") << "every level's column stays";
    EXPECT_EQ(cell(12), "7");
}

// Typed values are limited before they reach the record: 20000 bonus points become 9999, and the
// non-number "x" for a scan period becomes 1. Each hand-over must end with the pages refilled.
TEST_F(SessionSettingsTest, AValueHandedOverToACellMarksTheCaveChangedAndReachesTheRecord) {
    enterTwoCaves();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    struct Case {
        int32_t id;
        const char* typed;
        std::function<int64_t(const GameState&)> value;
        int64_t expected;
    };
    const Case cases[] = {
        {11, "77", [](const GameState& state) { return state.cave.gra.diamondsRequired[1]; }, 77},
        {3, "20000", [](const GameState& state) { return state.cave.gra.bonusLifePoints; }, 9999},
        {4, "5", [](const GameState& state) { return state.cave.currentParams->diamondValue; }, 5},
        {25, "x", [](const GameState& state) { return state.cave.gra.scanPeriods[0]; }, 1},
    };
    for (const Case& c : cases) {
        // Cleared so that back() is the last window call from this hand-over.
        window_.calls.clear();
        handOverCell(session(), c.id, c.typed);
        EXPECT_EQ(c.value(g), c.expected) << c.id << " " << c.typed;
        EXPECT_TRUE(session().caveChanged());
        EXPECT_TRUE(session().caveEdited());
        EXPECT_TRUE(g.editor.mapMode) << "the change turned the cave into map cells";
        EXPECT_EQ(window_.calls.back(), "settings grids") << "the pages show what was applied";
    }
    EXPECT_TRUE(window_.changedShown);
    EXPECT_EQ(g.lib.CSD_AtParams()->levels, 3u) << "the levels' cell was not touched";
    // The list is read as stored, not as the page shows it raised.
    EXPECT_EQ(randomFillOf(g), (std::vector<std::pair<uint8_t, int32_t>>{{8, 10}, {7, 50}}))
        << "nothing typed on the Random page: the list stays as loaded";

    // Editing id 67 on the Random page rewrites the whole list. The first probability rises from
    // 10 to the typed 20's predecessor 50, as the uneven fill predicts.
    ASSERT_TRUE(session().StrZliczanieSelectCell(kRandomPage, 2, session().settings().SettingRow(67)));
    handOverCell(session(), 67, "20");
    EXPECT_EQ(randomFillOf(g), (std::vector<std::pair<uint8_t, int32_t>>{{8, 50}, {7, 20}}))
        << "an edit on the Random page writes the list, kept non-increasing";
}

// The cave of "First" has no level that differs: no question is asked, and
// a value handed over unchanged marks nothing.
TEST_F(SessionSettingsTest, AValueHandedOverUnchangedMarksNothing) {
    enterTwoCaves();
    ASSERT_FALSE(HasFatalFailure());
    // A byte snapshot of the parameter block, compared after every hand-over.
    const auto params = bytesOf(game().cave.currentParams);
    // Each id gets its own current text back.
    for (const int32_t id : {400, 508, 15, kFirstSeedId}) {
        window_.calls.clear();
        handOverCell(session(), id, cell(id));
        EXPECT_FALSE(session().caveChanged()) << id;
        EXPECT_FALSE(window_.called("changed")) << id;
        EXPECT_FALSE(window_.called("settings grids")) << "nothing applied, setting " << id;
    }
    EXPECT_TRUE(bytesOf(game().cave.currentParams) == params);
}

TEST_F(SessionSettingsTest, NothingIsAppliedForAnUnchangedCave) {
    enterTwoCaves();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    // A value in a cell without the typing that marks the cave changed.
    window_.cellEdit = [&] { session().settings().SetSettingText(11, "77"); };
    session().applyEditedGrid();
    EXPECT_EQ(g.cave.gra.diamondsRequired[1], 2);
    EXPECT_FALSE(session().caveChanged());
}

TEST_F(SessionSettingsTest, AnUnchangedCaveStaysByteIdenticalAcrossLoadLevelSwitchAndTestPlay) {
    writeLevel("one.bd", setOf("One", caveOf("First", kTestMap, kUnevenFill + "DiamondValue=0 0\n"), 3));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    const auto fill = randomFillOf(g);
    ASSERT_EQ(fill, (std::vector<std::pair<uint8_t, int32_t>>{{8, 10}, {7, 50}})) << "loading wrote no list";
    const auto params = bytesOf(g.cave.currentParams);
    // A copy of the set block, compared byte for byte with memcmp after each step.
    const CaveSetParamsBlock set = *g.lib.CSD_AtParams();

    // Level switches, a test play, a focus change that applies the grid, and a reload of the same
    // cave. No step may alter the blocks, the list or the changed mark.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"level 3", [&] { session().UDLevelClick(2); }},
        {"test play", [&] { testPlay(); }},
        {"level 1", [&] { session().UDLevelClick(0); }},
        {"game window focus", [&] { session().applyEditedGrid(); }},
        {"reload", [&] { session().ListaEtapowClick(0); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        ASSERT_FALSE(HasFatalFailure()) << what;
        EXPECT_TRUE(bytesOf(g.cave.currentParams) == params) << "parameter block after " << what;
        EXPECT_EQ(randomFillOf(g), fill) << what;
        EXPECT_EQ(std::memcmp(g.lib.CSD_AtParams(), &set, sizeof(set)), 0) << "set block after " << what;
        EXPECT_FALSE(session().caveChanged()) << what;
    }
}

// The first pass plays with no edit. The second hands 80 into id 15, level 1's time, through
// cellEdit. Either way the play's running counters come back as before, while a typed value stays
// applied and the cave stays marked.
TEST_F(SessionSettingsTest, TheEndOfATestPlayRestoresTheRecord) {
    enterTwoCaves();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    for (const bool changed : {false, true}) {
        if (changed)
            window_.cellEdit = [&] { handOverCell(session(), 15, "80"); };
        const Tgra before = g.cave.gra;
        window_.calls.clear();
        testPlay();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(g.cave.gra.timeLeft, before.timeLeft) << changed;
        EXPECT_EQ(g.cave.gra.diamondsNeeded, before.diamondsNeeded) << changed;
        EXPECT_EQ(g.cave.gra.ticksPerScan, before.ticksPerScan) << changed;
        EXPECT_EQ(g.cave.gra.diamondValue, before.diamondValue) << changed;
        EXPECT_EQ(g.cave.gra.caveTimes[0], changed ? 80 : before.caveTimes[0])
            << "a typed value stays applied";
        EXPECT_EQ(cell(15), changed ? "80" : "50");
        EXPECT_EQ(session().caveChanged(), changed);
    }
}

// The file is a version line followed by name and value lines. The damaged "9x" reads as 0.
TEST_F(SessionSettingsTest, ColourSchemesAreReadWhenTheSessionIsMade) {
    qx7k::test::writeFile("kolory.txt", "QX7K kolory ver 2\r\nDusk\r\n001,002,003,\r\nDawn\r\n9x,\r\n");
    makeGame();
    ASSERT_EQ(session().colourSchemes().schemes().size(), 2u);
    EXPECT_EQ(session().colourSchemes().schemes()[0].name, "Dusk");
    EXPECT_EQ(session().colourSchemes().schemes()[0].bytes[2], 3);
    EXPECT_EQ(session().colourSchemes().schemes()[1].bytes[0], 0) << "a damaged value reads as 0";
}

// schemeWriter_ counts write attempts and fails them while writable is false.
TEST_F(SessionSettingsTest, LeavingWritesTheSchemesOnlyAfterAChangeAndReportsAFailedWrite) {
    const std::string damaged = "QX7K kolory ver 2\r\nDusk\r\n001,x,003,\r\n";
    qx7k::test::writeFile("kolory.txt", damaged);
    int writes = 0;
    bool writable = true;
    schemeWriter_ = [&](const std::filesystem::path& file, std::string_view text) {
        ++writes;
        return writable && writeFileAtomically(file, text);
    };
    writeLevel("one.bd", setOf("One", caveOf("First", kTestMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session().WylaczEdytor());
    EXPECT_EQ(writes, 0) << "nothing changed, nothing written";
    EXPECT_EQ(qx7k::test::readFile("kolory.txt"), damaged);
    EXPECT_TRUE(window_.messages.empty());

    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    writable = false;
    // The cave's colours, captured before the scheme is added, are what "Amber" must be written
    // with.
    const SchemeBytes colours = caveColourBytes(game().cave.gra);
    // Adding tries one write at once. On failure it reports and keeps "Amber", sorted before
    // "Dusk", in the list.
    session().addScheme(u"Amber");
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(window_.messages.size(), 1u) << "the failed write is reported";
    ASSERT_EQ(session().colourSchemes().schemes().size(), 2u) << "and the list kept";
    EXPECT_EQ(session().colourSchemes().schemes()[0].name, "Amber");
    EXPECT_EQ(window_.schemeSelection, 0);
    EXPECT_EQ(qx7k::test::readFile("kolory.txt"), damaged);

    ASSERT_TRUE(session().WylaczEdytor());
    // A change whose write failed stays pending across editor sessions until a write succeeds.
    EXPECT_EQ(writes, 2) << "leaving tries the change again";
    EXPECT_EQ(window_.messages.size(), 2u);

    writable = true;
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session().WylaczEdytor());
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(window_.messages.size(), 2u);
    const std::string written = qx7k::test::readFile("kolory.txt");
    // The damaged "x" of the untouched scheme is written back as it was read.
    EXPECT_EQ(written,
              "QX7K kolory ver 2\r\nAmber\r\n" + schemeValuesText(colours) + "\r\nDusk\r\n001,x,003,\r\n");

    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session().WylaczEdytor());
    EXPECT_EQ(writes, 3) << "written once: no second write without a new change";
}

// What an edit on the settings or Colors page may change.
struct EditedState {
    // Everything an edit may alter: the cave's colour bytes, its parameter block and all four
    // settings pages.
    SchemeBytes colours;
    test::ParamsBytes params;
    std::array<SettingsGrid, kSettingsPages> pages;
    bool operator==(const EditedState&) const = default;
};

// The set's levels differ, so every edit must first ask to mark the cave changed. A "no" must
// leave the state exactly as before; a "yes" must mark the cave changed and alter the state.
// GameRandom is seeded for a repeatable run.
TEST_F(SessionSettingsTest, AnEditIsMadeOnlyWhenTheCaveMayBeMarkedChanged) {
    qx7k::test::writeFile("kolory.txt", "QX7K kolory ver 2\r\nPale\r\n200,\r\n");
    // A boulder on level 2 only: marking the cave changed asks first.
    writeLevel("level.bd", setOf("Level",
                                 "[cave]\nName=Level\nCaveScheduling=ms\nSize=10 6 0 0 9 5\n[objects]\n"
                                 "FillRect=0 0 9 5 STEELWALL DIRT\nPoint=2 1 INBOX\nPoint=7 1 OUTBOX\n"
                                 "[Level=2]\nPoint=4 3 BOULDER\n[/Level]\n[/objects]\n[/cave]\n",
                                 2));
    GameRandom generator;
    generator.seed(7);
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool changesState;
    };
    const Case cases[] = {
        {"a value handed over to a cell", [&] { handOverCell(session(), 10, "7"); }, true},
        {"a colour bar", [&] { session().ColorBarChange(4, caveColourBytes(game().cave.gra)[4] ^ 0x40); },
         true},
        {"a variety bar",
         [&] {
             // The position is toggled between 30 and 60, so the bar always moves.
             session().VarietyBarChange(1,
                                        colourVarietyPosition(*game().cave.currentParams, 1) == 30 ? 60 : 30);
         },
         true},
        {"Random", [&] { session().BtnLosujClick(generator); }, true},
        {"Use", [&] { session().useScheme(0); }, true},
        {"a check box",
         [&] { session().settingsCheckClicked(kGeneralPage, 1, session().settings().SettingRow(2)); }, true},
        {"an element chosen",
         [&] {
             SettingsGrids& grids = session().settings();
             const int32_t row = grids.firstRandomRow() + 2;
             // The picker writes the element into column 1 before WMElementChosen is called.
             grids.grid(kRandomPage).setCell(1, row, "9"); // as the picker writes it
             session().WMElementChosen(kRandomPage, row, 1);
         },
         true},
        {"a seed's button",
         [&] { session().settingsSeedClicked(session().settings().firstSeedRow(), generator); }, true},
    };
    for (const Case& c : cases) {
        enterEditor();
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        ASSERT_EQ(session().colourSchemes().schemes().size(), 1u);
        const auto state = [&] {
            return EditedState{caveColourBytes(game().cave.gra),
                               bytesOf(game().cave.currentParams),
                               {session().settings().grid(0), session().settings().grid(1),
                                session().settings().grid(2), session().settings().grid(3)}};
        };
        const EditedState before = state();
        window_.questions.clear();
        window_.answers = {false};
        c.edit();
        EXPECT_EQ(window_.questions.size(), 1u) << c.what;
        EXPECT_FALSE(session().caveChanged()) << c.what;
        EXPECT_TRUE(state() == before) << "refused: " << c.what;

        window_.answers = {true};
        c.edit();
        EXPECT_TRUE(session().caveChanged()) << c.what;
        EXPECT_EQ(state() != before, c.changesState) << "made: " << c.what;
        // Unmarked and cancelled so the next case enters the editor with an unchanged cave.
        ASSERT_TRUE(session().ChkZmienionyClick(false));
        session().BtnAnulujClick();
        ASSERT_TRUE(session().WylaczEdytor()) << c.what;
    }
}

// textures is cleared so only recolouring caused here is counted. Handing a bar its current value
// must neither mark the cave nor recolour it.
TEST_F(SessionSettingsTest, TheSameColourAgainIsNoEdit) {
    writeLevel("one.bd", setOf("One", caveOf("First", kTestMap)));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    host_.textures.clear();
    session().ColorBarChange(0, caveColourBytes(game().cave.gra)[0]);
    session().VarietyBarChange(2, colourVarietyPosition(*game().cave.currentParams, 2));
    EXPECT_FALSE(session().caveChanged());
    EXPECT_TRUE(host_.textures.empty());
    session().ColorBarChange(0, caveColourBytes(game().cave.gra)[0] ^ 1);
    EXPECT_TRUE(session().caveChanged());
    EXPECT_EQ(host_.textures.size(), 1u) << "the cave view recoloured once";
}

// A "no" to the question keeps both schemes unwritten. A blank name is refused with a message and
// no write. A valid rename writes and re-sorts, and a delete then writes the file without "Dark".
TEST_F(SessionSettingsTest, SchemesAreDeletedAfterAYesAndRenamedToUsableNamesOnly) {
    qx7k::test::writeFile("kolory.txt", "QX7K kolory ver 2\r\nPale\r\n200,\r\nDark\r\n001,\r\n");
    int writes = 0;
    schemeWriter_ = [&](const std::filesystem::path& file, std::string_view text) {
        ++writes;
        return writeFileAtomically(file, text);
    };
    makeGame();
    ASSERT_EQ(session().colourSchemes().schemes().size(), 2u);

    window_.answers = {false};
    session().deleteScheme(1);
    EXPECT_EQ(window_.questions, (std::vector<std::string>{"Question: Are you sure?"}));
    EXPECT_EQ(session().colourSchemes().schemes().size(), 2u);
    EXPECT_EQ(writes, 0);

    session().renameScheme(0, u"  ");
    EXPECT_EQ(window_.messages.size(), 1u) << "the refusal is shown";
    EXPECT_EQ(session().colourSchemes().schemes()[0].name, "Pale");
    EXPECT_EQ(writes, 0);

    session().renameScheme(0, u"Ash");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(window_.schemeSelection, 0) << "the renamed scheme, sorted first";
    session().deleteScheme(1);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(qx7k::test::readFile("kolory.txt"), "QX7K kolory ver 2\r\nAsh\r\n200,\r\n");
    EXPECT_EQ(window_.schemeSelection, 0);
}

// Level 4 of five is shown before the five-levels box is cleared. Clearing it drops the set to one
// level and restarts level 1 with its time of 50. The label, level slider and cell then show a
// single level.
TEST_F(SessionSettingsTest, SwitchingFiveLevelsOffShowsTheFirstLevel) {
    writeLevel("five.bd", setOf("Five", caveOf("First", kTestMap, "CaveTime=50 40 30 20 10\n"), 5));
    enterEditor();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    session().UDLevelClick(3);
    ASSERT_EQ(window_.label, "Cave 1/4");
    ASSERT_EQ(cell(507), "1");
    session().settingsCheckClicked(kCaveSetPage, 1, session().settings().SettingRow(507));
    EXPECT_TRUE(session().caveChanged());
    EXPECT_EQ(g.lib.CSD_AtParams()->levels, 1u);
    EXPECT_EQ(g.cave.gra.levelCount, 1);
    EXPECT_EQ(g.cave.gra.level, 0);
    EXPECT_EQ(g.cave.gra.timeLeft, 50) << "the first level started";
    EXPECT_EQ(window_.label, "Cave 1/1");
    EXPECT_EQ(window_.levelPosition, 0);
    EXPECT_EQ(window_.levelMaximum, 0);
    EXPECT_EQ(cell(507), "0");
}

} // namespace
} // namespace qx7k::editor
