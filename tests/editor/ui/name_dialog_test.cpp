/*
 * Drives the name dialog through askName, which runs the dialog modally on the given texts and
 * returns an optional result that is empty on Cancel or Esc. Its boolean picks the short layout,
 * with only the name edit, or the long one, which adds author, www and description. Texts go in as
 * Windows-1250 bytes; the name comes back as UTF-16 and the other texts as Windows-1250 bytes.
 * Text that is refused, whether by the dialog or by a check the caller passes in, brings up a
 * message and leaves the dialog open.
 */
#include "editor/ui/name_dialog.h"

#include "dialog_test_support.h"

#include <QLineEdit>
#include <QPushButton>

namespace qx7k::editor::test {
namespace {

using Dialog = TFrmNazwa;

TEST(NameDialogTest, ShortLayoutTakesTheNameOnEnter) {
    ModalRecord modal;
    int depthInside = -1;
    // These steps run while the dialog's modal loop is up, so modal.depth reads 1 inside them.
    duringModal<Dialog>([&](Dialog& dialog) {
        depthInside = modal.depth;
        EXPECT_EQ(dialog.size(), QSize(kNameDialogWidth, kNameDialogShortHeight));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter name"));
        for (const char* hidden : {"EdAutor", "EdWWW", "EdOpis", "LbAutor", "LbWWW", "LbOpis"})
            EXPECT_FALSE(child<QWidget>(dialog, hidden)->isVisible()) << hidden;
        auto* name = child<QLineEdit>(dialog, "EdNazwa");
        EXPECT_TRUE(name->hasFocus());
        // The name passed in as Windows-1250 bytes shows in the edit as Unicode text.
        EXPECT_EQ(name->text(), QStringLiteral(u"Zielo\u0144"));
        EXPECT_TRUE(saveScreenshot(dialog, "name_dialog_short"));
        name->clear();
        typeText(name, QStringLiteral(u"Bia\u0142y"));
        // Return in the name edit accepts the dialog the same way OK does.
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto result = askName(nullptr, false, {"Zielo\xF1", "", "", ""}, modal.notice());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, u"Bia\u0142y");
    EXPECT_EQ(depthInside, 1) << "the game is told while the loop runs";
    EXPECT_EQ(modal.depth, 0);
    EXPECT_EQ(modal.opened, 1);
}

TEST(NameDialogTest, LongLayoutGivesEveryTextInWindows1250AndEnterInTheDescriptionAccepts) {
    duringModal<Dialog>([](Dialog& dialog) {
        EXPECT_EQ(dialog.size(), QSize(kNameDialogWidth, kNameDialogLongHeight));
        EXPECT_EQ(child<QLineEdit>(dialog, "EdAutor")->text(), QStringLiteral(u"Pawe\u0142"));
        EXPECT_TRUE(saveScreenshot(dialog, "name_dialog_long"));
        auto* description = child<QLineEdit>(dialog, "EdOpis");
        // Typing adds the new text after the description's current text, and the description comes
        // back as Windows-1250 bytes.
        typeText(description, QStringLiteral(u" \u017C\u00F3\u0142te"));
        QTest::keyClick(description, Qt::Key_Enter);
    });
    const auto result =
        askName(nullptr, true, {"New cave set", "Pawe\xB3", "www.example.org", "Jaskinie"}, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, u"New cave set");
    EXPECT_EQ(result->author, "Pawe\xB3");
    EXPECT_EQ(result->www, "www.example.org");
    EXPECT_EQ(result->description, "Jaskinie \xBF\xF3\xB3te");
}

TEST(NameDialogTest, CancelAndEscGiveNothing) {
    for (const bool escape : {false, true}) {
        ModalRecord modal;
        duringModal<Dialog>([escape](Dialog& dialog) {
            if (escape)
                QTest::keyClick(child<QLineEdit>(dialog, "EdNazwa"), Qt::Key_Escape);
            else
                child<QPushButton>(dialog, "BtnAnuluj")->click();
        });
        EXPECT_FALSE(askName(nullptr, true, {"Old", "", "", ""}, modal.notice())) << escape;
        // Both Cancel and Esc close the dialog exactly once, as the notice records.
        EXPECT_EQ(modal.closed, 1);
    }
}

TEST(NameDialogTest, ARefusedTextKeepsTheDialogOpenWithAMessage) {
    struct Case {
        const char* edit;
        QString typed;
        const char* message;
    };
    // The cases are a blank name, a name holding a character outside Windows-1250, and such a
    // character in another edit. The message gives the code point and its position counted from 1:
    // in "ab" followed by it, the character is the third.
    const Case cases[] = {
        {"EdNazwa", QStringLiteral("   "), "Please enter a name."},
        {"EdNazwa", QStringLiteral(u"\u65E5"),
         "The name contains a character that cannot be saved: U+65E5 (character 1)."},
        {"EdWWW", QStringLiteral(u"ab\u65E5"),
         "The text contains a character that cannot be saved: U+65E5 (character 3)."},
    };
    for (const Case& item : cases) {
        QString message;
        bool stayedOpen = false;
        duringModal<Dialog>([&](Dialog& dialog) {
            auto* edit = child<QLineEdit>(dialog, item.edit);
            edit->setText(item.typed);
            // The next message box is answered and its text is kept in message, so the refused OK
            // does not block the steps.
            answerNextMessage(message);
            child<QPushButton>(dialog, "BtnOk")->click();
            // The dialog must still be open after the refused OK; an acceptable text then lets the
            // second OK close it.
            stayedOpen = dialog.isVisible();
            edit->setText(QStringLiteral("Fine"));
            child<QPushButton>(dialog, "BtnOk")->click();
        });
        const auto result = askName(nullptr, true, {"Name", "", "", ""}, {});
        EXPECT_TRUE(stayedOpen) << item.message;
        EXPECT_EQ(message, QString::fromLatin1(item.message));
        EXPECT_TRUE(result) << item.message;
    }
}

TEST(NameDialogTest, TheCallersCheckDecides) {
    QString message;
    duringModal<Dialog>([&](Dialog& dialog) {
        answerNextMessage(message);
        child<QPushButton>(dialog, "BtnOk")->click();
        child<QLineEdit>(dialog, "EdNazwa")->setText(QStringLiteral("kavrix2"));
        child<QPushButton>(dialog, "BtnOk")->click();
    });
    // The check receives the name and returns an error text, or an empty string to allow it; here
    // it refuses only the initial name, so the second OK succeeds.
    const auto result = askName(nullptr, false, {"kavrix", "", "", ""}, {}, [](std::u16string_view name) {
        return name == u"kavrix" ? std::string("This file already exists!") : std::string();
    });
    EXPECT_EQ(message, QStringLiteral("This file already exists!"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, u"kavrix2");
}

} // namespace
} // namespace qx7k::editor::test
