// Drives the real Konfig window: clicks, key events with native scan codes,
// the written "QX7K.kfg" byte for byte.
#include "konfig/konfig_window.h"

#include "config_bytes.h"
#include "game/config/byte_stream.h"
#include "game/config/config_file.h"
#include "konfig/key_capture_popup.h"
#include "platform/display/display_modes.h"
#include "platform/keys/key_state.h"
#include "platform/keys/qt/key_event_filter.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_x_keyboard.h"
#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace qx7k {
namespace {

using namespace std::string_literals;
using test::readFile;
using test::writeFile;

// Compares only up to the shorter length, so a difference in size alone yields no offsets; a test
// that needs the sizes equal checks them first.
std::vector<std::size_t> differingOffsets(const std::string& left, const std::string& right) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (left[i] != right[i])
            offsets.push_back(i);
    }
    return offsets;
}

// The defaults select the second entry, 800x600 at 75 Hz, while index 0 of the box holds 1920x1080
// at 60 Hz.
const std::vector<DisplayMode> kTwoModes = {{1920, 1080, 32, 60}, {800, 600, 32, 75}};

// Each test runs in its own folder from TempFolderTest. The window is given that folder to read
// and write the configuration in, a fake list of modes, and the key table that the installed event
// filter fills.
class KonfigWindow : public test::TempFolderTest {
protected:
    void SetUp() override {
        // Installed before any window exists, so the key table hears key events from the start of
        // each test.
        filter_ = std::make_unique<KeyEventFilter>(keys_);
        filter_->install();
    }
    void TearDown() override {
        // The window is reset before the filter; the other members then go in reverse order of
        // declaration, so modes_ and keys_ also outlive the window.
        window_.reset();
        filter_.reset();
    }

    // Replaces the message box with a hook that records "caption|text" in errors_, so a failed
    // save is checked without a modal box stopping the test. It then waits for the window to be
    // exposed before returning it.
    TForm1& open(const std::vector<DisplayMode>& modes = kTwoModes) {
        modes_ = std::make_unique<FakeDisplayModeProvider>(modes);
        window_ = std::make_unique<TForm1>(*modes_, keys_, QString::fromStdString(dir().string()));
        window_->showError = [this](const QString& caption, const QString& text) {
            errors_.push_back(caption + "|" + text);
        };
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get(), test::kDeadlineMs));
        return *window_;
    }

    // Searches the whole widget tree under the window; a missing name records a failure that names
    // it and returns null.
    template <typename T> T* child(const char* name) const {
        T* widget = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Fails the test on a hidden button, so each click is one the user could make on the page
    // being shown.
    void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks the row of the page list, as a user would, instead of setting the index, then checks
    // that the stacked pages followed. Rows 0 to 3 are Graphics, Sound, Other and Keys.
    void showPage(int index) {
        auto* list = child<QListWidget>("lbZakladki");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(index)).center());
        ASSERT_EQ(child<QStackedWidget>("pgZakladki")->currentIndex(), index);
    }

    // Opens the popup for a key button as the user does.
    TForm2& clickKeyButton(int tag) {
        // Key buttons are on the Keys page, row 3. The tag is column times 100 plus the action:
        // tag 104 opens the popup for action 4 in the alternate column 1, and tag 7 for action 7
        // in the primary column 0.
        showPage(3);
        click(window_->keyButton(tag));
        TForm2& popup = *window_->popup();
        EXPECT_TRUE(popup.isVisible());
        return popup;
    }

    // Carries the X keycode as the event's native scan code and sends the event straight to the
    // target, not through the window system. The popup stores a code derived from that native
    // code, not from the Qt key: X keycode 62 becomes 54.
    void sendKey(QObject* target, QEvent::Type type, int key, quint32 xKeycode,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers, xKeycode, 0, 0);
        QCoreApplication::sendEvent(target, &event);
    }

    // False only when the widget is still visible after the wait.
    bool waitClosed(QWidget& widget) {
        // Long enough for a loaded machine; a popup that never closes still fails.
        return QTest::qWaitFor([&] { return !widget.isVisible(); }, 60000);
    }

    // Shows page 0 before clicking Save and exit, so the visibility check in click passes from
    // whichever page the test left open.
    void saveAndExit() {
        showPage(0);
        click(child<QPushButton>("btnok"));
    }

    // Both work on the raw bytes of the configuration file in the test's own folder.
    std::string saved() const { return readFile(dir() / kConfigFileName); }
    void writeConfig(const std::string& bytes) const { writeFile(dir() / kConfigFileName, bytes); }

    // keys_ is shared by the filter, the window and any keyboard reader a test installs; errors_
    // collects what showError would have shown.
    KeyStateTable keys_;
    std::unique_ptr<KeyEventFilter> filter_;
    std::unique_ptr<FakeDisplayModeProvider> modes_;
    std::unique_ptr<TForm1> window_;
    std::vector<QString> errors_;
};

// Page 2 shows the autopause box but not chFBO, which is on another page.
TEST_F(KonfigWindow, WindowPagesAndCaptions) {
    TForm1& window = open();
    EXPECT_EQ(window.size(), QSize(625, 439));
    EXPECT_EQ(window.windowTitle(), "Kavrix! 3D - configuration");
    auto* list = child<QListWidget>("lbZakladki");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "Graphics");
    EXPECT_EQ(list->item(1)->text(), "Sound");
    EXPECT_EQ(list->item(2)->text(), "Other");
    EXPECT_EQ(list->item(3)->text(), "Keys");
    EXPECT_EQ(list->currentRow(), 0);
    showPage(2);
    EXPECT_EQ(child<QStackedWidget>("pgZakladki")->currentWidget()->objectName(), "tbRozne");
    EXPECT_TRUE(child<QCheckBox>("chOdpauzowujAutopauze")->isVisible());
    EXPECT_FALSE(child<QCheckBox>("chFBO")->isVisible());
    EXPECT_EQ(child<QCheckBox>("chfullscreen")->toolTip(),
              "Frequency and bpp doesn't matter in windowed mode");
    EXPECT_EQ(child<QPushButton>("btnok")->text(), "Save and exit");
    EXPECT_EQ(child<QPushButton>("btnanuluj")->text(), "Cancel");
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->maxVisibleItems(), 16);
}

// With no file present the window shows the defaults, and saving them unchanged must give exactly
// golden(). This ties the defaults to the byte layout.
TEST_F(KonfigWindow, WithoutAFileShowsTheDefaultsAndSavesTheGoldenFile) {
    TForm1& window = open();
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->currentText(), " 800 x  600     32 bpp      75 Hz");
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->itemText(0), "1920 x 1080     32 bpp      60 Hz");
    EXPECT_FALSE(child<QCheckBox>("chfullscreen")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("chFBO")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("chBlurFBO")->isChecked());
    EXPECT_EQ(child<QComboBox>("cbdzwiek")->currentText(), "Directsound");
    EXPECT_EQ(child<QSlider>("TrVolDzw")->value(), 25);
    EXPECT_EQ(child<QSlider>("TrVolMuz")->value(), 12);
    EXPECT_EQ(child<QSlider>("TrVolTla")->value(), 15);
    EXPECT_FALSE(child<QCheckBox>("chZapamietajProfil")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("chOdpauzowujAutopauze")->isChecked());
    EXPECT_EQ(child<QComboBox>("cbRuch")->currentText(), "Rapid");
    // Tag 100 is the alternate key of action 0, and tag 131 the alternate of action 31.
    EXPECT_EQ(window.keyButton(0)->text(), "Up Arrow");
    EXPECT_EQ(window.keyButton(100)->text(), "W");
    EXPECT_EQ(window.keyButton(105)->text(), "<none>");
    EXPECT_EQ(window.keyButton(131)->text(), "Right Shift");

    saveAndExit();
    EXPECT_EQ(saved(), golden());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(errors_.empty());
}

// Three changes and three differing bytes: the music slider one step up, chFBO unchecked, and the
// alternate key of action 3 set through the popup.
TEST_F(KonfigWindow, ChangesWriteExactlyTheirBytes) {
    TForm1& window = open();
    showPage(1);
    child<QSlider>("TrVolMuz")->setFocus();
    // One Right press moves the slider from its default 12 to 13, which lands in byte 31.
    QTest::keyClick(child<QSlider>("TrVolMuz"), Qt::Key_Right); // 12 -> 13
    showPage(0);
    click(child<QCheckBox>("chFBO"));
    TForm2& popup = clickKeyButton(103);
    // X keycode 62 is stored as 54 and shown as Right Shift. The release is sent after the popup
    // has closed, the way a real release arrives later than the press.
    sendKey(&popup, QEvent::KeyPress, Qt::Key_Shift, 62);
    ASSERT_TRUE(waitClosed(popup));
    sendKey(&popup, QEvent::KeyRelease, Qt::Key_Shift, 62);
    EXPECT_EQ(window.keyButton(103)->text(), "Right Shift");

    saveAndExit();
    const std::string bytes = saved();
    // The sizes must match first, because differingOffsets ignores bytes past the shorter string.
    ASSERT_EQ(bytes.size(), 867u);
    const std::vector<std::size_t> expected = {31, keyOffset(3, 1), kConfigOptionsOffset + 5};
    EXPECT_EQ(differingOffsets(bytes, golden()), expected);
    EXPECT_EQ(bytes[31], 13);
    // keyOffset(3, 1) is the alternate column of action 3, tag 103; its four bytes now hold 54.
    EXPECT_EQ(bytes.substr(keyOffset(3, 1), 4), le32(54));
    EXPECT_EQ(bytes[kConfigOptionsOffset + 5], 0);
}

// Parses the saved bytes with the game's reader: the defaults plus the one option that was ticked.
TEST_F(KonfigWindow, GameReadsWhatKonfigWrote) {
    open();
    showPage(2);
    click(child<QCheckBox>("chZapamietajProfil"));
    saveAndExit();
    ConfigRecord read;
    ASSERT_EQ(parseConfig(saved(), read), ConfigReadResult::Ok);
    EXPECT_EQ(read.screenWidth, 800);
    EXPECT_EQ(read.refreshRate, 75);
    EXPECT_EQ(read.soundOutput, 1);
    EXPECT_EQ(read.musicVolume, 12);
    EXPECT_EQ(read.keyBindings.primary[5], 1);
    EXPECT_EQ(read.keyBindings.alternate[5], -1);
    EXPECT_EQ(read.keyBindings.primary[32], 0);
    EXPECT_EQ(read.options[kOptionRememberProfile], 1);
    EXPECT_EQ(read.options[kOptionControlMode], 1);
    EXPECT_EQ(read.displayMode, 2);
    EXPECT_EQ(read.lastCaveSet, "");
    EXPECT_EQ(read.cave, 1); // the game brings cave 0 into range
    EXPECT_EQ(read.resume, 1);
}

// A stored 0 is replaced by the default, and -1 is kept as no key. The alternate of action 0 comes
// back as 17, shown as W. The alternate of action 5 comes back as -1, because its default is -1.
// Action 40 has no button, yet its 77 is written back.
TEST_F(KonfigWindow, CurrentLayoutKeysZeroKeepDefaultsAndMinusOneShowsNone) {
    std::string bytes = golden();
    bytes = patched(bytes, keyOffset(0, 1), le32(0));
    bytes = patched(bytes, keyOffset(5, 1), le32(0));
    bytes = patched(bytes, keyOffset(6, 0), le32(-1));
    bytes = patched(bytes, keyOffset(40, 0), le32(77)); // unnamed actions are carried through
    // Everything from kConfigCaveSetOffset on must be written back exactly as read; that is also
    // why the saved file is 869 bytes.
    bytes = patched(bytes, kConfigCaveSetOffset,
                    "\x04\x00\x00\x00"
                    "A.BD"s +
                        le32(3) + le32(1) + "\x00"s);
    writeConfig(bytes);
    TForm1& window = open();
    EXPECT_EQ(window.keyButton(100)->text(), "W");
    EXPECT_EQ(window.keyButton(105)->text(), "<none>");
    EXPECT_EQ(window.keyButton(6)->text(), "<none>");
    EXPECT_FALSE(child<QCheckBox>("chOdpauzowujAutopauze")->isChecked());
    saveAndExit();
    const std::string written = saved();
    EXPECT_EQ(written.size(), 869u);
    EXPECT_EQ(written.substr(keyOffset(0, 1), 4), le32(17));
    EXPECT_EQ(written.substr(keyOffset(5, 1), 4), "\xff\xff\xff\xff"s);
    EXPECT_EQ(written.substr(keyOffset(6, 0), 4), "\xff\xff\xff\xff"s);
    EXPECT_EQ(written.substr(keyOffset(40, 0), 4), le32(77));
    EXPECT_EQ(written.substr(kConfigCaveSetOffset), "\x04\x00\x00\x00"
                                                    "A.BD"s +
                                                        le32(3) + le32(1) + "\x00"s);
}

// An 85-byte file in the older layout: four 32-bit mode values, five setting bytes, 50 one-byte
// primary keys, one 32-bit value and ten option bytes. The window reads it and saves it in the
// current layout.
TEST_F(KonfigWindow, OlderLayoutIsReadAndWrittenInTheCurrentLayout) {
    ByteWriter old;
    old.i32(800);
    old.i32(600);
    old.i32(32);
    old.i32(75);
    old.raw("\x01\x01\x14\x0a\x05"s);
    // Only actions 0 and 45 get a primary key here. Code 30 shows as A, and the alternate keys
    // come from the defaults, so tag 100 is still W.
    std::string primaryKeys(50, '\0');
    primaryKeys[0] = 30;
    primaryKeys[45] = 2;
    old.raw(primaryKeys);
    old.i32(1);
    old.raw("\x00\x01\x01\x01\x01\x01\x01\x01\x01\x00"s);
    ASSERT_EQ(old.bytes().size(), 85u);
    writeConfig(old.bytes());
    TForm1& window = open();
    EXPECT_TRUE(child<QCheckBox>("chfullscreen")->isChecked());
    EXPECT_EQ(child<QComboBox>("cbRuch")->currentText(), "Classic (during map scan)");
    EXPECT_EQ(window.keyButton(0)->text(), "A");
    EXPECT_EQ(window.keyButton(100)->text(), "W");
    saveAndExit();

    // The expected file is golden() with the old values patched in: the five setting bytes at 28,
    // the two primary keys widened to four bytes each, the 32-bit value at
    // kConfigDisplayModeOffset, and the ten option bytes followed by five more.
    std::string expected = golden();
    expected = patched(expected, 28, "\x01\x01\x14\x0a\x05"s);
    expected = patched(expected, keyOffset(0, 0), le32(30));
    expected = patched(expected, keyOffset(45, 0), le32(2));
    expected = patched(expected, kConfigDisplayModeOffset, le32(1));
    expected = patched(expected, kConfigOptionsOffset,
                       "\x00\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00\x00\x01\x00\x01"s);
    EXPECT_EQ(saved(), expected);
}

TEST_F(KonfigWindow, ModeNotOfferedSelectsAndWritesTheFirstMode) {
    // 1024x768 is not among the offered modes, so index 0, the largest mode, is selected and its
    // four values replace the stored ones.
    std::string bytes = patched(golden(), 12, le32(1024) + le32(768) + le32(32) + le32(85));
    writeConfig(bytes);
    open();
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->currentIndex(), 0);
    saveAndExit();
    EXPECT_EQ(saved().substr(12, 16), le32(1920) + le32(1080) + le32(32) + le32(60));
}

TEST_F(KonfigWindow, StoredValuesOutsideTheComboBoxesSelectValidItems) {
    // Stored 5 at byte 29 and 7 at option 13 match no item. The sound box falls back to No sound,
    // saved as 0, and movement falls back to Rapid, saved as 1.
    std::string bytes = patched(golden(), 29, "\x05"s);
    bytes = patched(bytes, kConfigOptionsOffset + 13, "\x07"s);
    writeConfig(bytes);
    open();
    EXPECT_EQ(child<QComboBox>("cbdzwiek")->currentText(), "No sound");
    EXPECT_EQ(child<QComboBox>("cbRuch")->currentText(), "Rapid");
    saveAndExit();
    const std::string written = saved();
    EXPECT_EQ(written[29], 0);
    EXPECT_EQ(written[kConfigOptionsOffset + 13], 1);
}

// The only offered mode has 8 bits, so it is filtered out and the box is empty; the mode read from
// the file goes back unchanged.
TEST_F(KonfigWindow, WithoutModesTheModeThatWasReadIsWritten) {
    writeConfig(patched(golden(), 12, le32(1024) + le32(768) + le32(16) + le32(70)));
    open({{640, 480, 8, 60}});
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->count(), 0);
    saveAndExit();
    EXPECT_EQ(saved().substr(12, 16), le32(1024) + le32(768) + le32(16) + le32(70));
}

// A refresh rate of 0 is accepted as is, shown and written as 0 Hz.
TEST_F(KonfigWindow, SingleModeWithoutRefreshAsUnderXvfb) {
    open({{1280, 1024, 32, 0}});
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->currentText(), "1280 x 1024     32 bpp       0 Hz");
    saveAndExit();
    EXPECT_EQ(saved().substr(12, 16), le32(1280) + le32(1024) + le32(32) + le32(0));
}

// A directory in the file's place makes the save fail. The result is exactly one message through
// showError, an open window and the directory left as it was.
TEST_F(KonfigWindow, FailedSaveShowsTheMessageAndKeepsTheWindowOpen) {
    std::filesystem::create_directory(dir() / kConfigFileName);
    TForm1& window = open();
    saveAndExit();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Error|An error occured while saving config file!");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(dir() / kConfigFileName));
}

// A named pipe where the file belongs: read without waiting, as a damaged
// file (the defaults), and the save puts the file in its place.
TEST_F(KonfigWindow, APipeInTheFilesPlaceShowsTheDefaultsWithoutWaiting) {
    // pipe.blocked() must stay false afterwards: reading the configuration must not wait for a
    // writer.
    const test::PipeInPlace pipe(dir() / kConfigFileName);
    TForm1& window = open();
    EXPECT_FALSE(pipe.blocked()) << "the window waited for a writer of the pipe";
    EXPECT_EQ(child<QComboBox>("cbtrybgraf")->currentText(), " 800 x  600     32 bpp      75 Hz");
    EXPECT_EQ(window.keyButton(0)->text(), "Up Arrow");
    saveAndExit();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(saved(), golden());
}

// Cancel closes the window without creating the file.
TEST_F(KonfigWindow, CancelClosesWithoutWriting) {
    TForm1& window = open();
    click(child<QPushButton>("btnanuluj"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir() / kConfigFileName));
}

// Restore resets only the actions that have buttons. Actions 0 and 31 return to Up Arrow and Right
// Shift, while action 60's alternate keeps its 9 in the saved file.
TEST_F(KonfigWindow, RestoreDefaultKeys) {
    std::string bytes = patched(golden(), keyOffset(0, 0), le32(44));
    bytes = patched(bytes, keyOffset(31, 1), le32(-1));
    bytes = patched(bytes, keyOffset(60, 1), le32(9));
    writeConfig(bytes);
    TForm1& window = open();
    EXPECT_EQ(window.keyButton(0)->text(), "Z");
    EXPECT_EQ(window.keyButton(131)->text(), "<none>");
    showPage(3);
    click(child<QPushButton>("ButPrzywrocDomyslne"));
    EXPECT_EQ(window.keyButton(0)->text(), "Up Arrow");
    EXPECT_EQ(window.keyButton(131)->text(), "Right Shift");
    saveAndExit();
    EXPECT_EQ(saved(), patched(golden(), keyOffset(60, 1), le32(9)));
}

TEST_F(KonfigWindow, PopupAssignsKeysByTheirNativeScanCodes) {
    struct Case {
        const char* key;
        int qtKey;
        quint32 xKeycode;
        Qt::KeyboardModifiers modifiers;
        int dik;
        const char* caption;
    };
    // Each row pairs an X keycode with the code to store and the caption to show. Shift_L and
    // Shift_R share Qt::Key_Shift but store 42 and 54, so only the native code tells them apart.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, 9, Qt::NoModifier, 1, "Escape"},
        {"Shift_R", Qt::Key_Shift, 62, Qt::NoModifier, 54, "Right Shift"},
        {"Shift_L", Qt::Key_Shift, 50, Qt::NoModifier, 42, "Left Shift"},
        {"Up", Qt::Key_Up, 111, Qt::NoModifier, 200, "Up Arrow"},
        {"KP_Add", Qt::Key_Plus, 86, Qt::KeypadModifier, 78, "Num +"},
        {"equal", Qt::Key_Equal, 21, Qt::NoModifier, 13, "="},
        {"Pause", Qt::Key_Pause, 127, Qt::NoModifier, 197, "Pause"},
        {"Return", Qt::Key_Return, 36, Qt::NoModifier, 28, "Enter"},
    };
    TForm1& window = open();
    for (const Case& c : cases) {
        TForm2& popup = clickKeyButton(7);
        EXPECT_EQ(popup.pendingAction(), 7);
        EXPECT_EQ(popup.pendingColumn(), 0);
        sendKey(&popup, QEvent::KeyPress, c.qtKey, c.xKeycode, c.modifiers);
        ASSERT_TRUE(waitClosed(popup)) << c.key;
        sendKey(&popup, QEvent::KeyRelease, c.qtKey, c.xKeycode, c.modifiers);
        // Once the key is released, the popup is no longer processing, so the next pass opens a
        // fresh capture.
        EXPECT_FALSE(popup.processing()) << c.key;
        EXPECT_EQ(window.config().keyBindings.primary[7], c.dik) << c.key;
        EXPECT_EQ(window.keyButton(7)->text(), c.caption) << c.key;
    }
    saveAndExit();
    // Only the last capture is saved: Return, stored as 28.
    EXPECT_EQ(saved().substr(keyOffset(7, 0), 4), le32(28));
}

TEST_F(KonfigWindow, PopupNoneAndCancel) {
    TForm1& window = open();
    TForm2& popup = clickKeyButton(104);
    EXPECT_EQ(popup.pendingAction(), 4);
    EXPECT_EQ(popup.pendingColumn(), 1);
    click(popup.findChild<QPushButton*>("btnZaden"));
    ASSERT_TRUE(waitClosed(popup));
    EXPECT_EQ(window.keyButton(104)->text(), "<none>");

    clickKeyButton(0);
    click(popup.findChild<QPushButton*>("btnAnuluj"));
    ASSERT_TRUE(waitClosed(popup));
    EXPECT_FALSE(popup.processing());
    EXPECT_EQ(window.keyButton(0)->text(), "Up Arrow");
    EXPECT_EQ(window.config().keyBindings.primary[0], 200);

    saveAndExit();
    EXPECT_EQ(saved(), patched(golden(), keyOffset(4, 1), "\xff\xff\xff\xff"s));
}

// A (X keycode 38) and W (X keycode 25) are both down at the first tick. W is taken because its
// stored code 17 is lower than A's 30.
TEST_F(KonfigWindow, PopupTakesTheLowestCodeDownAtATick) {
    TForm1& window = open();
    TForm2& popup = clickKeyButton(2);
    // Both go down before the first tick.
    sendKey(&popup, QEvent::KeyPress, Qt::Key_A, 38);
    sendKey(&popup, QEvent::KeyPress, Qt::Key_W, 25);
    ASSERT_TRUE(waitClosed(popup));
    EXPECT_EQ(window.config().keyBindings.primary[2], 17);
    sendKey(&popup, QEvent::KeyRelease, Qt::Key_A, 38);
    sendKey(&popup, QEvent::KeyRelease, Qt::Key_W, 25);
}

// Space, held since before the popup opened, is taken at the first tick as 57.
TEST_F(KonfigWindow, KeyHeldWhenThePopupOpensIsAssignedAtTheFirstTick) {
    TForm1& window = open();
    sendKey(&window, QEvent::KeyPress, Qt::Key_Space, 65);
    // A tap long before the popup opens is not taken for an answer.
    sendKey(&window, QEvent::KeyPress, Qt::Key_Q, 24);
    sendKey(&window, QEvent::KeyRelease, Qt::Key_Q, 24);
    TForm2& popup = clickKeyButton(10);
    ASSERT_TRUE(waitClosed(popup));
    EXPECT_EQ(window.config().keyBindings.primary[10], 57);
    sendKey(&window, QEvent::KeyRelease, Qt::Key_Space, 65);
}

// The popup is 314x86, frameless, kept on top, modal, and centred on the window within two pixels.
// Its picture is saved in KONFIG_SHOT_DIR.
TEST_F(KonfigWindow, PopupWindow) {
    TForm1& window = open();
    TForm2& popup = clickKeyButton(1);
    EXPECT_EQ(popup.size(), QSize(314, 86));
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NE(popup.windowModality(), Qt::NonModal);
    EXPECT_EQ(popup.findChild<QLabel*>("lbTekst")->text(), "Press a key for this action.");
    EXPECT_EQ(popup.findChild<QPushButton*>("btnZaden")->text(), "None");
    EXPECT_EQ(popup.findChild<QPushButton*>("btnAnuluj")->text(), "Cancel");
    const QPoint offset = popup.geometry().center() - window.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    QDir().mkpath(QStringLiteral(KONFIG_SHOT_DIR));
    EXPECT_TRUE(popup.grab().save(QStringLiteral(KONFIG_SHOT_DIR "/konfig-popup.png")));
    click(popup.findChild<QPushButton*>("btnAnuluj"));
    EXPECT_TRUE(waitClosed(popup));
}

// Every text fits its control, and each page is kept as a picture.
TEST_F(KonfigWindow, EveryTextFitsAndScreenshotsOfEachPage) {
    TForm1& window = open();
    QDir().mkpath(QStringLiteral(KONFIG_SHOT_DIR));
    const char* names[] = {"graphics", "sound", "other", "keys"};
    for (int page = 0; page < 4; ++page) {
        showPage(page);
        // What showing the page left queued runs before the picture is taken.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage shot = window.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(
            shot.save(QStringLiteral(KONFIG_SHOT_DIR "/konfig-%1.png").arg(QLatin1String(names[page]))));
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Each label's text must fit its content width, and its preferred height may exceed its
        // height by at most two pixels.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(label->sizeHint().height(), label->height() + 2) << label->text().toStdString();
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QToolButton*>(button))
            continue; // key buttons: checked below with the longest default name
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    }
    // Tags 0, 100, 11 and 131 cover both columns. Each caption, with six pixels to spare, must fit
    // its button.
    for (int tag : {0, 100, 11, 131}) {
        QToolButton* button = window.keyButton(tag);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 6, button->width())
            << button->text().toStdString();
    }
}

// The window system withholds key events from a window that a modal one
// blocks: a key let go while the popup is open never reports its release.
// The keyboard's own state lets it go, so no capture takes a key that is up.
TEST_F(KonfigWindow, AKeyLetGoWhileThePopupBlocksTheWindowIsNotTaken) {
    // The key table reads this test-owned keyboard state through setKeyboardReader, and the reads
    // are counted. A key can then go up in the state without any release event.
    KeyStateTable::KeyboardState keyboard{};
    int reads = 0;
    keys_.setKeyboardReader([&](KeyStateTable::KeyboardState& state) {
        ++reads;
        state = keyboard;
        return true;
    });
    TForm1& window = open();
    showPage(3);
    const int32_t before = window.config().keyBindings.primary[10];
    // Entry 16 of the state and the Q press go down together, and the key table must report 16 as
    // held.
    keyboard[16] = true;
    QTest::keyPress(window.windowHandle(), Qt::Key_Q); // by way of the window system
    ASSERT_TRUE(keys_.held(16));
    TForm2& popup = clickKeyButton(10);
    // Let go before the popup's first tick; the blocked window never hears of it.
    keyboard[16] = false;
    QTest::keyRelease(window.windowHandle(), Qt::Key_Q);
    // Waits for ten more reads after the popup opened, or for the popup to close. A still-open
    // popup shows that the key was not taken, because the reader already reported it as up.
    const int afterOpening = reads;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reads >= afterOpening + 10 || !popup.isVisible(); }, test::kDeadlineMs));
    EXPECT_TRUE(popup.isVisible()) << "took Q, which is up";
    EXPECT_EQ(window.config().keyBindings.primary[10], before);
    click(popup.findChild<QPushButton*>("btnAnuluj"));
    ASSERT_TRUE(waitClosed(popup));
}

// What the X server shows of the popup, not the widget's own picture: its text
// and both buttons, dark on light.
TEST_F(KonfigWindow, ThePopupShowsItsTextAndButtonsOnTheScreen) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    open();
    TForm2& popup = clickKeyButton(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup, test::kDeadlineMs));
    const auto shown = [&] { return popup.screen()->grabWindow(popup.winId()).toImage(); };
    // Dark and light pixels of a rectangle of the popup, by the grey level.
    const auto darkAndLight = [](const QImage& image, const QRect& area) {
        int dark = 0, light = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                dark += grey < 100;
                light += grey > 180;
            }
        return std::pair{dark, light};
    };
    const QRect text = popup.findChild<QLabel*>("lbTekst")->geometry();
    const QRect none = popup.findChild<QPushButton*>("btnZaden")->geometry();
    const QRect cancel = popup.findChild<QPushButton*>("btnAnuluj")->geometry();
    QImage image;
    // Drawn once the window is mapped; the deadline only ends a popup never drawn.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            image = shown();
            return image.size() == popup.size() && darkAndLight(image, text).first > 100;
        },
        test::kDeadlineMs))
        << "no text on the screen";
    for (const QRect& area : {text, none, cancel}) {
        const auto [dark, light] = darkAndLight(image, area);
        EXPECT_GT(dark, 20) << "text of " << area.x() << "," << area.y();
        // Each area needs more than 20 dark pixels and light pixels over more than half of its
        // area.
        EXPECT_GT(light, area.width() * area.height() / 2) << "background of " << area.x() << "," << area.y();
    }
    click(popup.findChild<QPushButton*>("btnAnuluj"));
    ASSERT_TRUE(waitClosed(popup));
}

// Real X key events through the X server to the open popup.
TEST_F(KonfigWindow, RealXKeyEventsReachThePopup) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    // Sends key events through the XTEST extension; the test is skipped when the server lacks it.
    FakeXKeyboard keyboard;
    if (!keyboard.available())
        GTEST_SKIP() << "no XTEST extension";
    TForm1& window = open();
    TForm2& popup = clickKeyButton(3);
    // The X server sends the key to the window that holds the keyboard,
    // whether or not a window manager gave it the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.holdsKeyboard(); }, test::kDeadlineMs));
    keyboard.key("Shift_R", true);
    // The key is released before the result is asserted, so a failed wait does not leave Shift_R
    // held on the X server.
    const bool closed = waitClosed(popup);
    keyboard.key("Shift_R", false);
    ASSERT_TRUE(closed);
    EXPECT_EQ(window.config().keyBindings.primary[3], 54);
    saveAndExit();
    EXPECT_EQ(saved().substr(keyOffset(3, 0), 4), le32(54));
}

} // namespace
} // namespace qx7k
