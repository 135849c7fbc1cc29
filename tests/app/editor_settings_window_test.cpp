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
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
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

    // A cell of the palette's settings, clicked through the X server in the
    // active palette; the pointer stays there, off the game window that takes
    // the keys when the pointer moves over it.
    static QTableWidgetItem* clickCell(TForm1& window, int page, int32_t id) {
        editor::TForm2& palette = window.palette();
        palette.Pg()->setCurrentIndex(editor::kPageSettings);
        palette.PgUs()->setCurrentIndex(page);
        QTableWidget& table = *palette.settingsTable(page);
        palette.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&palette, test::kDeadlineMs));
        const editor::SettingPlace place = window.editor().settings().FindSetting(id);
        QTableWidgetItem* item = table.item(place.row, place.column + 1);
        table.scrollToItem(item);
        const QPoint onScreen = table.viewport()->mapToGlobal(table.visualItemRect(item).center());
        EXPECT_TRUE(test::xClickAt(onScreen.x(), onScreen.y()));
        EXPECT_TRUE(waitFor([&] { return table.currentItem() == item && table.hasFocus(); }));
        return item;
    }

    // The grid's open cell editor, or null.
    static QLineEdit* cellEditor(QTableWidget& table) {
        for (QLineEdit* editor : table.viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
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

// Keys typed through the X server one after another, `gapMs` apart, while
// the program runs: from a timer, so they go on inside a box's own loop too.
// With no gap they all reach the server before the program reads the first.
class XTyping {
public:
    XTyping(FakeXKeyboard& keyboard, std::vector<const char*> keys, int gapMs)
        : keyboard_(keyboard), keys_(std::move(keys)) {
        if (gapMs == 0) {
            for (; next_ < keys_.size(); ++next_) {
                keyboard_.key(keys_[next_], true);
                keyboard_.key(keys_[next_], false);
            }
            return;
        }
        timer_.setInterval(gapMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (next_ == keys_.size()) {
                timer_.stop();
                return;
            }
            keyboard_.key(keys_[next_], true);
            keyboard_.key(keys_[next_], false);
            ++next_;
        });
        timer_.start();
    }
    bool done() const { return next_ == keys_.size(); }

private:
    FakeXKeyboard& keyboard_;
    std::vector<const char*> keys_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// A value typed through the X server into a cell of a cave whose levels
// differ asks once, when Enter or Tab hands it over, never while it is typed.
// Keys typed on after that never answer the question, at any pace: they reach
// the grid after Yes (here they open the editor of the cell that has the
// keyboard) and go on No. The question is answered by a click on its button.
struct TypedOnCase {
    const char* name;
    int32_t cave; // of Kavrix, from 1
    int page;
    int32_t id;
    std::vector<const char*> typed; // before the key that hands it over
    const char* handOver;
    std::string value; // the cell's after Yes
    int gapMs;
    QMessageBox::StandardButton answer;
    friend void PrintTo(const TypedOnCase& typedOn, std::ostream* out) { *out << typedOn.name; }
};

const TypedOnCase kTypedOnCases[] = {
    {"TimeEvery1msYes", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Return", "120", 1, QMessageBox::Yes},
    {"TimeEvery10msYes", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Return", "120", 10, QMessageBox::Yes},
    {"TimeEvery30msYes", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Return", "120", 30, QMessageBox::Yes},
    {"TimeTabEvery1msYes", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Tab", "120", 1, QMessageBox::Yes},
    {"TimeAllAtOnceYes", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Return", "120", 0, QMessageBox::Yes},
    {"TimeTabAllAtOnceYes", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Tab", "120", 0, QMessageBox::Yes},
    {"TimeEvery10msNo", 1, editor::kLevelsPage, 15, {"1", "2", "0"}, "Return", "120", 10, QMessageBox::No},
    {"DescriptionEvery30msYes",
     2,
     editor::kGeneralPage,
     404,
     {"h", "e", "y"},
     "Return",
     "hey",
     30,
     QMessageBox::Yes},
    {"DescriptionEvery1msNo",
     2,
     editor::kGeneralPage,
     404,
     {"h", "e", "y"},
     "Return",
     "hey",
     1,
     QMessageBox::No},
};

class TypedOnUnderTheQuestionTest : public EditorSettingsWindowTest,
                                    public ::testing::WithParamInterface<TypedOnCase> {};

TEST_P(TypedOnUnderTheQuestionTest, OnlyAClickAnswersAndEveryKeyTypedCounts) {
    const TypedOnCase& c = GetParam();
    FakeXKeyboard keyboard;
    ASSERT_TRUE(keyboard.available());
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    editor::EditorSession& session = window.editor();
    session.ListaEtapowClick(c.cave - 1);
    ASSERT_EQ(g.cave.gra.currentCave, c.cave);
    editor::TForm2& palette = window.palette();
    QTableWidget& table = *palette.settingsTable(c.page);
    QTableWidgetItem* const item = clickCell(window, c.page, c.id);
    ASSERT_FALSE(HasFailure());
    const QString before = item->text();
    const std::string held = session.settings().GetSettingText(c.id);

    std::vector<std::string> questions;
    bool openAfterTypingOn = false;
    QTimer answerer;
    answerer.setInterval(20);
    std::vector<const char*> keys = c.typed;
    for (const char* key : {c.handOver, "y", "Return", "space", "n"})
        keys.push_back(key);
    const XKeyPressCounter read;
    XTyping typing(keyboard, keys, c.gapMs);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !typing.done() || read.presses() < static_cast<int>(keys.size()))
            return;
        if (questions.empty())
            questions.push_back(box->text().toStdString());
        openAfterTypingOn = true;
        QAbstractButton* button = box->button(c.answer);
        const QPoint onButton = button->mapToGlobal(button->rect().center());
        answerer.stop();
        EXPECT_TRUE(test::xClickAt(onButton.x(), onButton.y()));
    });
    answerer.start();
    ASSERT_TRUE(waitFor([&] {
        return typing.done() && openAfterTypingOn && !QApplication::activeModalWidget();
    })) << "asked "
        << questions.size() << ", cell " << item->text().toStdString();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(session.settings().GetSettingText(c.id) != held, c.answer == QMessageBox::Yes);

    if (c.answer == QMessageBox::No) {
        EXPECT_FALSE(session.caveChanged());
        EXPECT_FALSE(g.editor.mapMode);
        EXPECT_EQ(item->text(), before);
        EXPECT_EQ(session.settings().GetSettingText(c.id), held);
        // The keys typed on went with the answer; the grid has the keyboard.
        EXPECT_TRUE(waitFor(
            [&] { return test::xInputFocus() == palette.winId() && QApplication::focusWidget() == &table; }));
        EXPECT_EQ(cellEditor(table), nullptr);
        return;
    }
    EXPECT_TRUE(session.caveChanged());
    EXPECT_TRUE(g.editor.mapMode);
    EXPECT_EQ(session.settings().GetSettingText(c.id), c.value);
    EXPECT_EQ(item->text(), QString::fromStdString(c.value));
    if (c.id == 15)
        EXPECT_EQ(g.cave.gra.caveTimes[0], std::stoi(c.value));
    else
        EXPECT_EQ(CaveParamsGetDesc(g.lib, g.cave.currentParams), c.value);
    // The text keys typed on reached the grid, which opened the cell's editor on them.
    EXPECT_TRUE(waitFor([&] {
        QLineEdit* editor = cellEditor(table);
        return editor && editor->text() == QString("y n") && QApplication::focusWidget() == editor &&
               test::xInputFocus() == palette.winId();
    })) << (cellEditor(table) ? cellEditor(table)->text().toStdString() : "no editor");
    EXPECT_EQ(table.currentColumn(), item->column() + (std::string(c.handOver) == "Tab" ? 1 : 0))
        << "Tab moves on to the next level";
    QTest::keyClick(cellEditor(table), Qt::Key_Escape);
    EXPECT_EQ(session.settings().GetSettingText(c.id), c.value);
}

INSTANTIATE_TEST_SUITE_P(, TypedOnUnderTheQuestionTest, ::testing::ValuesIn(kTypedOnCases),
                         [](const ::testing::TestParamInfo<TypedOnCase>& info) { return info.param.name; });

// A value of the whole set asks nothing, typed at level 5 of a cave whose
// levels differ: the cave stays as it is (the save writes the set's value and
// every level's own map); a cell handed over as it was marks nothing.
TEST_F(EditorSettingsWindowTest, ASetValueAndAnUnchangedCellAskNothing) {
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    editor::EditorSession& session = window.editor();
    editor::TForm2& palette = window.palette();
    EveryBoxAnswerer answers(QMessageBox::Yes);
    const auto levelGrid = [&](int32_t level) {
        session.UDLevelClick(level);
        std::vector<int32_t> codes;
        for (int32_t y = 1; y <= caveHeight(g.cave.gra); ++y)
            for (int32_t x = 1; x <= caveWidth(g.cave.gra); ++x)
                codes.push_back(g.cave.grid.code(x, y));
        return codes;
    };
    const std::vector<int32_t> first = levelGrid(0);
    const std::vector<int32_t> fifth = levelGrid(4);
    ASSERT_NE(first, fifth);

    QTableWidgetItem* lives = clickCell(window, editor::kCaveSetPage, 508);
    ASSERT_FALSE(HasFailure());
    QTableWidget& setTable = *palette.settingsTable(editor::kCaveSetPage);
    QTest::keyClick(&setTable, Qt::Key_4);
    ASSERT_NE(cellEditor(setTable), nullptr);
    QTest::keyClick(cellEditor(setTable), Qt::Key_Return);
    EXPECT_EQ(answers.texts(), std::vector<std::string>()) << "no question";
    EXPECT_EQ(lives->text(), QString("4"));
    EXPECT_EQ(g.lib.CSD_AtParams()->initialLives, 4u);
    EXPECT_FALSE(session.caveEdited()) << "the cave is not changed";
    EXPECT_FALSE(g.editor.mapMode);
    EXPECT_TRUE(palette.BtnZapisz()->isEnabled()) << "the set's value waits to be saved";
    palette.BtnZapisz()->click();
    EXPECT_TRUE(waitFor([&] { return !session.caveChanged(); }));
    EXPECT_EQ(levelGrid(0), first) << "saved and read back";
    EXPECT_EQ(levelGrid(4), fifth) << "level 5 keeps its own map";
    EXPECT_EQ(g.lib.CSD_AtParams()->initialLives, 4u);

    session.ListaEtapowClick(1);
    ASSERT_EQ(g.cave.gra.currentCave, 2);
    QTableWidgetItem* name = clickCell(window, editor::kGeneralPage, 400);
    ASSERT_FALSE(HasFailure());
    QTableWidget& general = *palette.settingsTable(editor::kGeneralPage);
    QTest::keyClick(&general, Qt::Key_F2);
    ASSERT_NE(cellEditor(general), nullptr);
    QTest::keyClick(cellEditor(general), Qt::Key_Return);
    EXPECT_EQ(cellEditor(general), nullptr);
    EXPECT_EQ(answers.texts(), std::vector<std::string>()) << "no question";
    EXPECT_FALSE(session.caveChanged());
    EXPECT_FALSE(palette.ChkZmieniony()->isChecked());
    EXPECT_TRUE(palette.BtnZamknij()->isEnabled()) << "Exit from editor";
    EXPECT_EQ(name->text(), QString::fromStdString(CaveParamsGetName(g.lib, g.cave.currentParams)));
}

// Where a change asks nothing (the cave's levels no longer differ once a save
// has written the flattened cave), the keys typed on after the one that hands
// a value over are the grid's as they come, at once: none is held or lost.
TEST_F(EditorSettingsWindowTest, KeysTypedOnWhereNothingAsksReachTheGrid) {
    FakeXKeyboard keyboard;
    ASSERT_TRUE(keyboard.available());
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    editor::EditorSession& session = window.editor();
    editor::TForm2& palette = window.palette();
    QTableWidget& table = *palette.settingsTable(editor::kLevelsPage);
    {
        EveryBoxAnswerer answers(QMessageBox::Yes);
        clickCell(window, editor::kLevelsPage, 15);
        ASSERT_FALSE(HasFailure());
        QTest::keyClick(&table, Qt::Key_7);
        ASSERT_NE(cellEditor(table), nullptr);
        QTest::keyClick(cellEditor(table), Qt::Key_Return);
        ASSERT_EQ(answers.texts().size(), 1u) << "the levels differed";
        ASSERT_TRUE(session.caveEdited());
        palette.BtnZapisz()->click();
        ASSERT_TRUE(waitFor([&] { return !session.caveChanged(); }));
    }
    EveryBoxAnswerer answers(QMessageBox::Yes);
    QTableWidgetItem* const time = clickCell(window, editor::kLevelsPage, 15);
    ASSERT_FALSE(HasFailure());
    const std::vector<const char*> keys = {"1", "2", "Return", "5", "6"};
    const XKeyPressCounter read;
    const XTyping typing(keyboard, keys, 0);
    ASSERT_TRUE(waitFor([&] {
        QLineEdit* editor = cellEditor(table);
        return read.presses() >= static_cast<int>(keys.size()) && editor && editor->text() == QString("56");
    })) << "cell "
        << time->text().toStdString() << ", editor "
        << (cellEditor(table) ? cellEditor(table)->text().toStdString() : "none");
    EXPECT_EQ(answers.texts(), std::vector<std::string>()) << "no question";
    EXPECT_EQ(session.settings().GetSettingText(15), "12");
    EXPECT_EQ(window.game().cave.gra.caveTimes[0], 12);
    EXPECT_TRUE(session.caveEdited());
    QTest::keyClick(cellEditor(table), Qt::Key_Escape);
}

// A click on the level's up arrow that takes a value out of its cell, and
// with it opens a box (a refusal, a question), is the box's: the level stays
// as it was, and does not run on after the box.
struct InterruptedClickCase {
    const char* name;
    int page;
    int32_t id;
    QString typed;
    const char* box;
    friend void PrintTo(const InterruptedClickCase& click, std::ostream* out) { *out << click.name; }
};

const InterruptedClickCase kInterruptedClickCases[] = {
    {"ARefusedStory", editor::kGeneralPage, 405, QStringLiteral(u"q\u03A9q"),
     "The text contains a character that cannot be saved: U+03A9 (character 2)."},
    {"ATimeThatAsks", editor::kLevelsPage, 15, QStringLiteral("7"), "Levels 2, 3, 4 and 5"},
};

class InterruptedClickTest : public EditorSettingsWindowTest,
                             public ::testing::WithParamInterface<InterruptedClickCase> {};

TEST_P(InterruptedClickTest, TheLevelArrowsClickGoesToTheBox) {
    const InterruptedClickCase& c = GetParam();
    TForm1 window;
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    editor::TForm2& palette = window.palette();
    QTableWidget& table = *palette.settingsTable(c.page);
    QTableWidgetItem* const item = clickCell(window, c.page, c.id);
    ASSERT_FALSE(HasFailure());
    const QString before = item->text();
    QTest::keyClick(&table, c.typed.at(0).toLatin1());
    QLineEdit* const editor = cellEditor(table);
    ASSERT_NE(editor, nullptr);
    editor::test::typeText(editor, c.typed.mid(1));
    ASSERT_EQ(g.cave.gra.level, 0);

    // The up arrow at the top right of the level's box. The box opens inside
    // the press's handling: the user lets go over the arrow, then answers it.
    QSpinBox& level = *palette.UDLevel();
    const QPoint arrow = level.mapToGlobal(QPoint(level.width() - 5, level.height() / 4));
    std::string text;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answerer.stop();
        text = box->text().toStdString();
        EXPECT_TRUE(test::xLeftButtonAt(arrow.x(), arrow.y(), false));
        QAbstractButton* answer =
            box->button(box->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
        const QPoint onAnswer = answer->mapToGlobal(answer->rect().center());
        EXPECT_TRUE(test::xClickAt(onAnswer.x(), onAnswer.y()));
    });
    answerer.start();
    ASSERT_TRUE(test::xLeftButtonAt(arrow.x(), arrow.y(), true));
    ASSERT_TRUE(waitFor([&] { return !text.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_NE(text.find(c.box), std::string::npos) << text;
    // An arrow left pressed steps the level at once, then every few ticks.
    const int32_t later = g.machine.tickCount + 60;
    ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= later; }));
    EXPECT_EQ(g.cave.gra.level, 0);
    EXPECT_EQ(level.value(), 0);
    EXPECT_EQ(item->text(), before);
    EXPECT_EQ(cellEditor(table), nullptr);
    EXPECT_FALSE(window.editor().caveChanged());
}

INSTANTIATE_TEST_SUITE_P(, InterruptedClickTest, ::testing::ValuesIn(kInterruptedClickCases),
                         [](const ::testing::TestParamInfo<InterruptedClickCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace qx7k
