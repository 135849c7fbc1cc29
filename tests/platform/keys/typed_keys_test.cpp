// Keys typed while a modal window opens: which count as typing, how they are
// given back, which the recorder keeps and holds from the modal window, and
// which it keeps from the X server for a window the modal one blocks.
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

// Typed on, no key answers the box: the text keys are kept, the others
// (Enter, Space's click, Tab) go nowhere. Escape answers it on purpose.
TEST_F(TypedKeysUnderABoxTest, NoKeyTypedOnAnswersTheBoxButEscape) {
    bool answered = false;
    QObject::connect(&box_, &QMessageBox::buttonClicked, [&answered] { answered = true; });
    TypedKeysRecorder recorder;
    QWidget* button = box_.button(QMessageBox::Yes);
    QTest::keyClick(&box_, Qt::Key_4);
    QTest::keyClick(&box_, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(&box_, Qt::Key_Y);
    QTest::keyClick(&box_, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(&box_, Qt::Key_Tab);
    QTest::keyClick(button, Qt::Key_N);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(box_.isVisible());
    std::vector<QString> texts;
    for (const TypedKey& key : recorder.keys())
        texts.push_back(key.text);
    EXPECT_EQ(texts, (std::vector<QString>{"4", "y", " ", "n"}));
    QTest::keyClick(&box_, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&answered] { return answered; })) << "Escape answers the box";
    EXPECT_EQ(box_.standardButton(box_.clickedButton()), QMessageBox::No);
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
