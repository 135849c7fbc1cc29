// A stroke on the game window whose press asks before the cave is changed:
// the mouse goes on under the question as a user's would. The presses and
// releases go through the window system's path, so a window that the open
// question blocks does not see them, as on the screen.
#include "editor_e2e_support.h"

#include "editor/core/editor_session.h"
#include "editor/ui/palette_window.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qx7k {
namespace {

struct StrokeCase {
    friend void PrintTo(const StrokeCase& stroke, std::ostream* out) { *out << stroke.name; }
    const char* name;
    EditorTool tool;
    bool releasedDuringQuestion;
    QMessageBox::StandardButton answer;
    bool pressCellDrawn;  // the stroke that asked is applied
    bool heldAfterAnswer; // the stroke goes on
};

const StrokeCase kStrokeCases[] = {
    {"DrawReleasedThenYes", EditorTool::Draw, true, QMessageBox::Yes, true, false},
    {"DrawReleasedThenNo", EditorTool::Draw, true, QMessageBox::No, false, false},
    {"DrawHeldThenYes", EditorTool::Draw, false, QMessageBox::Yes, true, true},
    {"DrawHeldThenNo", EditorTool::Draw, false, QMessageBox::No, false, false},
    {"RectangleReleasedThenYes", EditorTool::Rectangle, true, QMessageBox::Yes, true, false},
    {"RectangleReleasedThenNo", EditorTool::Rectangle, true, QMessageBox::No, false, false},
};

class StrokeUnderQuestionTest : public test::EditorWindowTest,
                                public ::testing::WithParamInterface<StrokeCase> {
protected:
    // The window system's press or release at a pixel of the game window.
    static void press(TForm1& window, QPoint point) {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, point);
    }
    static void release(TForm1& window, QPoint point) {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, point);
    }
    // The window system drops a move to where the pointer already is (a test
    // before may have left it there): it comes from a pixel aside.
    static void moveTo(TForm1& window, QPoint point) {
        QTest::mouseMove(window.windowHandle(), point + QPoint(1, 1));
        QTest::mouseMove(window.windowHandle(), point);
    }
};

TEST_P(StrokeUnderQuestionTest, TheButtonsAfterTheAnswerAreTheRealOnes) {
    const StrokeCase& c = GetParam();
    TForm1 window;
    enterWithPalette(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    ASSERT_EQ(g.cave.gra.currentCave, 1) << "the first cave has objects on some levels only";
    g.editor.tool = c.tool;
    g.editor.element = kBoulder;
    hoverUntilStillView(window, QPoint(window.width() / 2, window.height() / 2));
    ASSERT_FALSE(HasFatalFailure());
    const QPoint first(std::max(3, g.editor.cellX - 2), std::max(3, g.editor.cellY - 1));
    const std::vector<QPoint> later = {first + QPoint(1, 0), first + QPoint(2, 0), first + QPoint(2, 1)};
    for (const QPoint& cell : std::vector<QPoint>{first, later[0], later[1], later[2]})
        ASSERT_NE(g.cave.grid.code(cell.x(), cell.y()), kBoulder) << cell.x() << "," << cell.y();
    const QPoint start = cellCentre(g, first.x(), first.y());
    moveTo(window, start);
    ASSERT_TRUE(waitFor([&] { return g.editor.cellX == first.x() && g.editor.cellY == first.y(); }));

    // The question comes from the press's tick; the user lets go of the
    // button (or not) while it shows, then answers.
    bool asked = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || asked)
            return;
        asked = true;
        if (c.releasedDuringQuestion)
            release(window, start);
        box->button(c.answer)->click();
    });
    watch.start();
    press(window, start);
    ASSERT_TRUE(waitFor([&] { return asked && !QApplication::activeModalWidget(); })) << "the press asks";
    watch.stop();
    waitTicks(g, 3);

    EXPECT_EQ(g.mouse.leftHeld, c.heldAfterAnswer);
    if (!c.releasedDuringQuestion) {
        release(window, start);
        ASSERT_TRUE(waitFor([&] { return !g.mouse.leftHeld; }))
            << "the release after the answer ends the stroke";
    }

    // On over other cells without a button, as the user goes on.
    for (const QPoint& cell : later) {
        moveTo(window, cellCentre(g, cell.x(), cell.y()));
        ASSERT_TRUE(waitFor([&] { return g.editor.cellX == cell.x() && g.editor.cellY == cell.y(); }))
            << g.editor.cellX << "," << g.editor.cellY << " mouse " << g.mouse.x << "," << g.mouse.y
            << " want " << cell.x() << "," << cell.y();
        waitTicks(g, 3);
    }
    EXPECT_EQ(g.cave.grid.code(first.x(), first.y()) == kBoulder, c.pressCellDrawn);
    for (const QPoint& cell : later)
        EXPECT_NE(g.cave.grid.code(cell.x(), cell.y()), kBoulder) << cell.x() << "," << cell.y();
    EXPECT_EQ(window.editor().caveChanged(), c.answer == QMessageBox::Yes);

    // Dropping the changes reads the cave again and asks nothing.
    test::EveryBoxAnswerer no(QMessageBox::No);
    if (window.editor().caveChanged())
        QTest::mouseClick(window.palette().BtnAnuluj(), Qt::LeftButton);
    moveTo(window, start);
    waitTicks(g, 10);
    EXPECT_EQ(no.texts(), std::vector<std::string>());
    EXPECT_FALSE(window.editor().caveChanged());
    EXPECT_NE(g.cave.grid.code(first.x(), first.y()), kBoulder);
}

INSTANTIATE_TEST_SUITE_P(, StrokeUnderQuestionTest, ::testing::ValuesIn(kStrokeCases),
                         [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

} // namespace
} // namespace qx7k
