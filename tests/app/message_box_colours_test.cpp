// Message boxes raised over the start window, in both its modes, are drawn in
// the normal readable colours, not in those of the window under them.
#include "app/qt_host.h"
#include "app/start/start_texts.h"
#include "app/start/start_window.h"
#include "core_test_support.h"
#include "game/assets/tga_reader.h"
#include "game/core/profiles.h"
#include "tests/support/deadline.h"
#include "tests/support/text_contrast.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

namespace qx7k::test {
namespace {

namespace fs = std::filesystem;

// Reads every message box that opens while it lives, then closes it as
// Escape would (No, or the only button).
class BoxReader {
public:
    // Polls every 10 ms for the active modal widget. The timer also fires inside a box's own modal
    // loop, so the box is read and closed while the call that raised it is still waiting. Ticks
    // that find no box, another widget type, or a box not yet exposed do nothing.
    BoxReader() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Read once the window system shows it: before that its layout may not be done.
            if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            // Each box adds one entry to readings and one to owners, so index i of both lists is
            // the same box.
            readings.push_back(readBox(*box));
            owners.push_back(box->parentWidget());
            // Clicking the escape button makes a Yes/No question return its No. reject() closes a
            // box that has no escape button.
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->reject();
        });
        timer_.start(10);
    }

    // These stay empty if no box was read while this reader lived.
    std::vector<BoxReading> readings;
    std::vector<const QWidget*> owners;

private:
    QTimer timer_;
};

// Passes only if the message text is readable, at least one button was counted, and even the least
// readable button caption is readable.
void expectReadable(const BoxReading& box) {
    EXPECT_TRUE(box.message.readable()) << "the text: " << box.message;
    EXPECT_GT(box.buttons, 0);
    EXPECT_TRUE(box.worstButton.readable()) << "a button's caption: " << box.worstButton;
}

// Each test gets a fresh start window built over CoreTest's game. TearDown destroys the window
// before CoreTest::TearDown runs, the reverse of the order SetUp creates them in.
class MessageBoxColoursTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        form_ = std::make_unique<TFormStart>(game());
    }
    void TearDown() override {
        form_.reset();
        CoreTest::TearDown();
    }

    TFormStart& form() { return *form_; }
    void showLoading() {
        form().showLoading();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), kDeadlineMs));
    }
    // WyborProfilu is called before show(), so the window is already in its profile mode when it
    // is first exposed.
    void showProfiles() {
        form().WyborProfilu();
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), kDeadlineMs));
    }
    // The text replaces whatever is in edDodaj, and Return submits it the way a player's typing
    // would.
    void typeAndEnter(const QString& text) {
        auto* edit = form().findChild<QLineEdit*>(QStringLiteral("edDodaj"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private:
    std::unique_ptr<TFormStart> form_;
};

// The picture reader tells readable ink from unreadable ink, also at the limit.
TEST(TextContrast, ReadsTheInkOfAText) {
    // When drawn is false the picture is left blank. Only its background is checked, and it must
    // not count as readable.
    const struct {
        const char* name;
        QColor ink, background;
        bool drawn, readable;
    } cases[] = {
        {"white on the boxes' grey", Qt::white, QColor(0xEF, 0xEF, 0xEF), true, false},
        {"black on the boxes' grey", Qt::black, QColor(0xEF, 0xEF, 0xEF), true, true},
        {"white on black", Qt::white, Qt::black, true, true},
        {"just above the limit", QColor(0x76, 0x76, 0x76), Qt::white, true, true},
        {"just below the limit", QColor(0x77, 0x77, 0x77), Qt::white, true, false},
        {"no text at all", Qt::black, Qt::white, false, false},
    };
    for (const auto& c : cases) {
        // The picture is 240 × 40 with 24-pixel bold text centred in it, which gives the reader
        // enough ink pixels to find a colour.
        QImage picture(240, 40, QImage::Format_RGB32);
        picture.fill(c.background);
        if (c.drawn) {
            QPainter painter(&picture);
            QFont font;
            font.setPixelSize(24);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(c.ink);
            painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Readable"));
        }
        // Colours are compared by their #rrggbb names, so any difference in a channel fails the
        // test. The ink is checked only where text was drawn.
        const InkReading reading = readInk(picture, picture.rect());
        EXPECT_EQ(reading.background.name().toStdString(), c.background.name().toStdString()) << c.name;
        if (c.drawn) {
            EXPECT_EQ(reading.ink.name().toStdString(), c.ink.name().toStdString()) << c.name;
        }
        EXPECT_EQ(reading.readable(), c.readable) << c.name << ": " << reading;
    }
}

// The game's boxes during the load belong to the loading window: a texture
// that cannot be opened, a cave set that cannot be loaded, and the questions.
TEST_F(MessageBoxColoursTest, TheGamesBoxesOverTheLoadingWindowAreReadable) {
    // The Data folder exists but holds no mgla.tga, so LoadTGA fails when it opens the file and
    // raises its box through the host.
    fs::create_directory("Data");
    showLoading();
    QtGameHost host;
    // Every box the host raises gets the form as its parent. The owners check below depends on
    // this.
    host.setMessageOwner(&form());
    const struct {
        const char* name;
        std::function<void()> raise;
        const char* text;
    } cases[] = {
        {"a missing texture",
         [&] {
             TTextureImage image;
             EXPECT_FALSE(LoadTGA(image, "Data/mgla.tga", host));
         },
         "Could not open texture file! Data/mgla.tga"},
        {"a cave set that cannot be loaded",
         [&] { host.showError("Error while loading the caveset! The application will close now."); },
         "Error while loading the caveset! The application will close now."},
        {"a warning with Yes and No",
         [&] { EXPECT_FALSE(host.ask("Use windowed mode instead?", "Warning")); },
         "Use windowed mode instead?"},
        {"a question", [&] { EXPECT_FALSE(host.question("Are you sure?", "Question")); }, "Are you sure?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader per case means the count covers only the box this case raised. If the count
        // is zero, ASSERT ends the test before the other cases run.
        BoxReader reader;
        c.raise();
        ASSERT_EQ(reader.readings.size(), 1u);
        EXPECT_EQ(reader.owners[0], &form()) << "raised over the loading window";
        EXPECT_EQ(reader.readings[0].text, QString::fromLatin1(c.text));
        expectReadable(reader.readings[0]);
    }
    EXPECT_TRUE(form().isVisible());
}

// The start window's own boxes while the player chooses a profile.
TEST_F(MessageBoxColoursTest, TheProfileChoicesBoxesAreReadable) {
    // The list holds only Ann, so the delete button asks about Ann.
    writeFile(kProfileListFile, encodeProfileList(ProfileList{{"Ann"}, 0, false}));
    showProfiles();
    const struct {
        const char* name;
        std::function<void()> raise;
        const char* text;
    } cases[] = {
        {"a refused name", [&] { typeAndEnter(QStringLiteral("../Bob")); }, start_texts::kUnusableName},
        {"deleting a profile",
         [&] {
             QTest::mouseClick(form().findChild<QPushButton*>(QStringLiteral("btnUsun")), Qt::LeftButton);
         },
         "Do you really want to delete the profile: Ann ?"},
        {"a list that cannot be written",
         [&] {
             // A plain file now stands where the stats folder was, so the profile list cannot be
             // written.
             fs::remove_all(kStatsFolder);
             writeFile(kStatsFolder, "in the way");
             // Cid is a usable name, so it gets past the name check and reaches the save that
             // fails.
             typeAndEnter(QStringLiteral("Cid"));
         },
         kProfileListSaveErrorMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxReader reader;
        c.raise();
        ASSERT_EQ(reader.readings.size(), 1u);
        EXPECT_EQ(reader.owners[0], &form());
        EXPECT_EQ(reader.readings[0].text, QString::fromLatin1(c.text));
        expectReadable(reader.readings[0]);
    }
}

} // namespace
} // namespace qx7k::test
