// The real game window in the editor state: entered from the title, with
// helpers to wait for ticks and a still view, to find a cell's pixel, and to
// answer the message boxes the editor asks.
#pragma once

#include "main_window_fixture.h"
// After the game's headers: Qt's "slots" keyword would clash with a member of theirs.
#include "dialog_test_support.h"
#include "editor/ui/palette_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

namespace qx7k::test {

// Answers the next message box with the button given, keeping its text.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text_ = box->text().toStdString();
            timer_.stop();
            box->button(button)->click();
        });
        timer_.start();
    }
    bool answered() const { return !text_.empty(); }
    const std::string& text() const { return text_; }

private:
    QTimer timer_;
    std::string text_;
};

// Answers every message box that opens while it lives with the button given,
// keeping the texts and default buttons in order. Each box is made the active
// window first, as a window manager makes a new dialog: the window under it
// loses the focus, as it does for a user.
class EveryBoxAnswerer {
public:
    // QMessageBox::NoButton answers with Enter, that is the box's default.
    explicit EveryBoxAnswerer(QMessageBox::StandardButton button) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (box != seen_) {
                seen_ = box;
                waited_ = 0;
                texts_.push_back(box->text().toStdString());
                captions_.push_back(box->windowTitle().toStdString());
                defaults_.push_back(box->defaultButton() ? box->standardButton(box->defaultButton())
                                                         : QMessageBox::NoButton);
                box->activateWindow();
            }
            // The activation may never come without a window manager.
            if (!box->isActiveWindow() && ++waited_ < kActivationTicks)
                return;
            if (button == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->button(button)->click();
        });
        timer_.start();
    }
    const std::vector<std::string>& texts() const { return texts_; }
    const std::vector<std::string>& captions() const { return captions_; }
    const std::vector<QMessageBox::StandardButton>& defaults() const { return defaults_; }

private:
    static constexpr int kActivationTicks = 100;
    QTimer timer_;
    QMessageBox* seen_ = nullptr;
    int waited_ = 0;
    std::vector<std::string> texts_;
    std::vector<std::string> captions_;
    std::vector<QMessageBox::StandardButton> defaults_;
};

class EditorWindowTest : public MainWindowTest {
protected:
    // The start-up, the title's editor key, then the editor state.
    static void enterEditor(TForm1& window) {
        startUp(window);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        openEditor(window);
    }

    // Into the editor, the palette on the screen; started up first unless `started`.
    static void enterWithPalette(TForm1& window, bool started = false) {
        if (started)
            openEditor(window);
        else
            enterEditor(window);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.palette(), kDeadlineMs));
    }

    // From the title of a window started up.
    static void openEditor(TForm1& window) {
        GameState& g = window.game();
        ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= 10; }));
        tap(window, Qt::Key_E);
        ASSERT_TRUE(waitFor([&] { return g.machine.state == GameStateId::Editor; }))
            << "the editor key opens the editor";
        ASSERT_TRUE(g.machine.editorOn);
    }

    // The cave marked changed without turning its objects into a map (and
    // without the question that asks before it).
    static void markChangedKeepingObjects(TForm1& window) {
        GameState& g = window.game();
        g.editor.ready = false;
        window.editor().ChkZmienionyClick(true);
        g.editor.ready = true;
    }

    static void waitTicks(const GameState& game, int ticks) {
        const int32_t until = game.machine.tickCount + ticks;
        ASSERT_TRUE(waitFor([&] { return game.machine.tickCount >= until; }));
    }

    // The mouse over a pixel of the window, the move delivered at once (see
    // moveMouse), and two ticks for the cursor's cell to follow.
    static void hover(TForm1& window, QPoint point) {
        editor::test::moveMouse(&window, point);
        waitTicks(window.game(), 2);
    }

    // The mouse over `point`, and then until the camera has come to rest on the
    // editor's view: on its target with the mouse over the window (a crossing
    // event of the real pointer may take the mouse out: it is moved in again),
    // and the view's offsets holding for a while (a late resize moves them).
    static void hoverUntilStillView(TForm1& window, QPoint point) {
        const GameState& game = window.game();
        editor::test::moveMouse(&window, point);
        ASSERT_TRUE(waitFor([&] {
            if (!game.mouse.inside)
                editor::test::moveMouse(&window, point);
            return game.mouse.inside && game.view.cx == game.editor.viewX &&
                   game.view.cy == game.editor.viewY;
        })) << "the camera reaches the editor's view";
        double ox = NAN, oy = NAN;
        ASSERT_TRUE(waitFor([&] {
            if (game.view.ox == ox && game.view.oy == oy)
                return true;
            ox = game.view.ox;
            oy = game.view.oy;
            const int32_t until = game.machine.tickCount + 20;
            waitFor([&] { return game.machine.tickCount >= until; });
            return false;
        }));
    }

    // The window pixel at the centre of grid cell (x, y), by the cursor's cell rule.
    static QPoint cellCentre(const GameState& game, int x, int y) {
        const ViewState& v = game.view;
        const double w = game.cave.gra.visibleWidth2, h = game.cave.gra.visibleHeight2;
        const double px = (x - 1.5 - (w / 2 - v.ox)) * v.clientWidth / v.columns;
        const double py = (y - 1.5 - (v.oy - v.rows + h / 2)) * v.clientHeight / v.rows;
        return {static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))};
    }
};

} // namespace qx7k::test
