/*
 * Tests EditCell, which opens the cell text editor modally at a screen point with a cell's escaped
 * text and returns new cell text only when OK changed it. Each test queues a duringModal callback
 * that edits the memo and presses a button or key, then checks EditCell's result. The checks cover
 * escapes shown as plain characters, typed lines and quotes escaped on the way back, unsavable
 * characters refused with the dialog kept open, and placement pulled back from the screen's right
 * and bottom edges.
 */
#include "editor/ui/cell_text_dialog.h"

#include "dialog_test_support.h"
#include "editor/core/cell_text_edit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace qx7k::editor::test {
namespace {

using Dialog = TfrmComboText;

QPlainTextEdit* memo(Dialog& dialog) { return child<QPlainTextEdit>(dialog, "memTekst"); }

TEST(CellTextDialogTest, AnEscapedCellOpensAsPlainLinesAndOkWithoutAChangeLeavesIt) {
    ModalRecord modal;
    int depthInside = -1;
    duringModal<Dialog>([&](Dialog& dialog) {
        depthInside = modal.depth;
        EXPECT_EQ(dialog.size(), QSize(kTextEditorWidth, kTextEditorHeight));
        EXPECT_EQ(memo(dialog)->toPlainText(), QStringLiteral("\"a\"\n"));
        EXPECT_TRUE(saveScreenshot(dialog, "text_editor"));
        child<QPushButton>(dialog, "btnOK")->click();
    });
    // The escaped quotes and backslash-n display as a quoted a and a line break. OK with the same
    // text returns a false value.
    EXPECT_FALSE(Dialog::EditCell(nullptr, {100, 100}, "\\\"a\\\"\\n", modal.notice()));
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(modal.depth, 0);
}

TEST(CellTextDialogTest, TypedLinesAndLettersBecomeTheEscapedWindows1250Cell) {
    duringModal<Dialog>([](Dialog& dialog) {
        // Ctrl+End puts the caret after the existing text, so the typed letters are appended.
        QTest::keyClick(memo(dialog), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo(dialog), QStringLiteral("x"));
        QTest::keyClick(memo(dialog), Qt::Key_Return);
        typeText(memo(dialog), QStringLiteral(u"y\u0159\""));
        child<QPushButton>(dialog, "btnOK")->click();
    });
    const auto cell = Dialog::EditCell(nullptr, {100, 100}, "\x80 ", {});
    ASSERT_TRUE(cell);
    // The bytes already in the cell come back unchanged ahead of the typed text. The line break
    // returns as backslash-n and the quote as backslash-quote.
    EXPECT_EQ(*cell, "\x80 x\\ny\xF8\\\"");
}

TEST(CellTextDialogTest, CancelEscAndAnUnsavableCharacterLeaveTheCell) {
    QString message;
    bool stayedOpen = false;
    duringModal<Dialog>([&](Dialog& dialog) {
        memo(dialog)->setPlainText(QStringLiteral(u"\u65E5"));
        answerNextMessage(message);
        child<QPushButton>(dialog, "btnOK")->click();
        // Sampled after OK was refused and before Cancel closes the dialog.
        stayedOpen = dialog.isVisible();
        child<QPushButton>(dialog, "btnAnuluj")->click();
    });
    EXPECT_FALSE(Dialog::EditCell(nullptr, {100, 100}, "old", {}));
    EXPECT_TRUE(stayedOpen);
    // The message gives the code point and its one-based place in the text.
    EXPECT_EQ(message,
              QStringLiteral("The text contains a character that cannot be saved: U+65E5 (character 1)."));

    duringModal<Dialog>([](Dialog& dialog) {
        QTest::keyClicks(memo(dialog), QStringLiteral("changed"));
        // Escape discards the typed text, so EditCell again returns a false value.
        QTest::keyClick(memo(dialog), Qt::Key_Escape);
    });
    EXPECT_FALSE(Dialog::EditCell(nullptr, {100, 100}, "old", {}));
}

TEST(CellTextDialogTest, OpensAtTheClickTurnedAwayFromTheRightAndBottomEdges) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 50 pixels in from the bottom-right corner a dialog placed at the click would overflow, so it
    // opens its full width to the left of the click and its full height above it.
    const QPoint corner(screen.right() + 1 - 50, screen.bottom() + 1 - 50);
    struct Case {
        QPoint click, topLeft;
    };
    const Case cases[] = {{{100, 120}, {100, 120}},
                          {corner, corner - QPoint(kTextEditorWidth, kTextEditorHeight)}};
    for (const Case& item : cases) {
        QPoint place;
        duringModal<Dialog>([&](Dialog& dialog) {
            place = dialog.geometry().topLeft();
            dialog.reject();
        });
        Dialog::EditCell(nullptr, item.click, "", {});
        EXPECT_EQ(place, item.topLeft);
    }
}

} // namespace
} // namespace qx7k::editor::test
