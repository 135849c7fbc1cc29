// The real game window in the editor state: placed beside the palette on
// entering, a mouse stroke edits the cave,
// Ctrl+T tests it, closing the window asks before edits are lost, the
// questions before what cannot be undone answer No to Enter, and the
// palette's exit leaves an unchanged cave.
#include "editor/core/editor_session.h"
#include "editor_e2e_support.h"

#include "editor/ui/palette_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qx7k {
namespace {

using test::BoxAnswerer;
using test::EditorWindowTest;
using test::EveryBoxAnswerer;

// Returns the first action whose text matches exactly, case included, or nullptr when none does;
// the callers below trigger the result without checking it.
QAction* actionOf(QMenu& menu, const char* text) {
    for (QAction* action : menu.actions())
        if (action->text() == QLatin1String(text))
            return action;
    return nullptr;
}

TEST_F(EditorWindowTest, AMouseStrokeFillsARectangleOfCells) {
    TForm1 window;
    enterEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    // The tool and element are set on the game state directly, so no palette clicks are needed.
    g.editor.tool = EditorTool::Rectangle;
    g.editor.element = kBoulder;
    hoverUntilStillView(window, QPoint(window.width() / 2, window.height() / 2));
    ASSERT_FALSE(HasFatalFailure());

    // A cell column of 0 after hovering means the hover never reached the editor's cell tracking.
    ASSERT_GT(g.editor.cellX, 0)
        << "no cell under the mouse: the drawing tools do not run in the editor state";
    // A rectangle in the middle of what the window shows, inside the cave.
    const int x1 = std::max(3, g.editor.cellX - 1), y1 = std::max(3, g.editor.cellY - 1);
    // Clamped to the inner size so the far corner stays inside the cave; with the mouse over cell
    // 10,8, x1=9, y1=7, x2=12, y2=9, a 4 by 3 rectangle of 12 cells.
    const int x2 = std::min(x1 + 3, g.cave.gra.innerWidth), y2 = std::min(y1 + 2, g.cave.gra.innerHeight);
    const QPoint from = cellCentre(g, x1, y1), to = cellCentre(g, x2, y2);
    // Both corners must fall inside the window, or the press or release would land off it and the
    // stroke would not match the cells checked below.
    ASSERT_TRUE(window.rect().contains(from) && window.rect().contains(to));

    hover(window, from);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(g.editor.cellX, x1);
    ASSERT_EQ(g.editor.cellY, y1);
    // Set up before the press, because the press raises the flattening question checked below;
    // answering Yes lets the stroke change the cave.
    BoxAnswerer yes(QMessageBox::Yes);
    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    // Waits on the changed flag rather than on a fixed count of ticks, since the question and its
    // answer come some ticks after the press.
    ASSERT_TRUE(waitFor([&] { return window.editor().caveChanged(); })) << "the press marks the cave changed";
    EXPECT_EQ(yes.text(), editor::flatteningQuestion({0, {1, 2, 3, 4}, false}))
        << "the first cave has objects on levels 2 to 5 only";
    QTest::mouseMove(&window, to);
    // The ticks between move and release let the game read the mouse at the far corner before the
    // button goes up.
    waitTicks(g, 2);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    waitTicks(g, 2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            EXPECT_EQ(g.cave.grid.code(x, y), kBoulder) << x << "," << y;
    // The cell just right of the far corner is checked too, so a rectangle that ran on past the
    // release point would fail.
    EXPECT_NE(g.cave.grid.code(x2 + 1, y1), kBoulder) << "the rectangle ends at the release";
    EXPECT_TRUE(g.editor.mapMode);
}

TEST_F(EditorWindowTest, CtrlTStartsATestThatComesBackToTheEditor) {
    TForm1 window;
    enterEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return g.machine.state != GameStateId::Editor; })) << "Ctrl+T starts the test";
    EXPECT_TRUE(g.machine.testPlay);
    EXPECT_TRUE(waitFor([&] { return window.hasFocus(); })) << "the game window has the keys";
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Playing; }));
    // Giving up is set on the state directly, which ends the test play without sending any keys.
    g.player.givenUp = true;
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Editor; }))
        << "the cover brings the editor back";
    EXPECT_FALSE(g.machine.testPlay);
    EXPECT_TRUE(g.machine.editorOn);
    // A test play that comes back must not mark the cave changed.
    EXPECT_FALSE(window.editor().caveChanged());
}

// The import state is drawn in its colour, before a test play and after it.
TEST_F(EditorWindowTest, TheImportStateKeepsItsColourAfterATestPlay) {
    TForm1 window;
    enterWithPalette(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    editor::TForm2& palette = window.palette();
    QLabel& state = *palette.LbDirty();
    ASSERT_EQ(state.text(), QString("Import OK"));
    // The exact colour the label is expected to use, compared pixel for pixel below.
    const QColor green(0x00, 0xA0, 0x00);
    // The colour the label draws its text in, and a pixel of the text in it.
    auto shown = [&] { return state.palette().color(state.foregroundRole()); };
    // Scans every pixel of a grab of the label, because the palette colour alone does not show
    // what was painted; a single exact match is enough.
    auto drawnInGreen = [&] {
        const QImage picture = state.grab().toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) == green)
                    return true;
        return false;
    };
    EXPECT_EQ(shown(), green);
    EXPECT_TRUE(drawnInGreen());

    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Playing; }));
    g.player.givenUp = true;
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Editor; }));
    // The palette must be usable again after the test play before its label is read.
    ASSERT_TRUE(palette.isEnabled());
    EXPECT_EQ(state.text(), QString("Import OK"));
    EXPECT_EQ(shown(), green) << shown().name().toStdString();
    EXPECT_TRUE(drawnInGreen());
}

TEST_F(EditorWindowTest, CtrlTRefusesACaveWithoutInbox) {
    TForm1 window;
    enterEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    // Every player cell in the full grid is turned to dirt, leaving the cave with no start for a
    // test play.
    for (int y = 0; y < CellGrid::kSize; ++y)
        for (int x = 0; x < CellGrid::kSize; ++x)
            if (g.cave.grid.code(x, y) == kPlayer)
                g.cave.grid.code(x, y) = kDirt;
    BoxAnswerer ok(QMessageBox::Ok);
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return ok.answered(); })) << "the refusal is shown";
    EXPECT_EQ(ok.text(), editor::kNoInboxOrOutbox);
    // Gives the game some ticks in which it could still leave the editor, so the checks below are
    // not made too soon.
    waitTicks(g, 5);
    EXPECT_EQ(g.machine.state, GameStateId::Editor);
    EXPECT_FALSE(g.machine.testPlay);
}

TEST_F(EditorWindowTest, ClosingTheWindowOverUnsavedEditsAsksFirst) {
    TForm1 window;
    enterEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    markChangedKeepingObjects(window);
    {
        // Scoped so this answerer is gone before the second close, which must be answered Yes.
        BoxAnswerer no(QMessageBox::No);
        window.close();
        // The expected text names the cave by number, its name read from the library, and the set
        // file.
        EXPECT_EQ(no.text(), "The cave has unsaved changes. Quit without saving?\nThe changes to cave 1, \"" +
                                 CaveParamsGetName(g.lib, g.cave.currentParams) +
                                 "\", in Kavrix.bd will be lost.");
        EXPECT_TRUE(window.isVisible()) << "No keeps the window and the edits";
        EXPECT_TRUE(g.machine.editorOn);
    }
    // Lets the game tick between the refused close and the accepted one.
    waitTicks(g, 2);
    BoxAnswerer yes(QMessageBox::Yes);
    window.close();
    EXPECT_TRUE(yes.answered());
    EXPECT_FALSE(window.isVisible());
    // Closing over Yes also hides the palette.
    EXPECT_FALSE(window.palette().isVisible()) << "the program ends with its window";
}

// Deleting a cave or a set and quitting over unsaved edits ask first; No is
// the default, so a hasty Enter keeps everything. The delete questions name
// what would go.
TEST_F(EditorWindowTest, EnterAnswersNoToTheQuestionsBeforeWhatCannotBeUndone) {
    TForm1 window;
    enterEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    editor::TForm2& palette = window.palette();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, test::kDeadlineMs));
    // The cave count and the set file's bytes are recorded first, so that afterwards it can be
    // shown that neither delete happened.
    const uint32_t caves = g.lib.CSD_GetCaves();
    const std::string set = test::readFile("Levels/Kavrix.bd");
    const std::string caveName = CaveParamsGetName(g.lib, g.cave.currentParams);
    {
        // Each box is answered with no explicit button, as an Enter would, and its text and
        // default button are recorded.
        EveryBoxAnswerer enter(QMessageBox::NoButton);
        palette.PopupEtapPopup();
        actionOf(*palette.PopupEtap(), "Delete cave")->trigger();
        palette.PopupZestawPopup();
        actionOf(*palette.PopupZestaw(), "Delete cave set")->trigger();
        markChangedKeepingObjects(window);
        window.close();
        // A hard check, so the indexing below stays within the recorded list.
        ASSERT_EQ(enter.texts().size(), 3u);
        EXPECT_EQ(enter.texts()[0], "Are you sure?\nCave 1, \"" + caveName + "\", will be deleted.");
        EXPECT_EQ(enter.texts()[1], std::string(editor::kDeleteSetQuestion) + "\nKavrix.bd");
        EXPECT_EQ(enter.texts()[2],
                  "The cave has unsaved changes. Quit without saving?\nThe changes to cave 1, \"" + caveName +
                      "\", in Kavrix.bd will be lost.");
        // All three questions must default to No; together with the unchanged count and file, this
        // shows that Enter kept everything.
        EXPECT_EQ(enter.defaults(), std::vector<QMessageBox::StandardButton>(3, QMessageBox::No));
    }
    EXPECT_EQ(g.lib.CSD_GetCaves(), caves);
    EXPECT_EQ(test::readFile("Levels/Kavrix.bd"), set);
    EXPECT_TRUE(window.isVisible()) << "the window and the edits stay";
    EXPECT_TRUE(g.machine.editorOn);
}

// Entering puts the game window right of the palette's frame as the window
// manager draws it (borders and title bar included), on the first entry as on
// the next, and no wider than the screen leaves it.
TEST_F(EditorWindowTest, EnteringPlacesTheGameWindowRightOfThePalettesFrame) {
    // A fixed screen size is written to the config before start-up, so the placement is measured
    // against a known window size.
    ASSERT_TRUE(writeConfig([](ConfigRecord& config) {
        config.screenWidth = 960;
        config.screenHeight = 720;
    }));
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kDeadlineMs));
    // The right edge of the screen the window is on bounds where the moved window may end.
    const int screenRight = window.screen()->geometry().right();
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry == 1 ? "first entry" : "second entry");
        // Recorded before each entry, so leaving can be checked to restore the window's own spot.
        const int leftBefore = window.frameGeometry().left();
        openEditor(window);
        ASSERT_FALSE(HasFatalFailure());
        editor::TForm2& palette = window.palette();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, test::kDeadlineMs));
        const bool placed = waitFor([&] {
            // A QRect's right is its last pixel, so the game window's frame must start one past
            // it; a palette frame from x 0 that is 300 wide ends at 299, and the game frame must
            // start at 300.
            return framed(palette) && window.frameGeometry().left() == palette.frameGeometry().right() + 1 &&
                   window.frameGeometry().right() <= screenRight;
        });
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(placed) << "palette frame " << palette.frameGeometry().width() << " wide, game frame at "
                            << frame.x() << " " << frame.width() << " wide";
        // The palette must have overlapped the game window's old spot, otherwise the move would
        // show nothing.
        EXPECT_LT(leftBefore, palette.frameGeometry().right()) << "the palette stood over the game window";
        palette.BtnZamknij()->click();
        // Leaving through the palette's exit goes to the title before the position is checked.
        ASSERT_TRUE(waitFor([&] { return window.game().machine.state == GameStateId::Title; }));
        ASSERT_TRUE(waitFor([&] { return window.frameGeometry().left() == leftBefore; }))
            << "leaving puts the game window back";
    }
}

// The palette is the way out: its exit is disabled while the cave is
// changed; cancelling the changes enables it again, and it leaves for the title.
TEST_F(EditorWindowTest, ThePalettesExitLeavesOnlyAnUnchangedCave) {
    TForm1 window;
    enterEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& game = window.game();
    editor::TForm2& palette = window.palette();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, test::kDeadlineMs));
    EXPECT_EQ(palette.LbEtapWczytany()->text(), QString("Cave 1/1"));
    markChangedKeepingObjects(window);
    ASSERT_TRUE(window.editor().caveChanged());
    // The exit is disabled as soon as the cave counts as changed.
    EXPECT_FALSE(palette.BtnZamknij()->isEnabled());
    QTest::keyClick(&window, Qt::Key_Escape);
    // Ticks pass so that Escape would have acted by now if it left the editor.
    waitTicks(game, 5);
    EXPECT_EQ(game.machine.state, GameStateId::Editor) << "Escape no longer leaves";

    QTest::mouseClick(palette.BtnAnuluj(), Qt::LeftButton);
    // Cancelling clears the changed flag at once, within the click, with no wait.
    EXPECT_FALSE(window.editor().caveChanged());
    ASSERT_TRUE(palette.BtnZamknij()->isEnabled());
    QTest::mouseClick(palette.BtnZamknij(), Qt::LeftButton);
    // The exit's effect arrives over ticks, so the test waits for the title state.
    ASSERT_TRUE(waitFor([&] { return game.machine.state == GameStateId::Title; }))
        << "the exit leaves the editor";
    EXPECT_FALSE(game.machine.editorOn);
    // Leaving hides the palette along with the editor state.
    EXPECT_FALSE(palette.isVisible());
}

} // namespace
} // namespace qx7k
