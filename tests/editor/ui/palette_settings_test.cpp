// The palette's settings pages on a real session, driven by mouse and keys:
// typing into each page, Enter and the arrows, the cells that refuse the
// selection, the buttons at the cells' right ends (seed, element picker, text
// editor), the rows' hints, the "Options" panel and keeping the docked layout.
#include "dialog_test_support.h"
#include "editor/core/cell_text_edit.h"
#include "editor/core/settings_fill.h"
#include "editor/ui/cell_text_dialog.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/element_picker_popup.h"
#include "editor/ui/palette_window.h"
#include "editor/ui/settings_grid_delegate.h"
#include "editor/ui/settings_grid_input.h"
#include "game/core/element_codes.h"
#include "session_test_support.h"
#include "tests/support/deadline.h"
#include "tests/support/item_view_warnings.h"
#include "tests/support/recording_asset_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qx7k::editor {
namespace {

using test::caveOf;
using test::kTestMap;
using test::randomFillOf;

using test::kDeadlineMs;

// A set of five levels with texts of its own and two caves; the first has a
// random fill of two entries.
std::string settingsSet() {
    // Later tests rely on these values: Author is what the Options panel's fetch copies into the
    // cave, and K1's fill of BOULDER 40 and DIAMOND 10 leaves its third random entry unused, with
    // probability 0, for the element picker tests.
    return "[BDCFF]\n[game]\nName=Setty\nAuthor=Set Author\nWWW=set.example\nLevels=5\nLives=3 9\n" +
           caveOf("K1", kTestMap, "InitialFill=DIRT\nRandomFill=BOULDER 40 DIAMOND 10\n") +
           caveOf("K2", kTestMap) + "[/game]\n[/BDCFF]\n";
}

// Omega has no Windows-1250 byte; the message names it and its place.
const QString kUnsavable = QStringLiteral(u"c\u03A9d");
// Characters are counted from one, so in "c", omega, "d" the omega is character 2.
const std::string kUnsavableRefusal =
    "The text contains a character that cannot be saved: U+03A9 (character 2).";

// Each test gets a session on settingsSet() (or a subclass's setText()), a palette built on it
// with the loaded icons, and the editor entered. The palette is left active with keyboard focus,
// so QTest key and mouse events reach it.
class PaletteSettingsGridTest : public test::SessionTest {
protected:
    // Order matters: icons_ is loaded before the palette is built, because the palette is handed
    // icons_. The level file is written before makeGame reads it, and enterEditor runs only once
    // the palette exists.
    void SetUp() override {
        test::SessionTest::SetUp();
        qx7k::test::RecordingAssetHost assets;
        ASSERT_TRUE(icons_.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", assets));
        // setText() is virtual and SetUp runs on the fully built fixture, so
        // PaletteSettingsFlattenTest's own set is the one written here.
        writeLevel("Setty.bd", setText());
        makeGame();
        palette_ = std::make_unique<TForm2>(game(), session(), icons_, window_, nullptr);
        enterEditor();
        // An ASSERT inside enterEditor returns only from that helper, so its fatal failure has to
        // be checked again here to stop SetUp.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette_.get(), kDeadlineMs));
        // Key clicks go to the active window's focus widget, so the palette must be active before
        // any test types.
        palette_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(palette_.get(), kDeadlineMs));
    }
    void TearDown() override {
        // A cell editor handed over a second time would be from the event loop.
        settle();
        // The palette is destroyed before the warnings are read, so anything the item views report
        // while being torn down is counted too.
        palette_.reset();
        // An empty list is the pass condition: any item-view warning recorded during the test or
        // the teardown fails it.
        EXPECT_EQ(itemViewWarnings_.warnings(), std::vector<std::string>())
            << "each cell editor is handed over and closed once, while its grid holds it";
        test::SessionTest::TearDown();
    }

    // What the event loop has been handed (queued calls, editors to delete) is done.
    static void settle() {
        // Runs every queued call and event except deferred deletes, which Qt only dispatches when
        // DeferredDelete is asked for by name, as on the next line.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The hook PaletteSettingsFlattenTest overrides to load a set with level differences.
    virtual std::string setText() { return settingsSet(); }
    TForm2& palette() { return *palette_; }
    // The same grids model the palette shows, so a setting's text can be read without going
    // through the table.
    const SettingsGrids& grids() { return session().settings(); }

    // The page on show; its table.
    QTableWidget& showPage(int page) {
        palette().Pg()->setCurrentIndex(kPageSettings);
        // The page index is also the index settingsTable takes on the next line.
        palette().PgUs()->setCurrentIndex(page);
        QTableWidget& table = *palette().settingsTable(page);
        // Focus on the table, so that typeInto's first key reaches the table itself and opens a
        // cell editor.
        table.setFocus();
        return table;
    }

    // The setting's own cell: table row and column.
    static QPoint cellOf(const SettingsGrids& grids, int32_t id) {
        const SettingPlace place = grids.FindSetting(id);
        return {place.row, place.column + 1};
    }

    // A viewport point in the cell: `fromRight` pixels left of its right end,
    // or its centre for a negative value.
    static QPoint pointIn(QTableWidget& table, QPoint cell, int fromRight = -1) {
        // Scrolling first makes visualItemRect give a rectangle inside the viewport, where the
        // click lands on the cell. The item must exist.
        QTableWidgetItem* item = table.item(cell.x(), cell.y());
        table.scrollToItem(item);
        const QRect rect = table.visualItemRect(item);
        // For example, fromRight 3 lands three pixels inside the right edge, in the cell's button
        // zone, while kCellButtonZone + 3 lands just left of that zone, where a click selects.
        return fromRight < 0 ? rect.center() : QPoint(rect.right() - fromRight, rect.center().y());
    }

    // Types into the current cell as a user does: the first key opens the cell editor.
    static QWidget* typeInto(QTableWidget& table, QPoint cell, const QString& text) {
        // text must not be empty. Its first character goes to the table as a Latin-1 key, so it
        // must be ASCII. typeLetters handles the letters beyond ASCII.
        table.setCurrentCell(cell.x(), cell.y());
        QTest::keyClick(&table, text.at(0).toLatin1());
        // If no cell editor opened, the focus widget is still the table. Callers check for that by
        // comparing the result with &table.
        QWidget* editor = QApplication::focusWidget();
        // The rest of the text goes to the editor that took focus.
        QTest::keyClicks(editor, text.mid(1));
        return editor;
    }

    QString cellText(QTableWidget& table, QPoint cell) { return table.item(cell.x(), cell.y())->text(); }

    // The table's open cell editor, or null.
    static QLineEdit* openCellEditor(QTableWidget& table) {
        // A closed editor can linger as a hidden child until its deferred delete runs, so only a
        // visible one counts as open.
        for (QLineEdit* editor : table.viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    // The cell's editor opened by typing `typed`, letters beyond ASCII
    // included; null when none opened.
    static QLineEdit* typeLetters(QTableWidget& table, QPoint cell, const QString& typed) {
        // Only the first letter (for kUnsavable, the plain "c") goes through typeInto. The omega
        // and anything after it go through test::typeText. qobject_cast gives null when the focus
        // stayed on the table.
        auto* editor = qobject_cast<QLineEdit*>(typeInto(table, cell, typed.left(1)));
        if (editor)
            test::typeText(editor, typed.mid(1));
        return editor;
    }

    // The picker a click on the cell opened, or null.
    static TfrmComboElement* clickForPicker(QTableWidget& table, QPoint cell, QPoint& at) {
        // at returns the viewport point clicked, so callers can compare the picker's position with
        // it.
        at = pointIn(table, cell);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
        TfrmComboElement* picker = nullptr;
        // The picker is found as the application's active popup. The assignment inside the lambda
        // keeps it for the exposure wait and the return. A timeout on either wait gives null.
        if (!QTest::qWaitFor(
                [&] { return (picker = qobject_cast<TfrmComboElement*>(QApplication::activePopupWidget())); },
                kDeadlineMs) ||
            !QTest::qWaitForWindowExposed(picker, kDeadlineMs))
            return nullptr;
        return picker;
    }

    // A click on the element's icon in the picker.
    static void choose(TfrmComboElement& picker, uint8_t element) {
        // Linear search for the element's index among the picker's entries, which fixes where its
        // icon is drawn.
        int entry = 0;
        while (entry < kPickerCount && kPickerElements[static_cast<std::size_t>(entry)] != element)
            ++entry;
        // This ASSERT returns only from choose, so each caller checks HasFatalFailure right after.
        ASSERT_LT(entry, kPickerCount);
        const PickerRect icon = pickerIconRect(entry, kIconSize, kIconSize);
        const QPoint centre((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
        // A separate press and release at the icon's centre, computed with the same pickerIconRect
        // the picker uses.
        QTest::mousePress(&picker, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, centre);
    }
    // The palette's ChkZmieniony check box is read as the cave's changed mark.
    bool changed() { return palette().ChkZmieniony()->isChecked(); }

    // Declared first among the members, so it is built before and destroyed after icons_ and
    // palette_, and it watches the palette's whole life.
    qx7k::test::ItemViewWarnings itemViewWarnings_;
    ElementIcons icons_;
    std::unique_ptr<TForm2> palette_;
};

// All four pages take a typed value on Enter, which is clamped to the setting's range: 10000 shows
// as 9999, -5 as -1 and 0 as 1, and the game holds the clamped value.
TEST_F(PaletteSettingsGridTest, AValueTypedIntoEachPageAndEnterChangesTheCave) {
    struct Case {
        int page;
        int32_t id;
        const char* typed;
        const char* shown; // after the apply
        std::function<bool(const GameState&)> holds;
    };
    // The cases share one fixture, so changed() is true from the first case on; only the first
    // case proves that Enter marks the cave.
    const Case cases[] = {
        {kCaveSetPage, 509, "42", "42", [](const GameState& game) { return game.cave.gra.maxLives == 42; }},
        {kGeneralPage, 3, "10000", "9999",
         [](const GameState& game) { return game.cave.gra.bonusLifePoints == 9999; }},
        {kRandomPage, 21, "-5", "-1", [](const GameState& game) { return game.cave.gra.seeds[1] == -1; }},
        {kLevelsPage, 25, "0", "1", [](const GameState& game) { return game.cave.gra.scanPeriods[0] == 1; }},
    };
    for (const Case& c : cases) {
        QTableWidget& table = showPage(c.page);
        const QPoint cell = cellOf(grids(), c.id);
        // cellOf ignores the page, so this guards that the setting really lives on the page shown.
        ASSERT_EQ(grids().FindSetting(c.id).page, c.page) << c.id;
        QWidget* editor = typeInto(table, cell, c.typed);
        // The table still holding focus would mean no editor opened, and Return would then go to
        // the table.
        ASSERT_NE(editor, &table) << "typing opens the cell editor, setting " << c.id;
        QTest::keyClick(editor, Qt::Key_Return);
        // Polled, because the value may reach the game through the event loop rather than at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.holds(game()); }, kDeadlineMs)) << c.id;
        EXPECT_EQ(cellText(table, cell), QString(c.shown)) << c.id;
        EXPECT_TRUE(changed()) << c.id;
    }
}

// Down, PageUp and Up in a cell editor, and focus leaving the grid, each hand the typed text to
// the game, whether or not the cursor can move.
TEST_F(PaletteSettingsGridTest, ArrowsAndPageKeysInACellEditorApplyItsTextAndLeavingTheGridToo) {
    QTableWidget& table = showPage(kLevelsPage);
    const QPoint needed = cellOf(grids(), 10); // the top data row
    const QPoint time = cellOf(grids(), 15);
    // Time's row sits directly below Diamonds needed, so Down from the one lands on the other.
    ASSERT_EQ(time.x(), needed.x() + 1);

    QTest::keyClick(typeInto(table, needed, "12"), Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game().cave.gra.diamondsRequired[0] == 12; }, kDeadlineMs));
    EXPECT_EQ(table.currentRow(), time.x()) << "Down moves on";

    // PageUp from Time applies 30 as well, whatever row it then lands on.
    QTest::keyClick(typeInto(table, time, "30"), Qt::Key_PageUp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game().cave.gra.caveTimes[0] == 30; }, kDeadlineMs));

    // Nowhere to go above the top data row: the text counts all the same.
    QTest::keyClick(typeInto(table, needed, "5"), Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game().cave.gra.diamondsRequired[0] == 5; }, kDeadlineMs));
    // Up from the top data row leaves the current row where it was and never selects the header
    // row.
    EXPECT_EQ(table.currentRow(), needed.x()) << "the header row is never selected";

    const QPoint timeTwo = cellOf(grids(), 16);
    // The typed "8" is left in the open editor, with no key to hand it over; only the focus moving
    // away applies it.
    typeInto(table, timeTwo, "8");
    palette().UDLevel()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return game().cave.gra.caveTimes[1] == 8; }, kDeadlineMs))
        << "leaving the grid applies what was typed";
    EXPECT_TRUE(changed());
}

// On a cave without level differences, only a value handed over that differs
// from the cell's marks anything changed: typing, Enter without a cell
// editor, and a cell editor handed over as it opened or with its value typed
// again mark nothing, ask nothing and leave "Exit from editor" enabled.
TEST_F(PaletteSettingsGridTest, OnlyAChangedValueHandedOverMarksTheCaveChanged) {
    // before and held record the value and its cell text, so "typed again" means exactly the text
    // the cell shows.
    QTableWidget& table = showPage(kLevelsPage);
    const QPoint needed = cellOf(grids(), 10);
    const int32_t before = game().cave.gra.diamondsRequired[0];
    const QString held = cellText(table, needed);
    // Opened by F2: the editor holds the cell's text.
    const auto openAsItIs = [&] {
        table.setCurrentCell(needed.x(), needed.y());
        QTest::keyClick(&table, Qt::Key_F2);
        return QApplication::focusWidget();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The first case leaves its editor open with "7" in it. The checks then run while it is still
    // open, which proves that typing alone marks nothing.
    const Case cases[] = {
        {"one key typed, the cell editor still open", [&] { typeInto(table, needed, "7"); }},
        {"Enter on a cell with no editor open",
         [&] {
             table.setCurrentCell(needed.x(), needed.y());
             QTest::keyClick(&table, Qt::Key_Return);
         }},
        {"Down from a cell editor opened without typing",
         [&] { QTest::keyClick(openAsItIs(), Qt::Key_Down); }},
        {"Enter on the value typed again",
         [&] { QTest::keyClick(typeInto(table, needed, held), Qt::Key_Return); }},
        {"Tab on the value typed again",
         [&] { QTest::keyClick(typeInto(table, needed, held), Qt::Key_Tab); }},
        {"another control taking the keys",
         [&] {
             openAsItIs();
             palette().UDLevel()->setFocus();
         }},
    };
    for (const Case& c : cases) {
        c.act();
        settle();
        EXPECT_FALSE(changed()) << c.what;
        // BtnZapisz enabled would mean something counted as a change, so it is read next to
        // changed().
        EXPECT_FALSE(palette().BtnZapisz()->isEnabled()) << c.what;
        EXPECT_TRUE(palette().BtnZamknij()->isEnabled()) << "Exit from editor, " << c.what;
        // Nothing is marked, so nothing must be asked either.
        EXPECT_TRUE(window_.questions.empty()) << c.what;
        EXPECT_EQ(game().cave.gra.diamondsRequired[0], before) << c.what;
        // An editor still open, as in the first case, is closed with Escape, so its text is
        // dropped before the next case.
        if (QLineEdit* editor = openCellEditor(table))
            QTest::keyClick(editor, Qt::Key_Escape);
        // Focus back on the table, so the next case's first key opens an editor again.
        table.setFocus();
    }
    // A new value handed over the same way does mark the cave. This shows that the checks above
    // could have failed.
    QTest::keyClick(typeInto(table, needed, "7"), Qt::Key_Return);
    EXPECT_TRUE(changed()) << "a new value marks the cave changed";
    EXPECT_EQ(game().cave.gra.diamondsRequired[0], 7);
}

// Handed over by the cell editor's own keys, a text that the cave set's file
// cannot hold is refused in every text cell, and the editor stays open on it
// with the keyboard so that it can be mended; Escape leaves the cell as it was.
TEST_F(PaletteSettingsGridTest, AnUnsavableTextHandedOverByTheEditorsKeysIsRefusedAndStaysInTheEditor) {
    // Each text cell is paired with a different key that closes an editor: Return, Enter, Down,
    // Up, PageUp, Tab, Backtab.
    struct Case {
        int page;
        int32_t id;
        Qt::Key key;
    };
    const Case cases[] = {
        {kCaveSetPage, 503, Qt::Key_Return}, // the set's WWW
        {kCaveSetPage, 500, Qt::Key_Down},   // the set's name
        {kGeneralPage, 405, Qt::Key_Enter},  // the cave's story
        {kGeneralPage, 401, Qt::Key_Tab},    // the date, edited in its cell only
        {kGeneralPage, 403, Qt::Key_PageUp},  {kGeneralPage, 404, Qt::Key_Up},
        {kGeneralPage, 402, Qt::Key_Backtab},
    };
    // The cave's story and the set's WWW are read once before all cases and compared once after
    // them.
    const std::string story = CaveParamsGetStory(game().lib, game().cave.currentParams);
    const std::string www = copyText(game().lib.CSD_GetWWW());
    for (const Case& c : cases) {
        QTableWidget& table = showPage(c.page);
        const QPoint cell = cellOf(grids(), c.id);
        // The setting's text before typing, which the refusal must leave in both the model and the
        // cell.
        const std::string held = grids().GetSettingText(c.id);
        // QPointer goes null if the editor is deleted, so the checks below never touch a freed
        // editor.
        const QPointer<QLineEdit> editor = typeLetters(table, cell, kUnsavable);
        ASSERT_NE(editor, nullptr) << c.id;
        ASSERT_EQ(editor->text(), kUnsavable);
        // Cleared just before the key, so the one refusal this key causes is all that is compared.
        window_.messages.clear();
        QTest::keyClick(editor, c.key);
        settle();
        EXPECT_EQ(window_.messages, std::vector<std::string>{kUnsavableRefusal}) << c.id;
        // ASSERT, since the lines below read the editor's text and focus.
        ASSERT_TRUE(editor && editor->isVisible()) << "the cell editor stays open, setting " << c.id;
        EXPECT_EQ(editor->text(), kUnsavable) << c.id;
        EXPECT_EQ(QApplication::focusWidget(), editor.data()) << "it keeps the keyboard, setting " << c.id;
        // The current cell stays put even for Down, Tab and Backtab, which would otherwise move
        // it.
        EXPECT_EQ(table.currentRow(), cell.x()) << c.id;
        EXPECT_EQ(table.currentColumn(), cell.y()) << c.id;
        EXPECT_EQ(grids().GetSettingText(c.id), held) << c.id;
        EXPECT_EQ(cellText(table, cell), QString::fromStdString(held)) << c.id;

        // Escape after the refusal closes the editor and drops its text.
        QTest::keyClick(editor, Qt::Key_Escape);
        settle();
        EXPECT_EQ(openCellEditor(table), nullptr) << "Escape closes the editor, setting " << c.id;
        EXPECT_EQ(cellText(table, cell), QString::fromStdString(held)) << c.id;
        EXPECT_EQ(grids().GetSettingText(c.id), held) << c.id;
        // Still one message after Escape: closing the editor does not repeat the refusal.
        EXPECT_EQ(window_.messages.size(), 1U) << "said once, setting " << c.id;
    }
    EXPECT_EQ(CaveParamsGetStory(game().lib, game().cave.currentParams), story);
    EXPECT_EQ(copyText(game().lib.CSD_GetWWW()), www);
}

// A number cell raises no refusal: a character its file cannot hold makes
// the text no number, and the setting falls back as its row says.
TEST_F(PaletteSettingsGridTest, AnUnsavableCharacterInANumberCellIsNoNumber) {
    // Each case pairs a number setting with a closing key. The expected value is the fall-back
    // that setting's row gives when its text is no number.
    struct Case {
        int page;
        int32_t id;
        Qt::Key key;
        const char* shown; // after the fall-back
        std::function<int64_t(const GameState&)> value;
        int64_t expected;
    };
    const Case cases[] = {
        {kCaveSetPage, 508, Qt::Key_Return, "3",
         [](const GameState& state) { return state.cave.gra.livesAtStart; }, 3},
        {kGeneralPage, 3, Qt::Key_Down, "500",
         [](const GameState& state) { return state.cave.gra.bonusLifePoints; }, 500},
        {kLevelsPage, 15, Qt::Key_Tab, "0",
         [](const GameState& state) { return state.cave.gra.caveTimes[0]; }, 0},
        {kRandomPage, kFirstSeedId, Qt::Key_Backtab, "0",
         [](const GameState& state) { return state.cave.gra.seeds[0]; }, 0},
    };
    for (const Case& c : cases) {
        QTableWidget& table = showPage(c.page);
        const QPoint cell = cellOf(grids(), c.id);
        const QPointer<QLineEdit> editor = typeLetters(table, cell, kUnsavable);
        ASSERT_NE(editor, nullptr) << c.id;
        QTest::keyClick(editor, c.key);
        settle();
        // No refusal is said for a number cell; the text is only read as no number.
        EXPECT_EQ(window_.messages, std::vector<std::string>()) << c.id;
        // The editor closes as for any handed-over value; it does not stay open as a text cell's
        // editor does.
        EXPECT_FALSE(editor && editor->isVisible()) << "the editor closed, setting " << c.id;
        EXPECT_EQ(c.value(game()), c.expected) << c.id;
        EXPECT_EQ(cellText(table, cell), QString(c.shown)) << c.id;
        // Escape on any editor still open, so the next case opens its own.
        if (QLineEdit* open = openCellEditor(table))
            QTest::keyClick(open, Qt::Key_Escape);
    }
}

// Taken out of its cell otherwise (another cell clicked, another control or
// the game window taking the keys), the text is refused the same way and the
// cell keeps what it held.
TEST_F(PaletteSettingsGridTest, AnUnsavableTextTakenOutOfItsCellOtherwiseIsRefusedAndTheCellKeepsItsValue) {
    // Only the story cell (405) is typed into. The three cases differ only in how its editor loses
    // the text.
    QTableWidget& table = showPage(kGeneralPage);
    const QPoint story = cellOf(grids(), 405);
    struct Case {
        const char* what;
        std::function<void()> takeOut;
    };
    const Case cases[] = {
        {"another cell clicked",
         [&] {
             // Clicking Author's cell (403) is the "another cell" taking the selection.
             QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, cellOf(grids(), 403)));
         }},
        {"another control takes the keys", [&] { palette().UDLevel()->setFocus(); }},
        {"the game window takes the keys", [&] { session().applyEditedGrid(); }},
    };
    for (const Case& c : cases) {
        // Read in each case, so it reflects whatever an earlier case left in the cell.
        const std::string held = grids().GetSettingText(405);
        // The refusal only comes from the take-out, so messages are cleared after typing and
        // before it.
        ASSERT_NE(typeLetters(table, story, kUnsavable), nullptr) << c.what;
        window_.messages.clear();
        c.takeOut();
        settle();
        EXPECT_EQ(window_.messages, std::vector<std::string>{kUnsavableRefusal}) << c.what;
        // Unlike the editor's own keys, these take-outs close the editor even though the text is
        // refused.
        EXPECT_EQ(openCellEditor(table), nullptr) << c.what;
        EXPECT_EQ(grids().GetSettingText(405), held) << c.what;
        EXPECT_EQ(cellText(table, story), QString::fromStdString(held)) << c.what;
        // The cave's stored story matches the held text too, so the refused text went nowhere.
        EXPECT_EQ(CaveParamsGetStory(game().lib, game().cave.currentParams), held) << c.what;
        // Focus back on the table, so the next case's typing opens an editor.
        table.setFocus();
    }
}

// The palette losing the keys to another window is no leaving of the cell:
// the text waits in its editor, unsaid, until it is handed over.
TEST_F(PaletteSettingsGridTest, AnUnsavableTextWaitsInItsEditorWhileAnotherWindowHasTheKeys) {
    // The refusal is said only when the text is handed over, never while the palette merely loses
    // activation.
    QTableWidget& table = showPage(kGeneralPage);
    const QPoint story = cellOf(grids(), 405);
    const QPointer<QLineEdit> editor = typeLetters(table, story, kUnsavable);
    ASSERT_NE(editor, nullptr);
    window_.messages.clear();
    // A plain top-level widget, taken as the other application window. It lives until the end of
    // the test.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, kDeadlineMs));
    // settle() lets any queued focus or deactivation handling run before the check that nothing
    // was said.
    settle();
    EXPECT_TRUE(window_.messages.empty());
    ASSERT_TRUE(editor && editor->isVisible()) << "the cell editor stays open";
    EXPECT_EQ(editor->text(), kUnsavable);

    palette().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&palette(), kDeadlineMs));
    // The editor must have the keyboard back before Return, which is why the wait is on the focus
    // widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor.data(); }, kDeadlineMs));
    // Only now is the text handed over, and only now is the refusal said; the editor stays open on
    // it.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(window_.messages, std::vector<std::string>{kUnsavableRefusal});
    EXPECT_TRUE(editor && editor->isVisible());
}

// Letters beyond ASCII that have a byte are taken as ever.
TEST_F(PaletteSettingsGridTest, AMendedTextWithLettersBeyondAsciiIsApplied) {
    // Each case reads the stored value straight from the game, so the bytes written there are
    // compared, not only the cell.
    struct Case {
        int page;
        int32_t id;
        std::function<std::string(GameState&)> stored;
    };
    const Case cases[] = {
        {kGeneralPage, 405,
         [](GameState& game) { return CaveParamsGetStory(game.lib, game.cave.currentParams); }},
        {kCaveSetPage, 503, [](GameState& game) { return copyText(game.lib.CSD_GetWWW()); }},
    };
    // In Windows-1250.
    const std::string mended{'c', '\xF3', 'd'};
    for (const Case& c : cases) {
        QTableWidget& table = showPage(c.page);
        const QPoint cell = cellOf(grids(), c.id);
        // The text is first refused, as in the tests above, so the mending happens in the editor
        // the refusal left open.
        const QPointer<QLineEdit> editor = typeLetters(table, cell, kUnsavable);
        ASSERT_NE(editor, nullptr) << c.id;
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(editor && editor->isVisible()) << c.id;
        // The omega mended into an o with an acute accent.
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Backspace);
        // Typed through test::typeText, since the accented letter is not an ASCII key.
        test::typeText(editor, QStringLiteral(u"\u00F3"));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(c.stored(game()), mended) << c.id;
        EXPECT_EQ(grids().GetSettingText(c.id), mended) << c.id;
        EXPECT_EQ(openCellEditor(table), nullptr) << c.id;
        // The one message is from the first Return; the mended text is taken without another.
        EXPECT_EQ(window_.messages, std::vector<std::string>{kUnsavableRefusal}) << "said once, " << c.id;
        // Cleared for the next case's own single refusal.
        window_.messages.clear();
    }
}

// A first cave with a boulder on level 2 only: marking it changed asks first.
class PaletteSettingsFlattenTest : public PaletteSettingsGridTest {
protected:
    std::string setText() override {
        // Two levels, with a [Level=2] block holding a boulder only on level 2 of K1.
        return "[BDCFF]\n[game]\nName=Setty\nLevels=2\n[cave]\nName=K1\nSize=10 6 0 0 9 5\n[objects]\n"
               "FillRect=0 0 9 5 STEELWALL DIRT\nPoint=2 1 INBOX\nPoint=7 1 OUTBOX\n[Level=2]\n"
               "Point=4 3 BOULDER\n[/Level]\n[/objects]\n[/cave]\n[/game]\n[/BDCFF]\n";
    }
};

// Asked when the value is handed over, not while it is typed. No closes the
// cell editor on the cell as it was and goes nowhere; Yes takes the value and
// the key's move.
TEST_F(PaletteSettingsFlattenTest, AValueHandedOverAsksOnceAndNoLeavesTheCellAndTheCave) {
    // window_.answers queues the answers to the coming questions, and window_.questions records
    // every question asked, across both attempts below.
    QTableWidget& table = showPage(kLevelsPage);
    const QPoint needed = cellOf(grids(), 10);
    const std::string before = grids().GetSettingText(10);
    // No answer is queued yet, which is safe because typing asks nothing.
    QWidget* editor = typeInto(table, needed, "17");
    EXPECT_TRUE(window_.questions.empty()) << "typing asks nothing";
    // Queued before Tab, since the question comes when Tab hands the value over.
    window_.answers = {false};
    QTest::keyClick(editor, Qt::Key_Tab);
    settle();
    ASSERT_EQ(window_.questions.size(), 1u);
    EXPECT_FALSE(changed());
    // Answered No, the editor is still closed, on the old text.
    EXPECT_EQ(openCellEditor(table), nullptr) << "the cell editor closed";
    EXPECT_EQ(table.currentColumn(), needed.y()) << "no move";
    EXPECT_EQ(cellText(table, needed), QString::fromStdString(before));
    EXPECT_EQ(grids().GetSettingText(10), before);

    window_.answers = {true};
    // The second attempt types the same value again, now with Yes queued.
    QTest::keyClick(typeInto(table, needed, "17"), Qt::Key_Tab);
    settle();
    // The questions accumulate, so two means exactly one more was asked.
    EXPECT_EQ(window_.questions.size(), 2u);
    EXPECT_TRUE(changed());
    EXPECT_EQ(game().cave.gra.diamondsRequired[0], 17);
    // The level columns sit side by side, so Tab lands on level 2's column.
    EXPECT_EQ(table.currentColumn(), needed.y() + 1) << "Tab moves on to the next level";
}

// The cell editor that a refused change closes is taken out by the focus
// leaving it: it is closed once, on the cell as it was.
TEST_F(PaletteSettingsFlattenTest, ACellEditorTakenOutAndRefusedIsClosedOnce) {
    // The "once" is enforced by TearDown's item-view warnings check.
    QTableWidget& table = showPage(kLevelsPage);
    const QPoint needed = cellOf(grids(), 10);
    const std::string before = grids().GetSettingText(10);
    window_.answers = {false};
    QWidget* editor = typeInto(table, needed, "7");
    ASSERT_NE(editor, &table);
    // The focus moving away from the editor is what hands over the "7", which the queued No then
    // refuses.
    palette().UDLevel()->setFocus();
    settle();
    EXPECT_EQ(window_.questions.size(), 1u);
    EXPECT_EQ(openCellEditor(table), nullptr);
    EXPECT_EQ(grids().GetSettingText(10), before);
    EXPECT_FALSE(changed());
}

// Destroying the palette while an editor is open must neither apply its text nor call the game
// window.
TEST_F(PaletteSettingsGridTest, APaletteClosedWhileACellIsTypedIntoAnswersNothingAnyMore) {
    QTableWidget& table = showPage(kLevelsPage);
    const int32_t before = game().cave.gra.diamondsRequired[0];
    typeInto(table, cellOf(grids(), 10), "7");
    // Cleared after typing, so only calls made while the palette is torn down are recorded.
    window_.calls.clear();
    palette_.reset();
    EXPECT_EQ(window_.calls, std::vector<std::string>()) << "the torn-down cell editor's text goes nowhere";
    EXPECT_EQ(game().cave.gra.diamondsRequired[0], before);
}

// Like the test above, but for a text that would be refused: tearing the palette down shows no
// message.
TEST_F(PaletteSettingsGridTest, APaletteClosedOverAnUnsavableTextSaysNothing) {
    QTableWidget& table = showPage(kGeneralPage);
    ASSERT_NE(typeLetters(table, cellOf(grids(), 405), kUnsavable), nullptr);
    palette_.reset();
    EXPECT_EQ(window_.messages, std::vector<std::string>())
        << "the torn-down cell editor's refusal goes nowhere";
}

// Clicks on cells that refuse the selection still end the edit, and the typed "4321" is applied.
TEST_F(PaletteSettingsGridTest, AClickOnAPlaceholderAShareOrACheckBoxLeavesTheCellEditor) {
    struct Case {
        int page;
        int32_t typedId;
        QPoint clicked; // table row, column
        const char* what;
    };
    // Seed rows carry a placeholder in table column 2, which the first case clicks.
    const int seedRow = grids().firstSeedRow();
    const Case cases[] = {
        {kRandomPage, kFirstSeedId, {seedRow, 2}, "a placeholder"},
        {kRandomPage, kFirstSeedId + 1, {grids().firstRandomRow(), kShareColumn}, "a share"},
        {kGeneralPage, 3, cellOf(grids(), 2), "a check box"},
    };
    // The typed cells are the first two seeds and Bonus life points (3); the clicked cells are a
    // placeholder, a share and the check box of setting 2.
    for (const Case& c : cases) {
        QTableWidget& table = showPage(c.page);
        const QPoint typed = cellOf(grids(), c.typedId);
        QWidget* editor = typeInto(table, typed, "4321");
        ASSERT_NE(editor, &table) << c.what;
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, c.clicked));
        EXPECT_TRUE(QTest::qWaitFor([&] { return grids().GetSettingText(c.typedId) == "4321"; }, kDeadlineMs))
            << c.what;
        EXPECT_TRUE(QTest::qWaitFor([&] { return openCellEditor(table) == nullptr; }, kDeadlineMs))
            << "the cell editor closed on " << c.what;
    }
}

// Pixel colour checks: the area below the last row and a placeholder cell must show the Button
// colour, with no frame around the grid.
TEST_F(PaletteSettingsGridTest, TheGridsAreFlatOnTheFaceColourAndPlaceholdersShowOnlyIt) {
    QTableWidget& table = showPage(kCaveSetPage);
    EXPECT_EQ(table.frameShape(), QFrame::NoFrame);
    const QColor face = table.palette().color(QPalette::Button);
    // If Button and Base were equal, the pixel checks below could not tell the face from a cell's
    // background.
    ASSERT_NE(face, table.palette().color(QPalette::Base));
    // Four pixels below the last row's bottom edge, for example 304 for a last row at 280 of
    // height 20.
    const int below =
        table.rowViewportPosition(table.rowCount() - 1) + table.rowHeight(table.rowCount() - 1) + 4;
    // The viewport must reach past that point, or the grab has no pixel there to test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.viewport()->height() > below; }, kDeadlineMs));
    const QImage image = table.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(table.columnWidth(0) + 10, below), face) << "below the rows";
    const QPoint placeholder{grids().firstSeedRow(), 2};
    QTableWidget& random = showPage(kRandomPage);
    // unusedCell takes the column first, then the row, the reverse of this file's QPoint order.
    ASSERT_TRUE(grids().grid(kRandomPage).unusedCell(placeholder.y(), placeholder.x()));
    const QRect cell = random.visualItemRect(random.item(placeholder.x(), placeholder.y()));
    // Waits until the whole placeholder cell lies inside the viewport, so its centre is part of
    // the grab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return random.viewport()->rect().contains(cell); }, kDeadlineMs));
    EXPECT_EQ(random.viewport()->grab().toImage().pixelColor(cell.center()), face) << "a placeholder";
}

// Clicks and keys never move the selection onto placeholders, labels, shares or element cells; it
// stays on the seed's cell.
TEST_F(PaletteSettingsGridTest, PlaceholdersLabelsAndElementCellsNeverBecomeTheSelection) {
    QTableWidget& table = showPage(kRandomPage);
    const int seedRow = grids().firstSeedRow();
    // The initial fill row also has a placeholder in column 2, the fourth refused cell below.
    const int fillRow = grids().SettingRow(kInitialFillId);
    ASSERT_TRUE(grids().grid(kRandomPage).unusedCell(2, seedRow));
    ASSERT_TRUE(grids().grid(kRandomPage).unusedCell(2, fillRow));
    // Start from the first seed's cell in column 1, which can be selected.
    table.setCurrentCell(seedRow, 1);
    ASSERT_EQ(table.currentColumn(), 1);
    ASSERT_TRUE(table.item(seedRow, 1)->isSelected());

    // Seed-row placeholders in columns 2 and 3, the seed's label in column 0, and the fill row's
    // placeholder.
    const QPoint refused[] = {{seedRow, 2}, {seedRow, 3}, {seedRow, 0}, {fillRow, 2}};
    for (const QPoint cell : refused) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, cell));
        EXPECT_EQ(table.currentRow(), seedRow) << cell.x() << "," << cell.y();
        EXPECT_EQ(table.currentColumn(), 1) << cell.x() << "," << cell.y();
        EXPECT_TRUE(table.item(seedRow, 1)->isSelected()) << "the selection stays";
    }
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.currentColumn(), 1) << "nor by the keys";
    // Polled, since the selection may be put back through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.item(seedRow, 1)->isSelected(); }, kDeadlineMs));

    // The entry's probability cell (column 2) can be current. Moving from it to the element cell
    // in column 1 is refused, so column 2 stays current.
    table.setCurrentCell(grids().firstRandomRow(), 2);
    table.setCurrentCell(grids().firstRandomRow(), 1);
    EXPECT_EQ(table.currentColumn(), 2) << "an entry's element is the picker's";

    // A share is worked out from the probabilities, never typed.
    table.setCurrentCell(grids().firstRandomRow(), kShareColumn);
    ASSERT_EQ(table.currentColumn(), kShareColumn);
    // A digit on a share cell opens no editor, and focus stays on the table.
    QTest::keyClick(&table, Qt::Key_5);
    EXPECT_EQ(QApplication::focusWidget(), &table) << "no cell editor on a share";
    EXPECT_FALSE(changed());
}

// The button zone at a seed cell's right end draws a new seed from the game's own generator.
TEST_F(PaletteSettingsGridTest, TheSeedButtonDrawsASeedFromTheGamesGenerator) {
    QTableWidget& table = showPage(kRandomPage);
    const QPoint seed = cellOf(grids(), kFirstSeedId);
    // The cave is already marked changed, so this test reads the seed and the generator, not
    // changed().
    session().markCaveChanged();
    const int32_t before = game().cave.gra.seeds[0];

    // kCellButtonZone + 3 from the right end lands just outside the button zone, where the click
    // only selects.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, seed, kCellButtonZone + 3));
    EXPECT_EQ(game().cave.gra.seeds[0], before) << "left of the button the click selects";

    // A copy of the generator predicts the seed. Drawing from the copy with the same bound of
    // 99999 gives the value the button should write.
    GameRandom copy = game().random;
    const int32_t drawn = copy.next(99999);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, seed, 3));
    EXPECT_EQ(game().cave.gra.seeds[0], drawn);
    EXPECT_EQ(cellText(table, seed), QString::number(drawn));
    // Matching states after one draw on the copy mean the button drew exactly one number.
    EXPECT_EQ(game().random.state(), copy.state()) << "one number drawn";
}

// While a test plays, the shaded grid opens no element picker and draws no seed.
TEST_F(PaletteSettingsGridTest, WhileATestPlaysAClickOnAGridOpensNoPickerAndDrawsNoSeed) {
    QTableWidget& table = showPage(kRandomPage);
    // The third random entry's element cell, the same cell the picker tests open.
    const QPoint element{grids().firstRandomRow() + 2, 1};
    const QPoint seed = cellOf(grids(), kFirstSeedId);
    const QString seedText = cellText(table, seed);
    // The test is started the way its button would start it, and machine.testPlay confirms it is
    // running.
    session().BtnTestujClick();
    ASSERT_TRUE(game().machine.testPlay);
    ASSERT_FALSE(table.isEnabled()) << "the palette is shaded";
    const int32_t seedBefore = game().cave.gra.seeds[0];

    // The picker would open on the release, at once.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, element));
    // The picker would open on release, which the click includes, so no popup now means none will
    // open.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no element picker";
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, seed, 3));
    EXPECT_EQ(game().cave.gra.seeds[0], seedBefore) << "no seed drawn into the playing cave";
    EXPECT_EQ(cellText(table, seed), seedText);
}

// The picker opens at the click, on the cell's element, and choosing an element both writes it and
// joins an unused entry to the fill with probability 1.
TEST_F(PaletteSettingsGridTest, TheElementPickerOpensOnTheReleaseAndWritesItsChoice) {
    QTableWidget& table = showPage(kRandomPage);
    // The third entry: unused, its probability 0.
    const QPoint element{grids().firstRandomRow() + 2, 1};
    // The entry's probability cell reads 0, so it is not yet part of the fill.
    ASSERT_EQ(cellText(table, {element.x(), 2}), QString("0"));
    QPoint point;
    TfrmComboElement* picker = clickForPicker(table, element, point);
    ASSERT_NE(picker, nullptr);
    // The picker's top-left corner is placed at the global position of the click.
    EXPECT_EQ(picker->geometry().topLeft(), table.viewport()->mapToGlobal(point)) << "at the click";
    EXPECT_EQ(picker->picker().current(), kLibSpace) << "the cell's element is the current one";
    // The element cell keeps its text, so the click that opened the picker chose nothing.
    EXPECT_EQ(cellText(table, element), QString("1")) << "the opening click chooses nothing";
    EXPECT_FALSE(changed());
    // Saves a screenshot of the open picker; the test only checks that saving succeeded.
    EXPECT_TRUE(test::saveScreenshot(*picker, "settings_element_picker"));

    // Choosing closes the picker and applies the choice; ASSERT_FALSE catches a failure inside
    // choose.
    choose(*picker, kLibAmoeba);
    ASSERT_FALSE(HasFatalFailure());

    using Fill = std::vector<std::pair<uint8_t, int32_t>>;
    // Polled until the fill has three entries, since the choice may be applied through the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return randomFillOf(game()).size() == 3; }, kDeadlineMs));
    // The existing entries keep their order and probabilities, and the new one is appended after
    // them.
    EXPECT_EQ(randomFillOf(game()), (Fill{{kLibBoulder, 40}, {kLibDiamond, 10}, {kLibAmoeba, 1}}))
        << "the chosen element with probability 1 joins the fill";
    EXPECT_EQ(cellText(table, element), QString::number(kLibAmoeba));
    EXPECT_EQ(cellText(table, {element.x(), 2}), QString("1"));
    EXPECT_EQ(table.currentRow(), element.x());
    // After a choice, the selection moves to the entry's probability cell in column 2.
    EXPECT_EQ(table.currentColumn(), 2) << "the selection moves to the probability";
    EXPECT_TRUE(changed());
}

// The element a cell holds, chosen again, is no change: nothing is marked and
// "Exit from editor" stays enabled. An entry out of the fill still joins it.
TEST_F(PaletteSettingsGridTest, TheElementACellHoldsChosenAgainMarksNothing) {
    QTableWidget& table = showPage(kRandomPage);
    const QPoint fill{grids().SettingRow(kInitialFillId), 1};
    const QPoint first{grids().firstRandomRow(), 1};
    const QPoint unused{grids().firstRandomRow() + 2, 1};
    // Opens the picker on the cell and chooses the element it already shows as current, then waits
    // for the popup to close and for queued work to finish.
    const auto chooseAgain = [&](QPoint cell) {
        QPoint point;
        TfrmComboElement* picker = clickForPicker(table, cell, point);
        ASSERT_NE(picker, nullptr);
        // The current element is read from the picker itself, so the same element is chosen again.
        choose(*picker, picker->picker().current());
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, kDeadlineMs));
        settle();
    };
    // The initial fill and the first entry, which is already part of the fill.
    for (const QPoint cell : {fill, first}) {
        const QString held = cellText(table, cell);
        chooseAgain(cell);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(cellText(table, cell), held);
        EXPECT_FALSE(changed()) << "row " << cell.x();
        EXPECT_TRUE(palette().BtnZamknij()->isEnabled()) << "Exit from editor, row " << cell.x();
    }
    // Choosing again left the fill at its two entries.
    EXPECT_EQ(randomFillOf(game()).size(), 2U);
    ASSERT_EQ(cellText(table, {unused.x(), 2}), QString("0"));
    // The unused entry's element is chosen again too, yet its probability goes from 0 to 1.
    chooseAgain(unused);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(cellText(table, {unused.x(), 2}), QString("1")) << "the entry joins the fill";
    // That join is a real change, so the cave is marked.
    EXPECT_TRUE(changed());
}

TEST_F(PaletteSettingsGridTest, TheInitialFillTakesThePickersChoice) {
    QTableWidget& table = showPage(kRandomPage);
    const QPoint fill{grids().SettingRow(kInitialFillId), 1};
    // The initial fill cell shows the element code as a number; here it is DIRT's, from the set.
    ASSERT_EQ(cellText(table, fill), QString::number(kLibDirt));
    QPoint point;
    TfrmComboElement* picker = clickForPicker(table, fill, point);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->picker().current(), kLibDirt);
    choose(*picker, kLibBoulder);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return game().cave.gra.initialFill == kLibBoulder; }, kDeadlineMs));
    EXPECT_EQ(cellText(table, fill), QString::number(kLibBoulder));
    // The initial fill changes on its own; the random entries stay as they were.
    EXPECT_EQ(randomFillOf(game()).size(), 2U) << "the entries stay as they were";
    EXPECT_TRUE(changed());
}

// The Name cell's button opens a modal text editor. While it is open, the palette's modal notice
// reports one modal level, and closing it writes the memo's text into the cell.
TEST_F(PaletteSettingsGridTest, TheTextEditorWritesItsCellInsideTheModalNotices) {
    QTableWidget& table = showPage(kGeneralPage);
    const QPoint name = cellOf(grids(), 400);
    test::ModalRecord modal;
    // modal records each report through the palette's notice: how deep the modal loop is, and how
    // often one opened and closed.
    palette().setModalNotice(modal.notice());

    // This click is outside the button zone, so it only makes the Name row current.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, name, kCellButtonZone + 3));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "left of the button the click selects";
    EXPECT_EQ(table.currentRow(), name.x());

    const QString typed = "Cave one\nSecond line";
    // Registered before the click that opens the dialog, since the modal loop blocks the test
    // until the dialog closes.
    test::duringModal<TfrmComboText>([&](TfrmComboText& dialog) {
        EXPECT_EQ(modal.depth, 1) << "the game is told of the modal loop";
        auto* memo = test::child<QPlainTextEdit>(dialog, "memTekst");
        // The memo opens with the cave's name from the set.
        EXPECT_EQ(memo->toPlainText(), QString("K1"));
        EXPECT_TRUE(test::saveScreenshot(dialog, "settings_text_editor"));
        memo->setPlainText(typed);
        // OK closes the dialog, which lets the click below return.
        QTest::mouseClick(test::child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    // Three pixels from the right end is inside the button zone; the click opens the dialog.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, pointIn(table, name, 3));
    EXPECT_EQ(modal.opened, 1);
    EXPECT_EQ(modal.closed, 1);
    // The stored name is what cellTextOfMemo makes of the two-line memo text, not the memo text as
    // typed.
    const std::string written = cellTextOfMemo(typed.toStdString());
    EXPECT_EQ(CaveParamsGetName(game().lib, game().cave.currentParams), written);
    EXPECT_EQ(cellText(table, name), QString::fromStdString(written));
    EXPECT_TRUE(changed());
}

// Hovering over a row's label column shows its hint at once: the label, an optional description
// and its range, one per line.
TEST_F(PaletteSettingsGridTest, ARowsHintIsItsLabelLineByLine) {
    struct Case {
        int page;
        int32_t id;
        const char* hint;
    };
    // Name (400) has only its label, and Amoeba growth speed (6) has no description line.
    const Case cases[] = {
        {kCaveSetPage, 508, "Lives\nStarting number of lives\n1..99 int"},
        {kGeneralPage, 6, "Amoeba growth speed\n0..1 float"},
        {kGeneralPage, 400, "Name"},
        {kRandomPage, kFirstSeedId, "Randseed 1\nRandseed for level 1\n0..99999 int"},
        {kRandomPage, kFirstRandomEntryId + 2, "Random element 3\nRandom element 3\n0..255 int"},
        {kLevelsPage, 10, "Diamonds needed\nHow much diamonds is needed to finish the cave\n0..999 int"},
    };
    for (const Case& c : cases) {
        QTableWidget& table = showPage(c.page);
        const SettingPlace place = grids().FindSetting(c.id);
        // The hint is read over column 0 of the setting's row, where its label is.
        test::moveMouse(table.viewport(), pointIn(table, {place.row, 0}));
        EXPECT_EQ(table.toolTip(), QString(c.hint)) << c.id;
        // QToolTip::text() is what is shown, so this checks the hint appears without the usual
        // delay.
        EXPECT_EQ(QToolTip::text(), QString(c.hint)) << c.id << ": shown at once";
        // Row 0 is the header row and carries no hint.
        test::moveMouse(table.viewport(), pointIn(table, {0, 0}));
        EXPECT_EQ(table.toolTip(), QString()) << "no hint over the header row";
    }
}

// The Options group box sits on the General page. Its buttons fetch cave info from the set's info
// and copy it to the other caves; the fetch asks first.
TEST_F(PaletteSettingsGridTest, TheOptionsPanelCopiesCaveInfoBothWays) {
    showPage(kGeneralPage);
    QWidget* panel = palette().pnlAutomat1();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(palette().PgUs()->widget(kGeneralPage)->isAncestorOf(panel)) << "on the General page";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(qobject_cast<QGroupBox*>(panel)->title(), QString("Options"));
    QPushButton* copy = palette().btnAutoSkopiujCaveInfo();
    QPushButton* fetch = palette().btnAutoPobierzCaveInfoZSetu();
    EXPECT_EQ(copy->text(), QString("Copy cave info to other caves"));
    EXPECT_EQ(copy->toolTip(), QString(kCopyCaveInfoHint));
    EXPECT_EQ(fetch->text(), QString("Get cave info from caveset info"));
    EXPECT_EQ(fetch->toolTip(), QString(kGetCaveInfoHint));

    // One No is queued for the fetch's question.
    window_.answers = {false};
    QTest::mouseClick(fetch, Qt::LeftButton);
    // Questions are recorded with the "Question: " prefix before their text.
    EXPECT_EQ(window_.questions.back(), std::string("Question: ") + kAreYouSure);
    EXPECT_FALSE(changed()) << "No changes nothing";
    // No answer is left in the queue for this second click; the checks below show it went ahead.
    QTest::mouseClick(fetch, Qt::LeftButton);
    EXPECT_EQ(CaveParamsGetAuthor(game().lib, game().cave.currentParams), "Set Author");
    // The fetched author also shows in the Author cell (402), not only in the cave.
    EXPECT_EQ(cellText(*palette().settingsTable(kGeneralPage), cellOf(grids(), 402)), QString("Set Author"));
    EXPECT_TRUE(changed());

    QTest::mouseClick(copy, Qt::LeftButton);
    // Index 1 is the second cave, K2, which receives the first cave's name and the fetched author.
    CaveParamsBlock* second = game().lib.CSD_AtCaveParams(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CaveParamsGetName(game().lib, second), "K1");
    EXPECT_EQ(CaveParamsGetAuthor(game().lib, second), "Set Author");
}

// On both pages, the first and last columns take the widths settingsColumnWidths gives for the
// viewport's width, and again after the palette grows by 90 pixels.
TEST_F(PaletteSettingsGridTest, TheColumnsFollowTheGridsWidth) {
    for (const int page : {kGeneralPage, kLevelsPage}) {
        QTableWidget& table = showPage(page);
        auto fitted = [&] {
            // fitted recomputes the expected widths from the current viewport width each time it
            // is polled, so after the resize it expects the new widths.
            const ColumnWidths widths = settingsColumnWidths(table.viewport()->width(), table.columnCount(),
                                                             settingsLabelWidth(table));
            return table.columnWidth(0) == widths.first &&
                   table.columnWidth(table.columnCount() - 1) == widths.others;
        };
        // The page's change lays the columns out once.
        ASSERT_TRUE(QTest::qWaitFor(fitted, kDeadlineMs)) << "page " << page;
        // The width is set directly, and the check waits until the palette has really taken it.
        const int wider = palette().width() + 90;
        palette().resize(wider, palette().height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return palette().width() == wider && fitted(); }, kDeadlineMs))
            << "page " << page;
    }
}

// Docked, the palette keeps to the work area's right edge and the game window fills the rest; a
// new work area lays both out again. Undocked, neither follows.
TEST_F(PaletteSettingsGridTest, DockedTheLayoutFollowsThePalettesSizeAndTheWorkArea) {
    TForm2& form = palette();
    const QRect area = form.screen()->availableGeometry();
    // The rectangle left for the game window: the work area minus the docked palette's width, from
    // its left edge. For example, a work area 1920 wide with a palette 300 wide leaves 1620.
    auto rest = [&] {
        const Rect docked = form.paletteFrame();
        return Rect{area.left(), area.top(), area.width() - docked.width, area.height()};
    };
    // The same button docks here and undocks at the second click below.
    form.BtnDopasujPrawa()->click();
    ASSERT_TRUE(form.docked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().right() == area.right(); }, kDeadlineMs));
    // window_.game records the rectangle last given to the game window.
    EXPECT_EQ(window_.game, rest());

    const int wider = form.width() + 40;
    form.resize(wider, form.height());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form.width() == wider && form.frameGeometry().right() == area.right(); }, kDeadlineMs))
        << "the palette keeps to its edge";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_.game == rest(); }, kDeadlineMs))
        << "the game window gives way";

    const Rect moved{10, 20, 300, 200};
    // The game window is moved by hand, so the next check can see whether the layout runs again.
    window_.game = moved;
    // The signal is emitted by hand, with the same area, in place of a real change of the work
    // area.
    emit form.screen()->availableGeometryChanged(area);
    EXPECT_EQ(window_.game, rest()) << "a new work area lays both out again";

    form.BtnDopasujPrawa()->click();
    ASSERT_FALSE(form.docked());
    // Set again after undocking, so "nothing follows" is checked against a known rectangle.
    window_.game = moved;
    const int narrower = form.width() - 40;
    form.resize(narrower, form.height());
    // Neither the resize nor a new work area touches the game window once undocked.
    emit form.screen()->availableGeometryChanged(area);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == narrower; }, kDeadlineMs));
    EXPECT_EQ(window_.game, moved) << "undocked, nothing follows";
}

} // namespace
} // namespace qx7k::editor
