#include "konfig/key_capture_popup.h"

#include "konfig/key_text.h"
#include "konfig/konfig_texts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace qx7k {

namespace {

QPushButton* makeButton(const char* text, const char* name, int left, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 57, 144, 23);
    // Without focus and never default, so Space and Enter cannot press it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TForm2::TForm2(IKeyState& keys, KeyBindings& bindings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), keys_(keys),
      bindings_(bindings) {
    setObjectName(QStringLiteral("TForm2"));
    setFixedSize(314, 86);

    auto* panel = new QFrame(this);
    panel->setGeometry(0, 0, 314, 86);
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette highlight = panel->palette();
    highlight.setColor(QPalette::Window, highlight.color(QPalette::Light));
    panel->setPalette(highlight);

    lbTekst_ = new QLabel(QString::fromUtf8(konfig_text::kPressKey), panel);
    lbTekst_->setObjectName(QStringLiteral("lbTekst"));
    QFont bold = lbTekst_->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    lbTekst_->setFont(bold);
    lbTekst_->setAlignment(Qt::AlignCenter);
    lbTekst_->setWordWrap(true);
    lbTekst_->setGeometry(4, 4, 306, 48);

    btnZaden_ = makeButton(konfig_text::kNone, "btnZaden", 7, panel);
    btnAnuluj_ = makeButton(konfig_text::kCancel, "btnAnuluj", 158, panel);
    connect(btnZaden_, &QPushButton::clicked, this, &TForm2::btnZadenClick);
    connect(btnAnuluj_, &QPushButton::clicked, this, &TForm2::btnAnulujClick);

    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TForm2::PowerTimer1Process);
}

void TForm2::startCapture(int action, int column) {
    pendingAction_ = action;
    pendingColumn_ = column;
    // Forget taps made while nobody polled; keys still held stay down and are
    // seen at the first tick.
    keys_.poll();
    timer_.start();
    if (const QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    open();
}

void TForm2::PowerTimer1Process() {
    if (!timer_.isActive())
        return;
    // A grab asked for before the window is viewable fails, and a window
    // manager may keep the focus elsewhere: the grab is asked again until it holds.
    if (!holdsKeyboard_ && isVisible() && windowHandle())
        holdsKeyboard_ = windowHandle()->setKeyboardGrabEnabled(true);
    keys_.poll();
    if (const int code = firstDownKey(keys_))
        AssignKey(code);
}

void TForm2::AssignKey(int32_t code) {
    assignKey(bindings_, pendingAction_, pendingColumn_, code);
    stop(QDialog::Accepted);
    emit keyAssigned(pendingAction_, pendingColumn_);
}

void TForm2::btnZadenClick() { AssignKey(kNoKey); }

void TForm2::btnAnulujClick() { stop(QDialog::Rejected); }

void TForm2::stop(int result) {
    timer_.stop();
    done(result);
}

void TForm2::keyPressEvent(QKeyEvent* event) { event->accept(); }

void TForm2::reject() {
    // Only the Cancel button cancels (it closes through done()).
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    grabKeyboard();
}

void TForm2::hideEvent(QHideEvent* event) {
    releaseKeyboard();
    holdsKeyboard_ = false;
    QDialog::hideEvent(event);
}

} // namespace qx7k
