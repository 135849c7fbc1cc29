// A cave whose objects differ per level, edited after the user agreed to give
// every level the edited level's map: what the editor shows, what a test plays
// and what a save writes are that one map, on the real library.
#include "editor/core/cave_store.h"
#include "editor/core/editor_session.h"
#include "game/core/game_tick.h"
#include "game/core/grid_text.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using test::setOf;

// Cells of level 1 are left to the random fill outside the inbox, the outbox
// and a boulder of levels 1 and 2; level 5 alone walls a box with two
// fireflies into those cells, and a random-fill object gives levels 4 and 5
// diamonds of their own.
const std::string kLevelFiveBox = "[cave]\nName=Steps\nCaveScheduling=ms\nSize=12 8 0 0 11 7\n"
                                  "RandSeed=11 12 13 14 15\nInitialFill=DIRT\n"
                                  "RandomFill=BOULDER 40 DIAMOND 10\n"
                                  "[objects]\nPoint=1 1 INBOX\nPoint=10 6 OUTBOX\n"
                                  "[Level=1,2]\nPoint=8 5 BOULDER\n[/Level]\n"
                                  "[Level=4,5]\nRandomFillC64=7 1 10 3 1 2 3 4 5 DIRT DIAMOND 90\n[/Level]\n"
                                  "[Level=5]\nFillRect=2 3 6 6 WALL SPACE\nPoint=3 4 FIREFLYr\n"
                                  "Point=5 5 FIREFLYl\n[/Level]\n[/objects]\n[/cave]\n";

// The drawn cell: left to the random fill on level 1, inside level 5's box.
constexpr int32_t kDrawnX = 5, kDrawnY = 5;

class FlattenedCaveTest : public test::SessionTest {
protected:
    // The editor on a fresh copy of the cave, at the level it was left on.
    void enterSteps() {
        writeLevel("Steps.bd", setOf("Steps", kLevelFiveBox, 5));
        enterEditor();
    }

    // The grid over the cave as text (grid_text.h), a random cell as '?'.
    std::string gridText() { return caveText(false); }
    // What the editor shows: a random cell as what the level's random fill made of it.
    std::string shownText() { return caveText(true); }

    std::string caveText(bool randomFilled) {
        const GameState& g = game();
        std::string text;
        for (int32_t y = 1; y <= caveHeight(g.cave.gra); ++y) {
            for (int32_t x = 1; x <= caveWidth(g.cave.gra); ++x) {
                const int32_t code = g.cave.grid.code(x, y);
                text +=
                    codeToChar(randomFilled && code == kRandomCell ? g.editor.randomFill.at(x, y, -1) : code);
            }
            text += '\n';
        }
        return text;
    }

    // The drawn cell's character in a text of the cave.
    char& drawnIn(std::string& text) {
        const int32_t row = caveWidth(game().cave.gra) + 1;
        return text[static_cast<std::size_t>((kDrawnY - 1) * row + kDrawnX - 1)];
    }

    // The cave as a test starts it; the editor back afterwards.
    std::string testedText() {
        GameState& g = game();
        EXPECT_TRUE(session().BtnTestujClick());
        const std::string played = gridText();
        EXPECT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Playing; }));
        g.player.givenUp = true;
        EXPECT_TRUE(tickUntil([&] { return g.machine.state == GameStateId::Editor; }));
        return played;
    }

    // One cell drawn with the draw tool, the question answered as given.
    void drawOneCell(int32_t element, bool answer) {
        GameState& g = game();
        qx7k::test::showWholeCave(g, 12, 8);
        qx7k::test::pointAtCell(g, kDrawnX, kDrawnY);
        g.editor.tool = EditorTool::Draw;
        g.editor.element = element;
        window_.answers = {answer};
        g.mouse.leftPressed = g.mouse.leftReleased = true;
        session().applyEditorTool();
    }
};

TEST_F(FlattenedCaveTest, TheViewTheTestAndTheSaveHoldTheEditedLevelsMap) {
    enterSteps();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    ASSERT_EQ(g.cave.gra.level, 0);
    std::string expected = shownText();
    ASSERT_EQ(g.cave.grid.code(kDrawnX, kDrawnY), kRandomCell);
    ASSERT_EQ(g.cave.grid.code(4, 5), kRandomCell) << "level 5's firefly is not on level 1";

    drawOneCell(kBoulder, true);
    ASSERT_EQ(window_.questions.size(), 1u) << "the levels differ: the question is asked";
    ASSERT_TRUE(session().caveChanged());
    ASSERT_EQ(g.cave.grid.code(kDrawnX, kDrawnY), kBoulder);
    drawnIn(expected) = codeToChar(kBoulder);
    EXPECT_EQ(shownText(), expected) << "the view is level 1's, with the cell drawn";

    EXPECT_EQ(testedText(), expected) << "the test plays what the view shows";
    EXPECT_EQ(shownText(), expected);

    ASSERT_TRUE(session().store().BtnZapiszClick());
    EXPECT_FALSE(session().caveChanged());
    EXPECT_EQ(shownText(), expected) << "the saved file, read back, holds what was shown";
    EXPECT_EQ(testedText(), expected);
}

// The question promised the edited level's map for every level: from the
// answer on, and in the saved file, each level holds the same cells, those
// left to the random fill among them. Level 5's edit loses level 1's boulder.
TEST_F(FlattenedCaveTest, EveryLevelHoldsTheEditedLevelsMap) {
    const struct {
        int32_t level;
        int32_t element;
    } cases[] = {{0, kDiamond}, {4, kRandomCell}};
    for (const auto& c : cases) {
        SCOPED_TRACE("edited level " + std::to_string(c.level + 1));
        enterSteps();
        ASSERT_FALSE(HasFatalFailure());
        session().UDLevelClick(c.level);
        std::string expected = gridText();
        std::string shownBefore = shownText();
        drawOneCell(c.element, true);
        ASSERT_EQ(window_.questions.size(), 1u);
        window_.questions.clear();
        ASSERT_TRUE(session().caveChanged());
        drawnIn(expected) = codeToChar(c.element);
        EXPECT_EQ(gridText(), expected);
        std::string shown = shownText();
        EXPECT_EQ(testedText(), shown) << "the test plays what the view shows";
        // The drawn cell shows what the edit made of it.
        drawnIn(shownBefore) = drawnIn(shown) = '*';
        EXPECT_EQ(shown, shownBefore) << "the view keeps the edited level's cells";
        for (int32_t level = 0; level < kLevelCount; ++level) {
            session().UDLevelClick(level);
            EXPECT_EQ(gridText(), expected) << "level " << level + 1;
        }
        session().UDLevelClick(c.level);
        ASSERT_TRUE(session().store().BtnZapiszClick());
        for (int32_t level = 0; level < kLevelCount; ++level) {
            session().UDLevelClick(level);
            EXPECT_EQ(gridText(), expected) << "saved, level " << level + 1;
        }
        ASSERT_TRUE(session().WylaczEdytor());
    }
}

// No: the cave, its view and its file stay as they were.
TEST_F(FlattenedCaveTest, NoKeepsTheCaveAsItWas) {
    enterSteps();
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = game();
    const std::string before = gridText();
    const std::string shown = shownText();
    const std::string file = qx7k::test::readFile(std::filesystem::path("Levels") / "Steps.bd");
    drawOneCell(kBoulder, false);
    ASSERT_EQ(window_.questions.size(), 1u);
    EXPECT_FALSE(session().caveChanged());
    EXPECT_FALSE(g.editor.mapMode);
    EXPECT_EQ(gridText(), before);
    EXPECT_EQ(shownText(), shown);
    session().UDLevelClick(4);
    EXPECT_EQ(g.cave.grid.code(4, 5), kFirefly + 1) << "level 5 keeps its box";
    EXPECT_EQ(qx7k::test::readFile(std::filesystem::path("Levels") / "Steps.bd"), file);
}

// A value of the whole set, typed at level 5 of a cave whose levels differ,
// asks nothing and leaves the cave alone: the save writes the value, and
// every level keeps its own map. An edit of the cave then still asks.
TEST_F(FlattenedCaveTest, ASetValueAsksNothingAndEveryLevelKeepsItsMap) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const CaveSetParamsBlock&)> saved;
    };
    const Case cases[] = {
        {"Lives", [&] { test::handOverCell(session(), 508, "4"); },
         [](const CaveSetParamsBlock& set) { return set.initialLives == 4; }},
        {"the set's name", [&] { test::handOverCell(session(), 500, "Stairs"); },
         [](const CaveSetParamsBlock&) { return copyText(CSD_GetName()) == "Stairs"; }},
        {"5 levels",
         [&] { session().settingsCheckClicked(kCaveSetPage, 1, session().settings().SettingRow(507)); },
         [](const CaveSetParamsBlock& set) { return set.levels == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterSteps();
        ASSERT_FALSE(HasFatalFailure());
        GameState& g = game();
        std::vector<std::string> levels;
        for (int32_t level = 0; level < kLevelCount; ++level) {
            session().UDLevelClick(level);
            levels.push_back(shownText());
        }
        ASSERT_NE(levels[0], levels[4]);
        const auto params = test::bytesOf(g.cave.currentParams);
        window_.questions.clear();
        window_.calls.clear();

        c.change();
        EXPECT_TRUE(window_.questions.empty());
        EXPECT_TRUE(session().caveChanged()) << "the set's change waits to be saved";
        EXPECT_TRUE(window_.changedShown);
        EXPECT_FALSE(session().caveEdited());
        EXPECT_FALSE(g.editor.mapMode);
        EXPECT_EQ(window_.count("changed"), 1);
        EXPECT_TRUE(test::bytesOf(g.cave.currentParams) == params) << "the cave's block as it was";

        ASSERT_TRUE(session().store().BtnZapiszClick());
        EXPECT_FALSE(session().caveChanged());
        EXPECT_TRUE(c.saved(*CSD_AtParams())) << "written and read back";
        for (int32_t level = 0; level < g.cave.gra.levelCount; ++level) {
            session().UDLevelClick(level);
            EXPECT_EQ(shownText(), levels[static_cast<std::size_t>(level)]) << "saved, level " << level + 1;
        }
        ASSERT_TRUE(session().WylaczEdytor());
    }

    enterSteps();
    ASSERT_FALSE(HasFatalFailure());
    test::handOverCell(session(), 509, "50");
    window_.questions.clear();
    drawOneCell(kBoulder, false);
    EXPECT_EQ(window_.questions.size(), 1u) << "the cave's own edit asks";
    EXPECT_FALSE(session().caveEdited());
    EXPECT_TRUE(session().caveChanged()) << "the set's change stays";
    EXPECT_FALSE(game().editor.mapMode);
}

} // namespace
} // namespace qx7k::editor
