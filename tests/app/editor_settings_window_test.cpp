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

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx7k {
namespace {

using test::EveryBoxAnswerer;
using test::MainWindowTest;

class EditorSettingsWindowTest : public MainWindowTest {
protected:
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

    // The rest of the work area beside the palette.
    static QRect restBeside(const QWidget& palette, const QRect& area) {
        const QRect docked = palette.frameGeometry();
        return {docked.right() + 1, area.top(), area.width() - docked.width(), area.height()};
    }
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
    openEditor(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    // Changed without turning the objects into a map (and without its question).
    g.editor.ready = false;
    window.editor().ChkZmienionyClick(true);
    g.editor.ready = true;
    editor::TForm2& palette = window.palette();
    palette.Pg()->setCurrentIndex(editor::kPageSettings);
    palette.PgUs()->setCurrentIndex(editor::kGeneralPage);
    QTableWidget& table = *palette.settingsTable(editor::kGeneralPage);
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

    static Typed typeOne(TForm1& window, QMessageBox::StandardButton answer) {
        editor::TForm2& palette = window.palette();
        palette.Pg()->setCurrentIndex(editor::kPageSettings);
        palette.PgUs()->setCurrentIndex(editor::kLevelsPage);
        QTableWidget& table = *palette.settingsTable(editor::kLevelsPage);
        // The user works in the palette: it is the active window.
        palette.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&palette, test::kDeadlineMs));
        // The time of level 1.
        const editor::SettingPlace time = window.editor().settings().FindSetting(15);
        Typed typed;
        typed.item = table.item(time.row, time.column + 1);
        typed.before = typed.item->text();
        table.scrollToItem(typed.item);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualItemRect(typed.item).center());
        EXPECT_EQ(table.currentItem(), typed.item);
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

} // namespace
} // namespace qx7k
