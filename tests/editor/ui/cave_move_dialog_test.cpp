/*
 * Drives the cave move and copy dialog through Execute, which runs it modally. Each test first
 * queues a duringModal callback that inspects and operates the shown dialog and then closes it,
 * and only afterwards checks what Execute returned. caves builds the dialog's cave source from a
 * count, a thumbnail painter that can record which caves it drew, and a name function. The tests
 * pin the slider's range in each mode, which way keys, page clicks, the wheel and a drag over the
 * preview move it, and that one dialog object can be executed again.
 */
#include "editor/ui/cave_move_dialog.h"

#include "dialog_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

namespace qx7k::editor::test {
namespace {

using Dialog = TfrmCaveMove;

// Thumbnails are 90 by 37, tinted by hue cave * 50 mod 360, so cave 3 gets hue 150. When drawn is
// given, each index the dialog asks to paint is appended to it, so it must outlive the dialog's
// painting.
CaveMoveCaves caves(int count, std::vector<int>* drawn = nullptr) {
    return {count,
            [drawn](int cave) {
                if (drawn)
                    drawn->push_back(cave);
                QImage thumbnail(90, 37, QImage::Format_RGB32);
                thumbnail.fill(QColor::fromHsv(cave * 50 % 360, 160, 200));
                return thumbnail;
            },
            [](int cave) { return "Jaskinia \xB3" + std::to_string(cave + 1); }};
}

// Children are found by object name, so renaming them in the dialog breaks these lookups.
QSlider* slider(Dialog& dialog) { return child<QSlider>(dialog, "trPozycja"); }
QString positionText(Dialog& dialog) { return child<QLabel>(dialog, "lbNowaPozycja")->text(); }

// Positive steps mean the wheel turned away from the user, at 120 eighths of a degree per notch.
// The event goes to the dialog itself, placed at the preview box's centre mapped into dialog
// coordinates.
void wheelOverPreview(Dialog& dialog, int steps) {
    QWidget* box = child<QWidget>(dialog, "pntEtap");
    const QPointF at = box->mapTo(&dialog, box->rect().center());
    QWheelEvent wheel(at, dialog.mapToGlobal(at), {}, {0, steps * 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&dialog, &wheel);
}

// In copy mode the slider runs from 0 to the cave count, one slot more than there are caves, so
// position 3 of 3 puts the copy last. modal.depth is 1 inside and 0 after, so the notice hook
// brackets the modal run.
TEST(CaveMoveDialogTest, CopyMayPutTheNewCaveAfterTheLast) {
    ModalRecord modal;
    Dialog dialog(caves(3), modal.notice());
    int depthInside = -1;
    duringModal<Dialog>([&](Dialog& shown) {
        depthInside = modal.depth;
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Copy selected cave"));
        EXPECT_EQ(child<QLabel>(shown, "lbOperacja")->text(), QStringLiteral("Copy selected cave"));
        EXPECT_EQ(slider(shown)->minimum(), 0);
        EXPECT_EQ(slider(shown)->maximum(), 3);
        EXPECT_EQ(positionText(shown), QStringLiteral("Position of new cave: 1"));
        slider(shown)->setValue(3);
        // Labels and the preview show positions one-based: slider value 3 is position 4.
        EXPECT_EQ(positionText(shown), QStringLiteral("Position of new cave: 4"));
        EXPECT_EQ(shown.preview().entries(400).front().text, "Cave 1 -> 4");
        EXPECT_TRUE(saveScreenshot(shown, "cave_copy"));
        // Return on the slider accepts, and Execute returns the slider's value.
        QTest::keyClick(slider(shown), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Execute(CaveMoveMode::Copy, 0), 3);
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(modal.depth, 0);
}

// In move mode the maximum is count - 1 and the slider starts at the source index, here 1, shown
// as position 2.
TEST(CaveMoveDialogTest, UpIsTheSmallerPositionForKeysClicksAndTheWheel) {
    std::vector<int> drawn;
    Dialog dialog(caves(5, &drawn), {});
    duringModal<Dialog>([&](Dialog& shown) {
        QSlider* bar = slider(shown);
        EXPECT_EQ(bar->maximum(), 4);
        EXPECT_EQ(bar->value(), 1);
        EXPECT_EQ(positionText(shown), QStringLiteral("New position of the cave: 2"));
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 0);
        // A click below the thumb pages toward the larger positions.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
        EXPECT_EQ(bar->value(), 4);
        QTest::keyClick(bar, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 3);
        // One notch scrolls the system's number of lines, at least one position.
        wheelOverPreview(shown, 1);
        EXPECT_LT(bar->value(), 3) << "the wheel turned up goes toward the top";
        EXPECT_TRUE(bar->hasFocus());
        bar->setValue(2);
        wheelOverPreview(shown, -1);
        EXPECT_GT(bar->value(), 2);
        bar->setValue(3);
        EXPECT_EQ(positionText(shown), QStringLiteral("New position of the cave: 4"));
        runQueuedEvents();
        EXPECT_TRUE(saveScreenshot(shown, "cave_move"));
        child<QPushButton>(shown, "btnOK")->click();
    });
    EXPECT_EQ(dialog.Execute(CaveMoveMode::Move, 1), 3);
    // The band shows the moved cave, above it cave 4 and below it cave 5.
    for (const int cave : {1, 3, 4})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), cave), drawn.end()) << cave;
}

// The drag counts whole 20-pixel steps from the press point, not from the last move: 45 pixels
// down is 2 steps, so source 4 goes to 6, and 45 up from the same start gives 4 - 2 = 2.
TEST(CaveMoveDialogTest, DraggingThePreviewMovesOnePositionPerTwentyPixels) {
    Dialog dialog(caves(9), {});
    duringModal<Dialog>([&](Dialog& shown) {
        QWidget* box = child<QWidget>(shown, "pntEtap");
        const QPoint start(box->width() / 2, 100);
        QTest::mousePress(box, Qt::LeftButton, {}, start);
        moveMouse(box, start + QPoint(0, 45), Qt::LeftButton);
        EXPECT_EQ(slider(shown)->value(), 6);
        moveMouse(box, start - QPoint(0, 45), Qt::LeftButton);
        EXPECT_EQ(slider(shown)->value(), 2);
        QTest::mouseRelease(box, Qt::LeftButton, {}, start - QPoint(0, 45));
        moveMouse(box, start + QPoint(0, 100));
        EXPECT_EQ(slider(shown)->value(), 2) << "the drag ended with the release";
        child<QPushButton>(shown, "btnAnuluj")->click();
    });
    // Cancel makes Execute return a false value.
    EXPECT_FALSE(dialog.Execute(CaveMoveMode::Move, 4));

    // The dialog is reused: Execute starts afresh at the new source.
    duringModal<Dialog>([&](Dialog& shown) {
        // Copy mode with 9 caves gives maximum 9, and the value starts at the new source 7 rather
        // than at the 2 left by the last run.
        EXPECT_EQ(slider(shown)->maximum(), 9);
        EXPECT_EQ(slider(shown)->value(), 7);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute(CaveMoveMode::Copy, 7));
}

} // namespace
} // namespace qx7k::editor::test
