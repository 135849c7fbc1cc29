// Keys typed while a modal window opens: which count as typing, how they are
// given back, and which the recorder keeps, from the modal window itself and
// from the X server for a window the modal one blocks.
#include "platform/keys/qt/typed_keys.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/qt_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace qx7k {
namespace {

struct TypingCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool types;
};

TEST(TypedKeys, TextBackspaceAndDeleteTypeShortcutsAndControlKeysDoNot) {
    const TypingCase cases[] = {
        {Qt::Key_1, Qt::NoModifier, "1", true},          {Qt::Key_A, Qt::ShiftModifier, "A", true},
        {Qt::Key_Space, Qt::NoModifier, " ", true},      {Qt::Key_Backspace, Qt::NoModifier, "\b", true},
        {Qt::Key_Delete, Qt::NoModifier, "", true},      {Qt::Key_C, Qt::ControlModifier, "\x03", false},
        {Qt::Key_X, Qt::AltModifier, "x", false},        {Qt::Key_Return, Qt::NoModifier, "\r", false},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", false}, {Qt::Key_Left, Qt::NoModifier, "", false},
    };
    for (const TypingCase& c : cases)
        EXPECT_EQ(typesText(c.key, c.modifiers, QString::fromLatin1(c.text)), c.types) << c.key;
}

TEST(TypedKeys, ReplayedKeysTypeIntoTheWidgetInOrder) {
    QLineEdit edit;
    edit.setText("9");
    replayTypedKeys(
        {{Qt::Key_1, {}, "1"}, {Qt::Key_2, {}, "2"}, {Qt::Key_Backspace, {}, ""}, {Qt::Key_0, {}, "0"}},
        edit);
    EXPECT_EQ(edit.text(), QString("910"));
}

using test::waitFor;

// A question over a window that held the keyboard.
class TypedKeysUnderABoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit_, test::kDeadlineMs));
        box_.setWindowModality(Qt::ApplicationModal);
        box_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box_, test::kDeadlineMs));
        ASSERT_EQ(QApplication::activeModalWidget(), &box_);
    }

    QLineEdit edit_;
    QMessageBox box_{QMessageBox::Question, "Question", "Go on?", QMessageBox::Yes | QMessageBox::No};
};

TEST_F(TypedKeysUnderABoxTest, KeysAtTheBoxAreKeptButNotThoseThatAnswerIt) {
    TypedKeysRecorder recorder;
    QTest::keyClick(&box_, Qt::Key_4);
    QTest::keyClick(&box_, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(&box_, Qt::Key_5);
    const std::vector<TypedKey> typed = recorder.take();
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0].text, QString("4"));
    EXPECT_EQ(typed[1].text, QString("5"));
    // The box's Yes and No take their letters: never typing.
    TypedKeysRecorder answering;
    box_.setProperty("answered", false);
    QObject::connect(&box_, &QMessageBox::buttonClicked, [this] { box_.setProperty("answered", true); });
    QTest::keyClick(&box_, Qt::Key_Y);
    EXPECT_TRUE(answering.take().empty());
    EXPECT_TRUE(waitFor([this] { return box_.property("answered").toBool(); })) << "Y answers the box";
}

TEST_F(TypedKeysUnderABoxTest, KeysTheServerSendsToABlockedWindowAreKept) {
    FakeXKeyboard keyboard;
    if (!keyboard.available())
        GTEST_SKIP() << "no X display with XTEST";
    TypedKeysRecorder recorder;
    // The keyboard still at the window below, as before a window manager moves it.
    keyboard.focus(edit_.winId());
    for (const char* key : {"7", "BackSpace", "8"}) {
        keyboard.key(key, true);
        keyboard.key(key, false);
    }
    EXPECT_TRUE(waitFor([&] { return recorder.keys().size() >= 3; }));
    const std::vector<TypedKey> typed = recorder.take();
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[0].text, QString("7"));
    EXPECT_EQ(typed[1].key, int(Qt::Key_Backspace));
    EXPECT_EQ(typed[2].key, int(Qt::Key_8));
    EXPECT_TRUE(edit_.text().isEmpty()) << "Qt gave the blocked window none of them";
}

} // namespace
} // namespace qx7k
