// The editor from end to end on the real game window and its palette, with
// the program's own sets in a run folder: entering from the title, the lists,
// loading a cave, a mouse stroke locking the lists, a test play that gives the
// grid back, leaving for the title, the level selector with its thumbnails,
// and pictures of the editor at work.
// First: the game's sound header names a method slots(), which Qt's keywords would hide.
#include "editor_e2e_support.h"

#include "editor/core/editor_session.h"
#include "editor/core/palette_views.h"
#include "editor/ui/count_grid.h"
#include "editor/ui/element_buttons.h"
#include "editor/ui/list_delegates.h"
#include "editor/ui/palette_window.h"
#include "game/common/qt/cp1250_text.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qx7k {
namespace {

using editor::TForm2;
using test::BoxAnswerer;

// Gathers each row's text in list order, so a whole list can be compared with one expected
// QStringList; an empty list gives an empty one.
QStringList itemTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// Reads the whole kSize square row by row (y outer, x inner). Two snapshots are equal only when
// every cell holds the same code, which lets tests tell whether a grid came back exactly as it
// was.
std::vector<int32_t> cellCodes(const CellGrid& grid) {
    std::vector<int32_t> codes;
    for (int y = 0; y < CellGrid::kSize; ++y)
        for (int x = 0; x < CellGrid::kSize; ++x)
            codes.push_back(grid.code(x, y));
    return codes;
}

// The frame geometry includes the window manager's decorations, so comparing a frame's left edge
// with another frame's right() checks how the windows sit side by side on the screen.
QRect frameOf(const QWidget& widget) { return widget.frameGeometry(); }

class EditorFlowTest : public test::EditorWindowTest {
protected:
    // A stroke of the mouse from cell `from` to cell `to`, the view held
    // still; released at the end unless `hold`.
    static void stroke(TForm1& window, QPoint from, QPoint to, bool hold = false) {
        // The cursor is parked on the start cell first and checked there. If the view had moved,
        // the press would land on another cell and the stroke would cover the wrong rectangle.
        GameState& g = window.game();
        const QPoint start = cellCentre(g, from.x(), from.y()), end = cellCentre(g, to.x(), to.y());
        // Both ends must be inside the window; a point outside it would not move the cursor's cell
        // at all.
        ASSERT_TRUE(window.rect().contains(start) && window.rect().contains(end));
        hover(window, start);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(QPoint(g.editor.cellX, g.editor.cellY), from);
        // Each mouse event is followed by two ticks, because the game reads the mouse on its
        // ticks, not when the event arrives.
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        waitTicks(g, 2);
        QTest::mouseMove(&window, end);
        waitTicks(g, 2);
        ASSERT_EQ(QPoint(g.editor.cellX, g.editor.cellY), to);
        // With `hold` the button stays down, and the caller must release it later, as the
        // screenshot test does.
        if (!hold) {
            QTest::mouseRelease(&window, Qt::LeftButton, {}, end);
            waitTicks(g, 2);
        }
    }

    // Three by two cells near the middle of the view, clear of the inbox and
    // the outboxes, so the cave can still be tested after they are drawn over.
    static QRect cellsInView(TForm1& window) {
        // The view must be still first, or the cursor's cell read below could shift before the
        // stroke begins.
        GameState& g = window.game();
        hoverUntilStillView(window, QPoint(window.width() / 2, window.height() / 2));
        // On a fatal failure an empty QRect comes back, so callers check HasFailure before using
        // the result.
        if (::testing::Test::HasFatalFailure())
            return {};
        // The block starts one cell up and left of the cursor's cell, but never left of or above
        // cell 3. For example, a cursor on (10, 7) gives cells (9, 6) to (11, 7), since QRect's
        // right() and bottom() are inclusive.
        const int x1 = std::max(3, g.editor.cellX - 1), y1 = std::max(3, g.editor.cellY - 1);
        const QRect cells(x1, y1, 3, 2);
        // EXPECT rather than ASSERT, so all six cells are reported before the caller stops on
        // HasFailure.
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const int32_t code = g.cave.grid.code(x, y);
                EXPECT_TRUE(code != kPlayer && code != kOutbox && code != kHiddenOutbox) << x << "," << y;
            }
        return cells;
    }

    // Rectangle of boulders over the cells; the first edit of a cave with
    // objects on some levels only asks before flattening them.
    static void drawBoulders(TForm1& window, const QRect& cells) {
        // The tool and element are set directly in the game state rather than picked on the
        // palette.
        GameState& g = window.game();
        g.editor.tool = EditorTool::Rectangle;
        g.editor.element = kBoulder;
        // The answerer stays alive through the stroke, so it is still there to answer Yes to the
        // flattening question whenever that opens.
        BoxAnswerer yes(QMessageBox::Yes);
        stroke(window, cells.topLeft(), cells.bottomRight());
        ASSERT_FALSE(HasFatalFailure());
        // The changed mark can come after the stroke ends, so it is waited for. Only the top-left
        // cell is then checked for a boulder.
        ASSERT_TRUE(waitFor([&] { return window.editor().caveChanged(); }));
        ASSERT_EQ(g.cave.grid.code(cells.left(), cells.top()), kBoulder);
    }

    // Into the editor, and boulders drawn over cells of the first cave; the
    // cave's codes before the edit into `unedited` when given.
    static void enterAndDrawBoulders(TForm1& window, QRect& cells, std::vector<int32_t>* unedited = nullptr) {
        // The snapshot is taken before any hover or stroke, so it holds the cave as it was loaded.
        enterWithPalette(window);
        ASSERT_FALSE(HasFatalFailure());
        if (unedited)
            *unedited = cellCodes(window.game().cave.grid);
        cells = cellsInView(window);
        // HasFailure, not HasFatalFailure, because cellsInView reports a player or outbox cell
        // only as a non-fatal failure.
        ASSERT_FALSE(HasFailure());
        drawBoulders(window, cells);
    }

    // Rows count from 0 while caves count from 1, so row 2 is cave 3. The click goes to the row's
    // centre in the viewport, so the list handles it as a real mouse click would be handled.
    static void clickCave(TForm2& palette, int row) {
        QListWidget& caves = *palette.ListaEtapow();
        QTest::mouseClick(caves.viewport(), Qt::LeftButton, {},
                          caves.visualItemRect(caves.item(row)).center());
    }
};

TEST_F(EditorFlowTest, EnteringFromTheTitleShowsTheSetsAndCavesBesideTheGameWindow) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    TForm2& palette = window.palette();
    EXPECT_FALSE(palette.isVisible()) << "the palette is shown only in the editor";
    // Under the palette's place, so entering has to move the game window aside.
    window.move(palette.frameGeometry().left() + 40, 60);
    ASSERT_TRUE(waitFor([&] { return window.pos() == QPoint(palette.frameGeometry().left() + 40, 60); }));

    // Already started up, so only the editor key is needed.
    enterWithPalette(window, true);
    ASSERT_FALSE(HasFatalFailure());
    const GameState& g = window.game();
    ASSERT_GE(g.sets.caveSets.size(), 2u) << "the run folder holds our sets";
    QStringList sets;
    for (const TZestawEtapow& entry : g.sets.caveSets)
        sets << fromCp1250(entry.listText);
    EXPECT_EQ(itemTexts(*palette.ListaZestawow()), sets);
    // This assertion must come before currentItem() is used below, since a row of -1 has no
    // current item.
    ASSERT_GE(palette.ListaZestawow()->currentRow(), 0);
    EXPECT_EQ(palette.ListaZestawow()->currentRow(), g.sets.selectedSet);
    EXPECT_TRUE(palette.ListaZestawow()->currentItem()->text().contains("Kavrix"));

    ASSERT_GT(g.sets.caveCount, 1);
    QStringList caves;
    for (const std::string& text : editor::caveListTexts(g.sets.caveCount))
        caves << QString::fromStdString(text);
    EXPECT_EQ(itemTexts(*palette.ListaEtapow()), caves);
    EXPECT_EQ(caves.front(), QString("Cave 1"));
    EXPECT_EQ(palette.ListaEtapow()->currentRow(), 0);
    // The label shows the cave and the level counted from 1. The level selector counts levels from
    // 0, which is why its maximum is levelCount - 1.
    EXPECT_EQ(palette.LbEtapWczytany()->text(), QString("Cave 1/1"));
    EXPECT_EQ(palette.UDLevel()->maximum(), g.cave.gra.levelCount - 1);
    EXPECT_EQ(g.cave.gra.currentCave, 1);

    // right() is the palette's last pixel, so right() + 1 is the first column past it.
    EXPECT_TRUE(waitFor([&] { return frameOf(window).left() >= frameOf(palette).right() + 1; }))
        << "the game window stands right of the palette";
}

TEST_F(EditorFlowTest, ChoosingACaveInTheListLoadsIt) {
    TForm1 window;
    enterWithPalette(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    TForm2& palette = window.palette();
    const std::vector<int32_t> first = cellCodes(g.cave.grid);

    // Loading a cave through the list is not an edit, so the cave must not be marked changed.
    clickCave(palette, 2);
    EXPECT_EQ(g.cave.gra.currentCave, 3);
    EXPECT_EQ(g.machine.state, GameStateId::Editor);
    EXPECT_EQ(palette.ListaEtapow()->currentRow(), 2);
    EXPECT_EQ(palette.LbEtapWczytany()->text(), QString("Cave 3/1"));
    EXPECT_NE(cellCodes(g.cave.grid), first) << "the grid holds the third cave";
    EXPECT_FALSE(window.editor().caveChanged());

    clickCave(palette, 0);
    EXPECT_EQ(g.cave.gra.currentCave, 1);
    EXPECT_EQ(cellCodes(g.cave.grid), first) << "the first cave comes back as it was";
}

TEST_F(EditorFlowTest, AStrokeOnTheGameWindowLocksTheListsAndTheExitUntilCancelled) {
    TForm1 window;
    QRect cells;
    std::vector<int32_t> before;
    enterAndDrawBoulders(window, cells, &before);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    TForm2& palette = window.palette();

    // The drawn boulders mark the cave changed, and every way out of the cave is disabled until
    // the edit is saved or cancelled.
    EXPECT_TRUE(palette.ChkZmieniony()->isChecked());
    EXPECT_FALSE(palette.ListaZestawow()->isEnabled());
    EXPECT_FALSE(palette.ListaEtapow()->isEnabled());
    EXPECT_FALSE(palette.BtnZamknij()->isEnabled());

    // Both clicks go to disabled widgets. Five ticks give them time to take effect if they wrongly
    // did anything.
    clickCave(palette, 3);
    QTest::mouseClick(palette.BtnZamknij(), Qt::LeftButton);
    waitTicks(g, 5);
    EXPECT_EQ(g.cave.gra.currentCave, 1) << "a locked list loads nothing";
    EXPECT_EQ(g.machine.state, GameStateId::Editor) << "a locked exit stays in the editor";
    EXPECT_EQ(g.cave.grid.code(cells.right(), cells.bottom()), kBoulder);

    QTest::mouseClick(palette.BtnAnuluj(), Qt::LeftButton);
    EXPECT_FALSE(palette.ChkZmieniony()->isChecked());
    EXPECT_TRUE(palette.ListaEtapow()->isEnabled());
    EXPECT_TRUE(palette.BtnZamknij()->isEnabled());
    // Cancelling restores the snapshot taken before the edit, checked cell by cell.
    EXPECT_EQ(cellCodes(g.cave.grid), before) << "cancelling drops the boulders";
}

// The return must give back the edited grid, not the cave the library holds.
TEST_F(EditorFlowTest, CtrlTPlaysTheEditedCaveAndReturnsWithTheGridUnchanged) {
    TForm1 window;
    QRect cells;
    enterAndDrawBoulders(window, cells);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    TForm2& palette = window.palette();
    const std::vector<int32_t> edited = cellCodes(g.cave.grid);

    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Playing; })) << "Ctrl+T plays the cave";
    EXPECT_TRUE(g.machine.testPlay);
    EXPECT_FALSE(palette.isEnabled()) << "the palette waits while the test plays";
    // The player digs to the right once hatched.
    QTest::keyPress(&window, Qt::Key_Right);
    const bool dug = waitFor([&] { return cellCodes(g.cave.grid) != edited; });
    QTest::keyRelease(&window, Qt::Key_Right);
    ASSERT_TRUE(dug) << "the play changes the grid";

    // Marking the player as given up ends the test play, with no keys needed.
    g.player.givenUp = true;
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Editor; }))
        << "the cover brings the editor back";
    EXPECT_FALSE(g.machine.testPlay);
    EXPECT_TRUE(palette.isEnabled());
    EXPECT_EQ(cellCodes(g.cave.grid), edited);
    EXPECT_TRUE(window.editor().caveChanged()) << "the edit is still to be saved or cancelled";
    EXPECT_TRUE(palette.ChkZmieniony()->isChecked());
}

TEST_F(EditorFlowTest, LeavingReturnsToTheTitleWithTheGameWindowWhereItWas) {
    TForm1 window;
    startUp(window);
    ASSERT_FALSE(HasFatalFailure());
    TForm2& palette = window.palette();
    const QPoint place(palette.frameGeometry().left() + 40, 60);
    window.move(place);
    ASSERT_TRUE(waitFor([&] { return window.pos() == place; }));
    // The size is recorded before entering, so the check after leaving covers both the place and
    // the size.
    const QSize size = window.size();

    enterWithPalette(window, true);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    ASSERT_TRUE(waitFor([&] { return window.pos() != place; })) << "entering moves the game window aside";

    QTest::mouseClick(palette.BtnZamknij(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Title; }));
    EXPECT_FALSE(g.machine.editorOn);
    EXPECT_TRUE(waitFor([&] { return !palette.isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return window.pos() == place && window.size() == size; }))
        << "at " << window.x() << "," << window.y() << " size " << window.width() << " x " << window.height();
}

TEST_F(EditorFlowTest, TheLevelSelectorSwitchesTheLevelAndTheThumbnailsFollow) {
    TForm1 window;
    enterWithPalette(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    TForm2& palette = window.palette();
    editor::EditorSession& session = window.editor();
    QListWidget& caves = *palette.ListaEtapow();
    // caveThumbnail takes the cave number, 1 here. After the level changes, the same call gives
    // the second level's picture.
    const QImage firstLevel = editor::rgbImageToQImage(session.caveThumbnail(1));
    ASSERT_FALSE(firstLevel.isNull());

    // Where the list draws cave 1's thumbnail, in the palette's coordinates.
    const QRect item = caves.visualItemRect(caves.item(0));
    // The thumbnail column sits at the row's right edge, so its middle is half a column in from
    // item.right(). For example, a 40 by 30 image gives a place starting 20 pixels left of and 15
    // above that centre.
    const QPoint centre(item.right() - editor::kCaveThumbnailColumn / 2, item.center().y());
    const QRect place(caves.viewport()->mapTo(&palette, centre) -
                          QPoint(firstLevel.width() / 2, firstLevel.height() / 2),
                      firstLevel.size());
    // What the screen shows there (not a fresh paint of the widget), a pixel
    // or two either way for the rounding of the centring.
    const auto shows = [&](const QImage& thumbnail) {
        // Nine grabs are tried, one for each offset from -1 to 1 on both axes, because the list's
        // centring may round a pixel either way. Any exact match counts.
        const QImage expected = thumbnail.convertToFormat(QImage::Format_RGB32);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QImage screen = palette.screen()
                                          ->grabWindow(palette.winId(), place.x() + dx, place.y() + dy,
                                                       place.width(), place.height())
                                          .toImage()
                                          .convertToFormat(QImage::Format_RGB32);
                if (screen == expected)
                    return true;
            }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return shows(firstLevel); })) << "the first level's thumbnail is on show";

    palette.UDLevel()->setFocus();
    // The Up key steps the level from 0 to 1, which the label shows as level 2.
    QTest::keyClick(palette.UDLevel(), Qt::Key_Up);
    EXPECT_EQ(g.cave.gra.level, 1);
    EXPECT_EQ(palette.LbEtapWczytany()->text(), QString("Cave 1/2"));
    EXPECT_EQ(palette.UDLevel()->value(), 1);
    const QImage secondLevel = editor::rgbImageToQImage(session.caveThumbnail(1));
    ASSERT_NE(secondLevel, firstLevel) << "the fixture's first cave differs on its second level";
    EXPECT_TRUE(waitFor([&] { return shows(secondLevel); })) << "the list shows the second level";
}

// Pictures: the game window beside the docked palette with a count under
// way (its selection cubes drawn, the count grid filled), and the Files page
// with the thumbnails of our set.
TEST_F(EditorFlowTest, ScreenshotsOfTheEditorAtWork) {
    TForm1 window;
    enterWithPalette(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    TForm2& palette = window.palette();
    // This picture is saved right after entering, while the palette is still on the page it opens
    // on.
    EXPECT_TRUE(editor::test::saveScreenshot(palette, "editor_files_thumbnails"));

    QTest::mouseClick(palette.BtnDopasuj(), Qt::LeftButton);
    // Docked, the game window must start exactly one pixel past the palette's frame, not just
    // somewhere to the right of it.
    ASSERT_TRUE(waitFor([&] { return frameOf(window).left() == frameOf(palette).right() + 1; }))
        << "the game window fills the rest beside the docked palette";
    palette.Pg()->setCurrentIndex(editor::kPageTools);
    QTest::mouseClick(palette.PanelNarzedzia()->button(editor::kToolCount), Qt::LeftButton);
    ASSERT_EQ(g.editor.tool, EditorTool::Count);

    const QRect cells = cellsInView(window);
    // The block is widened by one cell on each side, so 3 by 2 becomes 5 by 4, and the count grid
    // must then show the area, 20.
    const QRect counted = cells.adjusted(-1, -1, 1, 1);
    // The button is held so the selection cubes stay drawn in the picture; it is released only
    // after the grabs.
    stroke(window, counted.topLeft(), counted.bottomRight(), true);
    ASSERT_FALSE(HasFatalFailure());
    const QString area = QString::number(counted.width() * counted.height());
    EXPECT_TRUE(waitFor([&] { return palette.StrZliczanie()->cellText(1, editor::kCountRows + 1) == area; }));
    // Ten ticks, then a repaint and two more ticks, so the framebuffer grabbed below holds the
    // finished frame.
    waitTicks(g, 10);
    window.update();
    waitTicks(g, 2);

    const QImage game = window.grabFramebuffer();
    const QImage tools = palette.grab().toImage();
    // The canvas covers both frames. Each client image is drawn at its geometry's offset from the
    // union's top-left corner, which leaves the decoration areas black.
    const QRect both = frameOf(window).united(frameOf(palette));
    QImage picture(both.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.drawImage(palette.geometry().topLeft() - both.topLeft(), tools);
        painter.drawImage(window.geometry().topLeft() - both.topLeft(), game);
    }
    EXPECT_TRUE(editor::test::saveScreenshot(picture, "editor_beside_palette_counting"));
    EXPECT_TRUE(editor::test::saveScreenshot(tools, "editor_tools_count"));
    // The release goes to the last counted cell, the same cell the stroke ended on.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, cellCentre(g, counted.right(), counted.bottom()));
    waitTicks(g, 2);
    EXPECT_FALSE(window.editor().caveChanged()) << "counting changes nothing";
}

} // namespace
} // namespace qx7k
