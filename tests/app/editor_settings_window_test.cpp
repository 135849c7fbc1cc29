// The palette's settings side on the real game window: docked, the game
// window fills the rest of the work area (its own size snap keeps out of the
// way), and a dialog opened from a settings grid holds the game's ticks.
// The game's sound names a member "slots": it comes before Qt's keywords.
#include "editor_e2e_support.h"

#include "editor/core/cell_text_edit.h"
#include "editor/core/editor_session.h"
#include "editor/ui/cell_text_dialog.h"
#include "editor/ui/palette_window.h"
#include "game/core/tick_scheduler.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/item_view_warnings.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"

#include <QAbstractNativeEventFilter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <ostream>
#include <string>
#include <vector>

namespace qx7k {
namespace {

using test::EveryBoxAnswerer;
using test::MainWindowTest;

class EditorSettingsWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        EXPECT_EQ(itemViewWarnings_.warnings(), std::vector<std::string>())
            << "each cell editor is handed over and closed once, while its grid holds it";
        MainWindowTest::TearDown();
    }

    // From the title by its editor key.
    static void openEditor(TForm1& window) {
        startUp(window);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        GameState& g = window.game();
        ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= 10; }));
        tap(window, Qt::Key_E);
        ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Editor; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.palette(), test::kDeadlineMs));
    }

    // The General settings page of the editor's cave, marked changed without
    // turning its objects into a map (and without the question before it);
    // null when the editor did not open.
    static QTableWidget* showGeneralPageOfAChangedCave(TForm1& window) {
        openEditor(window);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        GameState& g = window.game();
        g.editor.ready = false;
        window.editor().ChkZmienionyClick(true);
        g.editor.ready = true;
        editor::TForm2& palette = window.palette();
        palette.Pg()->setCurrentIndex(editor::kPageSettings);
        palette.PgUs()->setCurrentIndex(editor::kGeneralPage);
        return palette.settingsTable(editor::kGeneralPage);
    }

    // The rest of the work area beside the palette.
    static QRect restBeside(const QWidget& palette, const QRect& area) {
        const QRect docked = palette.frameGeometry();
        return {docked.right() + 1, area.top(), area.width() - docked.width(), area.height()};
    }

    test::ItemViewWarnings itemViewWarnings_;
};

TEST_F(EditorSettingsWindowTest, DockedTheGameWindowFillsTheRestWithoutItsSnap) {
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    editor::TForm2& palette = window.palette();
    const QRect area = palette.screen()->availableGeometry();

    palette.BtnDopasuj()->click();
    ASSERT_TRUE(waitFor([&] { return palette.frameGeometry().left() == area.left(); }));
    QRect rest = restBeside(palette, area);
    const ClientSize snapped = snapClientSize(rest.width(), rest.height());
    ASSERT_NE(QSize(snapped.width, snapped.height), rest.size()) << "a size the snap would change";
    ASSERT_TRUE(waitFor([&] { return window.frameGeometry() == rest; }))
        << "the game window fills the rest: " << window.frameGeometry().width() << " wide";

    // A wider palette: the game window gives way, to any width.
    palette.resize(palette.width() + 27, palette.height());
    ASSERT_TRUE(waitFor([&] {
        rest = restBeside(palette, area);
        return window.frameGeometry() == rest;
    }));
    const int32_t later = window.game().machine.tickCount + 10;
    ASSERT_TRUE(waitFor([&] { return window.game().machine.tickCount >= later; }));
    EXPECT_EQ(window.frameGeometry(), rest) << "and keeps it";
}

TEST_F(EditorSettingsWindowTest, TheTextEditorOfAGridCellHoldsTheTicksAndWritesTheCave) {
    TForm1 window;
    QTableWidget* const shown = showGeneralPageOfAChangedCave(window);
    ASSERT_NE(shown, nullptr);
    QTableWidget& table = *shown;
    GameState& g = window.game();
    const editor::SettingPlace name = window.editor().settings().FindSetting(400);
    QTableWidgetItem* item = table.item(name.row, name.column + 1);
    table.scrollToItem(item);
    const QRect cell = table.visualItemRect(item);

    bool heldDuring = false;
    const std::string typed = "Renamed";
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<editor::TfrmComboText*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no text editor is open";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        heldDuring = window.host().modalOpen();
        dialog->findChild<QPlainTextEdit*>("memTekst")->setPlainText(QString::fromStdString(typed));
        dialog->findChild<QPushButton*>("btnOK")->click();
    });
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_TRUE(heldDuring) << "no tick runs while the text editor is open";
    EXPECT_FALSE(window.host().modalOpen());
    EXPECT_EQ(CaveParamsGetName(g.lib, g.cave.currentParams), editor::cellTextOfMemo(typed));
    EXPECT_EQ(item->text(), QString::fromStdString(typed));
}

// Typed through Qt into the palette, a story that the set's file cannot hold
// is refused in a box that names the character; its cell editor stays open on
// it with the keyboard, Escape leaves the cave's story as it was, and a story
// whose letters all have a byte is written.
TEST_F(EditorSettingsWindowTest, AStoryThatCannotBeSavedIsRefusedInABoxAndItsCellStaysOpen) {
    TForm1 window;
    QTableWidget* const shown = showGeneralPageOfAChangedCave(window);
    ASSERT_NE(shown, nullptr);
    QTableWidget& table = *shown;
    GameState& g = window.game();
    editor::TForm2& palette = window.palette();
    palette.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&palette, test::kDeadlineMs));
    const editor::SettingPlace place = window.editor().settings().FindSetting(405);
    QTableWidgetItem* item = table.item(place.row, place.column + 1);
    const QString before = item->text();
    const std::string story = CaveParamsGetStory(g.lib, g.cave.currentParams);
    // Clicked through the X server, which also puts the pointer there, off the
    // game window that takes the keys when the pointer moves over it.
    table.scrollToItem(item);
    const QPoint onScreen = table.viewport()->mapToGlobal(table.visualItemRect(item).center());
    ASSERT_TRUE(test::xClickAt(onScreen.x(), onScreen.y()));
    ASSERT_TRUE(waitFor([&] { return table.currentItem() == item && table.hasFocus(); }));
    // The first key opens the cell editor; the rest go into it.
    const auto typeStory = [&](const QString& typed) {
        QTest::keyClick(&table, typed.at(0).toLatin1());
        QPointer<QLineEdit> editor;
        for (QLineEdit* open : table.viewport()->findChildren<QLineEdit*>())
            if (open->isVisible())
                editor = open;
        if (editor)
            editor::test::typeText(editor, typed.mid(1));
        return editor;
    };

    const QString typed = QStringLiteral(u"c\u03A9d");
    const QPointer<QLineEdit> editor = typeStory(typed);
    ASSERT_NE(editor, nullptr) << "typing opens the cell editor";
    {
        EveryBoxAnswerer answers(QMessageBox::Ok);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(answers.texts(),
                  std::vector<std::string>{
                      "The text contains a character that cannot be saved: U+03A9 (character 2)."});
    }
    ASSERT_TRUE(waitFor([&] { return editor && QApplication::focusWidget() == editor; }))
        << "the cell editor is open and has the keyboard again";
    EXPECT_EQ(editor->text(), typed);
    EXPECT_EQ(item->text(), before);
    EXPECT_EQ(CaveParamsGetStory(g.lib, g.cave.currentParams), story);

    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return (!editor || !editor->isVisible()) && table.hasFocus(); }))
        << "Escape closes the editor";
    EXPECT_EQ(item->text(), before);
    EXPECT_EQ(CaveParamsGetStory(g.lib, g.cave.currentParams), story);

    const QPointer<QLineEdit> mended = typeStory(QStringLiteral(u"c\u00F3d"));
    ASSERT_NE(mended, nullptr);
    QTest::keyClick(mended, Qt::Key_Return);
    const std::string written{'c', '\xF3', 'd'}; // in Windows-1250
    EXPECT_TRUE(waitFor([&] { return CaveParamsGetStory(g.lib, g.cave.currentParams) == written; }));
    EXPECT_EQ(item->text(), QStringLiteral(u"c\u00F3d"));
    // Anything the grid left to the event loop is done while the window lives.
    QCoreApplication::sendPostedEvents();
}

// The first cave of Kavrix has objects on some levels only: the first key
// typed into a cell of the Levels page asks once before the cave is changed,
// and the cell editor that the key opened lives on whatever the answer.
class TypingIntoALevelCellTest : public EditorSettingsWindowTest {
protected:
    struct Typed {
        std::vector<std::string> questions;
        std::vector<QMessageBox::StandardButton> defaults;
        QTableWidgetItem* item = nullptr;
        QString before;
    };

    // The cell of level 1's time, clicked in the active palette; through the
    // X server when `serverClick`, which also puts the pointer there, off the
    // game window that takes the focus when the pointer moves over it.
    static Typed selectTimeCell(TForm1& window, bool serverClick = false) {
        editor::TForm2& palette = window.palette();
        palette.Pg()->setCurrentIndex(editor::kPageSettings);
        palette.PgUs()->setCurrentIndex(editor::kLevelsPage);
        QTableWidget& table = *palette.settingsTable(editor::kLevelsPage);
        // The user works in the palette: it is the active window.
        palette.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&palette, test::kDeadlineMs));
        const editor::SettingPlace time = window.editor().settings().FindSetting(15);
        Typed typed;
        typed.item = table.item(time.row, time.column + 1);
        typed.before = typed.item->text();
        table.scrollToItem(typed.item);
        const QPoint centre = table.visualItemRect(typed.item).center();
        if (serverClick) {
            const QPoint onScreen = table.viewport()->mapToGlobal(centre);
            EXPECT_TRUE(test::xClickAt(onScreen.x(), onScreen.y()));
            EXPECT_TRUE(waitFor([&] { return table.currentItem() == typed.item && table.hasFocus(); }));
            EXPECT_TRUE(QTest::qWaitForWindowActive(&palette, test::kDeadlineMs));
        } else {
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
        }
        EXPECT_EQ(table.currentItem(), typed.item);
        return typed;
    }

    static Typed typeOne(TForm1& window, QMessageBox::StandardButton answer) {
        QTableWidget& table = *window.palette().settingsTable(editor::kLevelsPage);
        Typed typed = selectTimeCell(window);
        EveryBoxAnswerer answers(answer);
        QTest::keyClick(&table, '1');
        // A second question would come from the event loop after the key.
        const int32_t later = window.game().machine.tickCount + 10;
        waitFor([&] { return window.game().machine.tickCount >= later; });
        typed.questions = answers.texts();
        typed.defaults = answers.defaults();
        return typed;
    }

    // The Levels grid's open cell editor, or null.
    static QLineEdit* cellEditor(TForm1& window) {
        QWidget* viewport = window.palette().settingsTable(editor::kLevelsPage)->viewport();
        for (QLineEdit* editor : viewport->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
};

TEST_F(TypingIntoALevelCellTest, YesChangesTheCaveAndKeepsTheKeyTyped) {
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    ASSERT_EQ(g.cave.gra.currentCave, 1);
    const Typed typed = typeOne(window, QMessageBox::Yes);
    ASSERT_EQ(typed.questions.size(), 1u) << "one key, one question";
    EXPECT_EQ(typed.defaults[0], QMessageBox::No) << typed.questions[0];
    EXPECT_TRUE(window.editor().caveChanged());
    QLineEdit* editor = cellEditor(window);
    ASSERT_NE(editor, nullptr) << "the cell editor is open";
    EXPECT_EQ(editor->text(), QString("1"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.cave.gra.caveTimes[0], 1);
    EXPECT_EQ(typed.item->text(), QString("1"));
}

TEST_F(TypingIntoALevelCellTest, NoLeavesTheCaveAndTheCellAsTheyWere) {
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    const int32_t time = g.cave.gra.caveTimes[0];
    const Typed typed = typeOne(window, QMessageBox::No);
    ASSERT_EQ(typed.questions.size(), 1u) << "one key, one question";
    EXPECT_FALSE(window.editor().caveChanged());
    EXPECT_EQ(typed.item->text(), typed.before);
    EXPECT_EQ(g.cave.gra.caveTimes[0], time);
    EXPECT_TRUE(waitFor([&] { return cellEditor(window) == nullptr; })) << "the cell editor closed";
}

// Typed on quickly, the keys after the first come while its question opens:
// the X server sends them to the palette, which the box then blocks, or they
// reach the box itself. Yes gives them to the cell in order, No drops them;
// either way the keyboard is back on the same cell.
enum class TypedOn {
    BeforeTheBox,        // all at the server before the first is handled
    ToTheBlockedPalette, // at the server while the box shows, the keyboard not yet its
    AtTheBox,            // to the box that shows
};

struct TypedOnCase {
    const char* name;
    TypedOn typedOn;
    QMessageBox::StandardButton answer;
    friend void PrintTo(const TypedOnCase& typedOn, std::ostream* out) { *out << typedOn.name; }
};

const TypedOnCase kTypedOnCases[] = {
    {"ServerKeysThenYes", TypedOn::BeforeTheBox, QMessageBox::Yes},
    {"ServerKeysThenNo", TypedOn::BeforeTheBox, QMessageBox::No},
    {"KeysToTheBlockedPaletteThenYes", TypedOn::ToTheBlockedPalette, QMessageBox::Yes},
    {"KeysToTheBlockedPaletteThenNo", TypedOn::ToTheBlockedPalette, QMessageBox::No},
    {"KeysAtTheBoxThenYes", TypedOn::AtTheBox, QMessageBox::Yes},
    {"KeysAtTheBoxThenNo", TypedOn::AtTheBox, QMessageBox::No},
};

// Counts the key presses Qt has read from the X server, whatever window they are for.
class XKeyPressCounter final : public QAbstractNativeEventFilter {
public:
    XKeyPressCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~XKeyPressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    XKeyPressCounter(const XKeyPressCounter&) = delete;
    XKeyPressCounter& operator=(const XKeyPressCounter&) = delete;
    int presses() const { return presses_; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_KEY_PRESS)
            ++presses_;
        return false;
    }

private:
    int presses_ = 0;
};

class TypingOnUnderTheQuestionTest : public TypingIntoALevelCellTest,
                                     public ::testing::WithParamInterface<TypedOnCase> {
protected:
    static void tapX(FakeXKeyboard& keyboard, const char* key) {
        keyboard.key(key, true);
        keyboard.key(key, false);
    }
};

TEST_P(TypingOnUnderTheQuestionTest, TheKeysReachTheCellOnlyOnYesAndTheCellKeepsTheKeyboard) {
    const TypedOnCase& c = GetParam();
    // A window manager is what moves the keyboard to a box late; on a bare
    // server the test's own move of it fights Qt's activation of the box.
    if (c.typedOn == TypedOn::ToTheBlockedPalette && !test::underWindowManager())
        GTEST_SKIP() << "run under a window manager";
    FakeXKeyboard keyboard;
    ASSERT_TRUE(keyboard.available());
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    const int32_t time = g.cave.gra.caveTimes[0];
    editor::TForm2& palette = window.palette();
    QTableWidget& table = *palette.settingsTable(editor::kLevelsPage);
    const Typed typed = selectTimeCell(window, true);
    ASSERT_FALSE(HasFailure());

    int questions = 0;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++questions;
        if (questions == 1 && c.typedOn == TypedOn::ToTheBlockedPalette) {
            // Qt drops what the server sends to a window the box blocks.
            test::xSetInputFocus(palette.winId());
            const XKeyPressCounter read;
            tapX(keyboard, "2");
            tapX(keyboard, "0");
            // Answered once Qt has read both keys, which its filters see first.
            EXPECT_TRUE(waitFor([&] { return read.presses() >= 2; }));
            // The user clicks the box to answer it, and the manager gives it
            // the keyboard, as on a screen. The move above went past the
            // manager: answered at once, the box could go before the manager
            // has acted on Qt's request to give the box back the keyboard,
            // leaving it on a palette that Qt no longer counts active.
            const QPoint onBox = box->mapToGlobal(QPoint(4, box->height() / 2));
            EXPECT_TRUE(test::xClickAt(onBox.x(), onBox.y()));
            EXPECT_TRUE(waitFor([&] {
                return test::xInputFocus() == box->winId() && QApplication::activeWindow() == box;
            })) << "the box has the keyboard again";
        } else if (questions == 1 && c.typedOn == TypedOn::AtTheBox) {
            QTest::keyClick(box, Qt::Key_2);
            QTest::keyClick(box, Qt::Key_0);
        }
        box->button(c.answer)->click();
    });
    answerer.start();
    tapX(keyboard, "1");
    if (c.typedOn == TypedOn::BeforeTheBox) {
        tapX(keyboard, "2");
        tapX(keyboard, "0");
    }
    ASSERT_TRUE(waitFor([&] { return questions > 0 && !QApplication::activeModalWidget(); }));
    const int32_t later = g.machine.tickCount + 10;
    waitFor([&] { return g.machine.tickCount >= later; });
    answerer.stop();
    EXPECT_EQ(questions, 1);

    // Where the server sends the keys typed next.
    const auto paletteHasTheKeyboard = [&] { return test::xInputFocus() == palette.winId(); };
    const auto whereTheKeyboardIs = [&] {
        const QWidget* focus = QApplication::focusWidget();
        return "the palette is active: " + std::to_string(palette.isActiveWindow()) + " x focus " +
               std::to_string(test::xInputFocus()) + " palette " + std::to_string(palette.winId()) +
               " focus " + (focus ? focus->metaObject()->className() : "none");
    };
    if (c.answer == QMessageBox::No) {
        EXPECT_FALSE(window.editor().caveChanged());
        EXPECT_TRUE(waitFor([&] { return cellEditor(window) == nullptr; })) << "the cell editor closed";
        ASSERT_TRUE(waitFor([&] { return paletteHasTheKeyboard() && QApplication::focusWidget() == &table; }))
            << "the grid has the keyboard, " << whereTheKeyboardIs();
        EXPECT_EQ(table.currentItem(), typed.item);
        EXPECT_EQ(typed.item->text(), typed.before);
        EXPECT_EQ(g.cave.gra.caveTimes[0], time);
        // The next key typed is the cell's again: it asks again.
        answerer.start();
        tapX(keyboard, "7");
        EXPECT_TRUE(waitFor([&] { return questions == 2 && !QApplication::activeModalWidget(); }));
        answerer.stop();
        EXPECT_EQ(typed.item->text(), typed.before);
        return;
    }
    QLineEdit* editor = cellEditor(window);
    ASSERT_NE(editor, nullptr) << "changed " << window.editor().caveChanged() << " cell "
                               << typed.item->text().toStdString() << " focus "
                               << (QApplication::focusWidget()
                                       ? QApplication::focusWidget()->metaObject()->className()
                                       : "none");
    EXPECT_EQ(editor->text(), QString("120"));
    ASSERT_TRUE(waitFor([&] { return paletteHasTheKeyboard() && QApplication::focusWidget() == editor; }))
        << "the cell editor has the keyboard, " << whereTheKeyboardIs();
    // Typed on through the server, where the keyboard really is.
    tapX(keyboard, "BackSpace");
    tapX(keyboard, "Return");
    EXPECT_TRUE(waitFor([&] { return g.cave.gra.caveTimes[0] == 12; })) << typed.item->text().toStdString();
    EXPECT_EQ(typed.item->text(), QString("12"));
    EXPECT_EQ(table.currentItem(), typed.item);
}

INSTANTIATE_TEST_SUITE_P(, TypingOnUnderTheQuestionTest, ::testing::ValuesIn(kTypedOnCases),
                         [](const ::testing::TestParamInfo<TypedOnCase>& info) { return info.param.name; });

} // namespace
} // namespace qx7k
