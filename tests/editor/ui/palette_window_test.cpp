// The palette window on a real session: its captions, what entering the
// editor shows in it, the changed state's enabling, the lists and the level
// selector answering only the user, and its pages as pictures.
#include "editor/ui/palette_window.h"

#include "editor/ui/count_grid.h"
#include "editor/ui/element_buttons.h"
#include "editor/ui/element_icons.h"
#include "palette_test_support.h"
#include "platform/keys/qt/key_event_filter.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

QStringList itemTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

class PaletteWindowTest : public test::PaletteTest {
protected:
    // Kavrix.bd with five caves of five levels (and a second set), entered from the title.
    void enterKavrix() {
        std::string caves;
        for (int cave = 1; cave <= 5; ++cave)
            caves += test::caveOf("K" + std::to_string(cave), test::kTestMap);
        writeLevel("Kavrix.bd", test::setOf("Kavrix", caves, 5));
        writeLevel("Other.bd", test::setOf("Other", test::caveOf("O", test::kTestMap)));
        makePalette();
        enterEditor();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette_.get(), test::kDeadlineMs));
    }
};

// The palette is built without entering the editor. Save, Cancel and the changed box all start
// disabled. The level box spans 0 to 4 and the palette has three pages. A close request on the
// shown window is refused.
TEST_F(PaletteWindowTest, MadeWithItsCaptionsPasteOffAnEmptyBufferAndNoWayToCloseIt) {
    makePalette();
    TForm2& form = palette();
    EXPECT_EQ(form.windowTitle(), QString("Toolbox"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form.BtnZamknij()->text(), QString("Exit from editor"));
    EXPECT_EQ(form.ChkZmieniony()->text(), QString("Cave changed"));
    EXPECT_FALSE(form.ChkZmieniony()->isEnabled());
    EXPECT_EQ(form.BtnTestuj()->text(), QString("Test cave (ctrl+T)"));
    EXPECT_EQ(form.BtnZapisz()->text(), QString("Save changes"));
    EXPECT_EQ(form.BtnAnuluj()->text(), QString("Cancel changes"));
    EXPECT_FALSE(form.BtnZapisz()->isEnabled());
    EXPECT_FALSE(form.BtnAnuluj()->isEnabled());
    EXPECT_EQ(form.BtnValidate()->text(), QString("Validate"));
    // The level box counts from zero, so 0 to 4 covers five levels. Level index 0 shows as "/1" in
    // the loaded-cave label.
    EXPECT_EQ(form.UDLevel()->minimum(), 0);
    EXPECT_EQ(form.UDLevel()->maximum(), 4);
    ASSERT_EQ(form.Pg()->count(), 3);
    EXPECT_EQ(form.Pg()->tabText(kPageFiles), QString("Files"));
    EXPECT_EQ(form.Pg()->tabText(kPageTools), QString("Tools"));
    EXPECT_EQ(form.Pg()->tabText(kPageSettings), QString("Settings"));
    EXPECT_EQ(form.Pg()->currentIndex(), kPageFiles);
    EXPECT_EQ(form.ChPokazPytajniki()->text(), QString("Labeled random elements"));
    EXPECT_EQ(actionTexts(*form.PopupZestaw()),
              QStringList({"New cave set", "Delete cave set", "Rename", "Refresh list (with validation)"}));
    EXPECT_EQ(actionTexts(*form.PopupEtap()),
              QStringList({"New cave", "Insert cave", "Delete cave", "Kopiuj etap", "Przenies etap"}));
    // The message names the extra tab, which sits after the kSettingsPages settings pages at the
    // last index.
    ASSERT_EQ(form.PgUs()->count(), kSettingsPages + 1) << "the four settings pages and Colors";
    EXPECT_EQ(form.PgUs()->tabText(0), QString("Cave set"));
    EXPECT_EQ(form.PgUs()->tabText(3), QString("Levels"));

    // Nothing has been copied yet, so the size reads "0 x 0" and Paste stays disabled. This lasts
    // until showCopyBuffer reports a buffer, as the tools test does.
    EXPECT_EQ(form.LbRozmiarSkopiowany()->text(), QString("0 x 0"));
    EXPECT_FALSE(form.PanelNarzedzia()->button(kToolPaste)->isEnabled());
    // Neither refresh timer runs yet. A level switched by the user starts the thumbnails' timer,
    // as checked at the end of the user-choice test.
    EXPECT_FALSE(form.tmrGridOdswiez()->isActive());
    EXPECT_FALSE(form.tmrMiniaturyOdswiez()->isActive());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, test::kDeadlineMs));
    // QWidget::close returns false when the close event is ignored, so the palette refuses and
    // stays visible.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
}

// The property is checked on the widget and on its QWindow. The handle is asserted first because a
// widget that was never shown may have none.
TEST_F(PaletteWindowTest, TypingIntoThePaletteStaysOutOfTheGamesKeys) {
    makePalette();
    EXPECT_TRUE(palette().property(kKeysStayOut).toBool());
    ASSERT_NE(palette().windowHandle(), nullptr);
    EXPECT_TRUE(palette().windowHandle()->property(kKeysStayOut).toBool());
}

// Entering lists both sets with Kavrix current, its five caves, and cave 1 loaded unchanged. The
// lists and Exit are usable and the remarks panel is hidden.
TEST_F(PaletteWindowTest, EnteringShowsTheSetsCavesAndTheLoadedCave) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(form.ListaZestawow()->count(), 2);
    EXPECT_TRUE(itemTexts(*form.ListaZestawow()).join(' ').contains("Kavrix"));
    EXPECT_TRUE(form.ListaZestawow()->item(form.ListaZestawow()->currentRow())->text().contains("Kavrix"));
    EXPECT_EQ(itemTexts(*form.ListaEtapow()),
              QStringList({"Cave 1", "Cave 2", "Cave 3", "Cave 4", "Cave 5"}));
    EXPECT_EQ(form.ListaEtapow()->currentRow(), 0);
    // "Cave 1/1" is the cave number, then the level index plus one.
    EXPECT_EQ(form.LbEtapWczytany()->text(), QString("Cave 1/1"));
    EXPECT_FALSE(form.ChkZmieniony()->isChecked());
    EXPECT_TRUE(form.ListaEtapow()->isEnabled());
    EXPECT_TRUE(form.BtnZamknij()->isEnabled());
    EXPECT_FALSE(form.LbDirty()->text().isEmpty());
    EXPECT_FALSE(form.pnlRemarks()->isVisible());
    // The value cell is one column right of the column that FindSetting reports, as in the
    // settings tests below.
    const SettingPlace sizeX = session().settings().FindSetting(0);
    EXPECT_EQ(form.settingsTable(sizeX.page)->item(sizeX.row, sizeX.column + 1)->text(), QString("10"))
        << "Size X of the loaded cave";
}

// Only the user's own actions load anything. A click on a cave loads it and the spin box's stepUp
// switches level. selectCave and setLevelPosition move the widgets only, and a right-click on a
// set just opens its popup.
TEST_F(PaletteWindowTest, TheUsersChoicesLoadWhileProgrammaticOnesDoNot) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    QListWidget& caves = *form.ListaEtapow();

    // Row 2 is the third row, and caves are numbered from one, so currentCave becomes 3.
    QTest::mouseClick(caves.viewport(), Qt::LeftButton, {}, caves.visualItemRect(caves.item(2)).center());
    EXPECT_EQ(game().cave.gra.currentCave, 3);
    EXPECT_EQ(form.LbEtapWczytany()->text(), QString("Cave 3/1"));

    form.selectCave(4);
    EXPECT_EQ(game().cave.gra.currentCave, 3) << "a selection by the program loads nothing";

    QListWidget& sets = *form.ListaZestawow();
    const int current = sets.currentRow();
    // There are exactly two sets, so 1 - current is the other row: 0 gives 1 and 1 gives 0.
    const int other = 1 - current;
    QTest::mouseClick(sets.viewport(), Qt::RightButton, {}, sets.visualItemRect(sets.item(other)).center());
    // The right-click may have opened the set popup. It is closed so a visible menu does not take
    // the input of the later steps.
    if (QMenu* open = form.PopupZestaw(); open->isVisible())
        open->close();
    EXPECT_EQ(sets.currentRow(), current) << "a right-click does not select";
    EXPECT_EQ(game().sets.selectedSet, current);

    // The program sets the level box to 3 and then back to 0. The following stepUp is then a
    // change from 0 to 1 made through the box, and it loads level index 1, shown as "Cave 3/2".
    form.setLevelPosition(3);
    EXPECT_EQ(form.UDLevel()->value(), 3);
    EXPECT_EQ(game().cave.gra.level, 0) << "a position set by the program switches nothing";
    form.setLevelPosition(0);
    form.UDLevel()->stepUp();
    EXPECT_EQ(game().cave.gra.level, 1);
    EXPECT_EQ(form.LbEtapWczytany()->text(), QString("Cave 3/2"));
    EXPECT_TRUE(form.tmrMiniaturyOdswiez()->isActive());
}

TEST_F(PaletteWindowTest, AChangeLocksTheListsAndExitUntilCancelled) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    // The grid is copied before a boulder is written into it, so the comparison after Cancel shows
    // the cave was read again rather than left as it was.
    const CellGrid before = game().cave.grid;
    game().cave.grid.code(3, 3) = kBoulder;
    session().markCaveChanged();

    EXPECT_TRUE(form.ChkZmieniony()->isChecked());
    EXPECT_TRUE(form.BtnZapisz()->isEnabled());
    EXPECT_TRUE(form.BtnAnuluj()->isEnabled());
    EXPECT_FALSE(form.ListaZestawow()->isEnabled());
    EXPECT_FALSE(form.ListaEtapow()->isEnabled());
    EXPECT_FALSE(form.BtnZamknij()->isEnabled());
    // PopupZestawPopup is called directly, as when the popup opens, so the actions' enabled states
    // are brought up to date. The last action is the list refresh.
    form.PopupZestawPopup();
    const QList<QAction*> setActions = form.PopupZestaw()->actions();
    EXPECT_FALSE(setActions.back()->isEnabled()) << "no refresh of the set list while changed";

    // The user's pick of another cave is ignored while the cave is changed.
    form.ListaEtapow()->setCurrentRow(4);
    // The pick of row 4 is ignored and cave 1 stays loaded.
    EXPECT_EQ(game().cave.gra.currentCave, 1);

    // Cancel is clicked like a user would click it, so everything that follows the button's click
    // runs.
    QTest::mouseClick(form.BtnAnuluj(), Qt::LeftButton);
    EXPECT_FALSE(form.ChkZmieniony()->isChecked());
    EXPECT_FALSE(form.BtnZapisz()->isEnabled());
    EXPECT_FALSE(form.BtnAnuluj()->isEnabled());
    EXPECT_TRUE(form.ListaEtapow()->isEnabled());
    EXPECT_TRUE(form.BtnZamknij()->isEnabled());
    EXPECT_TRUE(game().cave.grid == before) << "cancelling reads the cave again";
}

// The key click reaches the shortcut only in an active window, hence the wait for activation.
// Ctrl+T turns test play on and disables the whole palette.
TEST_F(PaletteWindowTest, CtrlTInTheEditorStartsTheTest) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    palette().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&palette(), test::kDeadlineMs));
    QTest::keyClick(&palette(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(game().machine.testPlay);
    EXPECT_FALSE(palette().isEnabled()) << "the palette is shaded while the test plays";
}

// Button 2 of the element panel picks kPalette[2]'s code. The Copy tool is chosen, and a reported
// copy buffer enables Paste. The labels box keeps the game option equal to its tick.
TEST_F(PaletteWindowTest, TheToolsPageChoosesElementAndToolAndShowsTheCopyBuffer) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    form.Pg()->setCurrentIndex(kPageTools);
    QTest::mouseClick(form.PanelNarzedziaGuz()->button(2), Qt::LeftButton);
    EXPECT_EQ(game().editor.element, kPalette[2].code);
    QTest::mouseClick(form.PanelNarzedzia()->button(kToolCopy), Qt::LeftButton);
    EXPECT_EQ(game().editor.tool, qx7k::EditorTool::Copy);
    // The size text is shown as given, and true enables Paste.
    form.showCopyBuffer("3 x 2", true);
    EXPECT_EQ(form.LbRozmiarSkopiowany()->text(), QString("3 x 2"));
    EXPECT_TRUE(form.PanelNarzedzia()->button(kToolPaste)->isEnabled());
    form.ChPokazPytajniki()->click();
    // The test compares against the box's own state after the click, not a fixed value, because it
    // does not set the option beforehand.
    EXPECT_EQ(game().optionOn(kOptionEditorLabels), form.ChPokazPytajniki()->isChecked());
}

// Adds typing into one settings cell. table_ and cell_ are kept so cellText can read that same
// cell back afterwards.
class PaletteSettingsTest : public PaletteWindowTest {
protected:
    // Types the text into the cell of "Diamonds needed" at level 1, leaving its editor open.
    QWidget* typeDiamondsNeeded(const char* text) {
        TForm2& form = palette();
        form.Pg()->setCurrentIndex(kPageSettings);
        // The failure is non-fatal because ASSERT cannot be used in a function returning a value.
        // A page below zero would mean setting 10 was not found.
        const SettingPlace needed = session().settings().FindSetting(10);
        EXPECT_GE(needed.page, 0);
        form.PgUs()->setCurrentIndex(needed.page);
        table_ = form.settingsTable(needed.page);
        // The value sits one column right of the reported one. cell_ stores the row in x and the
        // column in y.
        cell_ = {needed.row, needed.column + 1};
        // Key clicks go to the focus widget of the active window. Activating and focusing first
        // makes the typed character open the cell's editor.
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form, test::kDeadlineMs));
        table_->setFocus();
        table_->setCurrentCell(cell_.x(), cell_.y());
        QTest::keyClicks(table_, text);
        // After the typing, focus is expected on the cell editor rather than the table, and the
        // callers assert this.
        return QApplication::focusWidget();
    }
    QString cellText() const { return table_->item(cell_.x(), cell_.y())->text(); }

    QTableWidget* table_ = nullptr;
    QPoint cell_; // row, column
};

TEST_F(PaletteSettingsTest, AValueTypedIntoACellAndEnterChangesTheCave) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* editor = typeDiamondsNeeded("7");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, table_) << "typing opens the cell editor";
    // Return commits the editor. diamondsRequired[0] is the first level, the level the helper
    // types at.
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell editor hands its text over in a queued call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return game().cave.gra.diamondsRequired[0] == 7; }, test::kDeadlineMs));
    EXPECT_TRUE(palette().ChkZmieniony()->isChecked()) << "typing marks the cave changed";
    EXPECT_EQ(cellText(), QString("7"));
}

// A value typed but not committed with Return still reaches the cave and marks it changed once
// applyEditedGrid runs.
TEST_F(PaletteSettingsTest, AValueLeftHalfTypedCountsWhenTheGameWindowTakesTheKeys) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* editor = typeDiamondsNeeded("9");
    ASSERT_NE(editor, table_);
    // What the game window does when the mouse comes over it.
    session().applyEditedGrid();
    // Nothing committed the editor, yet level index 0 now holds the typed 9.
    EXPECT_EQ(game().cave.gra.diamondsRequired[0], 9);
    EXPECT_TRUE(palette().ChkZmieniony()->isChecked());
    EXPECT_EQ(cellText(), QString("9"));
}

TEST_F(PaletteWindowTest, DockButtonsExcludeEachOtherAndGiveTheGameTheRest) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    // The available geometry leaves out the screen parts reserved by the desktop. The docked
    // positions are measured against it.
    const QRect area = form.screen()->availableGeometry();

    form.BtnDopasuj()->click();
    ASSERT_TRUE(form.BtnDopasuj()->isChecked());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.frameGeometry().left() == area.left(); }, test::kDeadlineMs));
    const Rect docked = form.paletteFrame();
    // The game gets the rest of the area: it starts at the palette's right edge at full height.
    // For example, an area 1920 wide and a palette 300 wide give the game a width of 1620.
    EXPECT_EQ(window_.game, (Rect{docked.right(), area.top(), area.width() - docked.width, area.height()}));

    form.BtnDopasujPrawa()->click();
    EXPECT_TRUE(form.BtnDopasujPrawa()->isChecked());
    EXPECT_FALSE(form.BtnDopasuj()->isChecked()) << "one button down at a time";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.frameGeometry().right() == area.right(); }, test::kDeadlineMs));
    // With the palette docked right, the game starts at the area's left edge.
    EXPECT_EQ(window_.game.left, area.left());

    // A second click raises the button that is down, so neither button may be down.
    form.BtnDopasujPrawa()->click();
    EXPECT_FALSE(form.BtnDopasujPrawa()->isChecked()) << "both may be up";
    form.BtnDopasuj()->click();
    // undock raises whichever button is down, here the left one that was just pressed.
    form.undock();
    EXPECT_FALSE(form.BtnDopasuj()->isChecked());
    EXPECT_FALSE(form.BtnDopasujPrawa()->isChecked());
}

TEST_F(PaletteWindowTest, ScreenshotsOfEachPage) {
    enterKavrix();
    ASSERT_FALSE(HasFatalFailure());
    TForm2& form = palette();
    // The palette is set a little wider than kPaletteWidth and tall enough that the pages are not
    // cut in the pictures.
    form.resize(kPaletteWidth + 60, 900);
    const char* names[] = {"palette_files", "palette_tools", "palette_settings"};
    // names is indexed by the page number itself, so it must list the pages in the order of their
    // indices.
    for (int page = kPageFiles; page <= kPageSettings; ++page) {
        form.Pg()->setCurrentIndex(page);
        // The queued layout runs before each grab, so the picture shows the page settled.
        test::runQueuedEvents();
        EXPECT_TRUE(test::saveScreenshot(form, names[page])) << names[page];
    }
    // The loop runs from index 1 and stops before kSettingsPages, so the last tab is not captured.
    for (int page = 1; page < kSettingsPages; ++page) {
        form.PgUs()->setCurrentIndex(page);
        test::runQueuedEvents();
        EXPECT_TRUE(test::saveScreenshot(form, "palette_settings_" + std::to_string(page)));
    }
}

} // namespace
} // namespace qx7k::editor
