// Driving the editor's modal dialogs from inside their loops, and saving
// pictures of them.
#pragma once

#include "ui_test_support.h"

#include "editor/ui/dialog_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace qx7k::editor::test {

// Records the notices of one dialog's modal loop.
struct ModalRecord {
    int depth = 0;
    int opened = 0;
    int closed = 0;
    ModalNotice notice() {
        return [this](bool open) {
            depth += open ? 1 : -1;
            ++(open ? opened : closed);
        };
    }
};

// Runs `during` inside the next modal loop, on the dialog that loop shows.
template <class Dialog> void duringModal(const std::function<void(Dialog&)>& during) {
    QTimer::singleShot(0, [during] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog is open";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kDeadlineMs));
        // Which widget has the keys is known only once the window system has
        // made the dialog active, which comes after it is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kDeadlineMs));
        during(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was still open";
            dialog->reject();
        }
    });
}

// Answers the next message box with OK and keeps its text.
inline void answerNextMessage(QString& text) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        text = box->text();
        box->accept();
        timer->deleteLater();
    });
    timer->start(10);
    // Gone after a generous while, should no box ever show.
    QTimer::singleShot(kDeadlineMs, timer, &QObject::deleteLater);
}

// A mouse move delivered at once (QTest::mouseMove goes through the window
// system and may arrive late).
inline void moveMouse(QWidget* widget, const QPoint& point, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::NoButton,
                     held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Types letters beyond ASCII too, which QTest::keyClicks cannot.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(widget, &release);
    }
}

template <class W> W* child(QWidget& parent, const char* name) {
    W* widget = parent.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace qx7k::editor::test
