/*
 * A frameless, stay-on-top start dialog that first shows a loading gauge and then the choice of a
 * profile. The constructor builds the widgets and FormCreate fills in their texts; showLoading and
 * advanceGauge drive the loading mode. chooseProfile runs WyborProfilu, which loads and fills the
 * list, and either accepts at once when the remember option is on or runs the modal loop. mode_
 * decides in FormShow which panel shows and whether Enter acts. done writes the remember checkbox
 * to the configuration unless the close button set terminate_, which chooseProfile returns as
 * false.
 */
#include "app/start/start_window.h"

#include "app/start/start_texts.h"
#include "game/common/qt/cp1250_text.h"
#include "game/core/game_state.h"
#include "game/core/profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace qx7k {
namespace {

namespace texts = start_texts;

// The profile panel starts 40 pixels down, under the title, and is the window height less 40 tall.
constexpr int kPanelTop = 40;
// Columns of the profile panel: labels, inputs, buttons.
constexpr int kLabelX = 10;
constexpr int kLabelWidth = 150;
constexpr int kInputX = 162;
constexpr int kInputWidth = 150;
constexpr int kButtonX = 318;
constexpr int kButtonWidth = 58;
// One row height for every label, input and button; the panel's rows sit at y 6, 64 and 98.
constexpr int kRowHeight = 22;

// Only key presses count, and both the main Return key and the keypad Enter.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The parent takes ownership as a Qt child; the object name lets the style sheet pick a widget by
// #name.
template <class W> W* make(QWidget* parent, const char* name, int x, int y, int width, int height) {
    W* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// Neither default nor auto-default, so Enter never presses a button by itself; the window's key
// handling decides what Enter does.
QPushButton* makeButton(QWidget* parent, const char* name, int y, const char* caption) {
    auto* button = make<QPushButton>(parent, name, kButtonX, y, kButtonWidth, kRowHeight);
    button->setText(QString::fromLatin1(caption));
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, int y, const char* caption) {
    auto* label = make<QLabel>(parent, name, kLabelX, y, kLabelWidth, kRowHeight);
    label->setText(QString::fromLatin1(caption));
    return label;
}

} // namespace

TFormStart::TFormStart(GameState& game, QWidget* parent) : QDialog(parent), g_(game) {
    setObjectName(QStringLiteral("FormStart"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);

    pnlGlowny = make<QWidget>(this, "pnlGlowny", 0, 0, kStartWindowWidth, kStartWindowHeight);
    // On the panel that holds the controls, not on the window: a style sheet
    // also reaches every window owned by the one it is set on, and the message
    // boxes raised over this one must keep the normal colours.
    pnlGlowny->setStyleSheet(
        QStringLiteral("QLabel, QCheckBox { color: white; }"
                       "QPushButton, QToolButton { color: white; background-color: #202020;"
                       " border: 1px solid #707070; }"
                       "QPushButton:disabled { color: #606060; border-color: #404040; }"
                       "QToolButton#btnZamknij { border: none; background: transparent;"
                       " font-size: 18px; }"));
    // The palette together with autoFill paints the panel black under the white texts from the
    // style sheet.
    QPalette black = pnlGlowny->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlGlowny->setPalette(black);
    pnlGlowny->setAutoFillBackground(true);

    lbTytul = make<QLabel>(pnlGlowny, "lbTytul", 0, 4, kStartWindowWidth, 34);
    QFont title = font();
    title.setPixelSize(25);
    title.setBold(true);
    lbTytul->setFont(title);
    lbTytul->setAlignment(Qt::AlignCenter);

    // A 22-pixel square in the top right corner, 26 pixels in from the right edge.
    btnZamknij = make<QToolButton>(pnlGlowny, "btnZamknij", kStartWindowWidth - 26, 4, 22, 22);
    btnZamknij->setText(QStringLiteral(u"\u00D7"));
    btnZamknij->setAutoRaise(true);

    // The bar counts from 0 to kLoadingSteps, and each advanceGauge adds one.
    progres = make<QProgressBar>(pnlGlowny, "progres", 16, 42, kStartWindowWidth - 32, 12);
    progres->setRange(0, kLoadingSteps);
    progres->setValue(0);
    progres->setTextVisible(false);
    LbInfo = make<QLabel>(pnlGlowny, "LbInfo", 16, 55, kStartWindowWidth - 32, 18);

    // The panel covers the area of the gauge and info label from y 40; FormShow shows either the
    // panel or those two.
    pnlProfil = make<QWidget>(pnlGlowny, "pnlProfil", 0, kPanelTop, kStartWindowWidth,
                              kStartWindowHeight - kPanelTop);
    lbWybierz = makeLabel(pnlProfil, "lbWybierz", 6, "");
    cmbProfil = make<QComboBox>(pnlProfil, "cmbProfil", kInputX, 6, kInputWidth, kRowHeight);
    btnOK = makeButton(pnlProfil, "btnOK", 6, "");
    chkZapamietaj =
        make<QCheckBox>(pnlProfil, "chkZapamietaj", kInputX, 32, kStartWindowWidth - kInputX - 8, 20);
    lbDodaj = makeLabel(pnlProfil, "lbDodaj", 64, "");
    edDodaj = make<QLineEdit>(pnlProfil, "edDodaj", kInputX, 64, kInputWidth, kRowHeight);
    edDodaj->setMaxLength(static_cast<int>(kMaxProfileNameLength));
    btnDodaj = makeButton(pnlProfil, "btnDodaj", 64, "");
    lbUsun = makeLabel(pnlProfil, "lbUsun", 98, "");
    lbUser = make<QLabel>(pnlProfil, "lbUser", kInputX, 98, kInputWidth, kRowHeight);
    btnUsun = makeButton(pnlProfil, "btnUsun", 98, "");

    connect(btnZamknij, &QToolButton::clicked, this, [this] { btnZamknijClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnDodaj, &QPushButton::clicked, this, [this] { btnDodajClick(); });
    connect(btnUsun, &QPushButton::clicked, this, [this] { btnUsunClick(); });
    connect(cmbProfil, &QComboBox::currentIndexChanged, this, [this] { cmbProfilChange(); });
    // Key preview: Enter is the window's own in every control.
    for (QWidget* control : std::initializer_list<QWidget*>{cmbProfil, btnOK, chkZapamietaj, edDodaj,
                                                            btnDodaj, btnUsun, btnZamknij})
        control->installEventFilter(this);

    // The captions start empty and get their texts here.
    FormCreate();
}

void TFormStart::FormCreate() {
    mode_ = Loading;
    lbTytul->setText(QString::fromLatin1(texts::kTitle));
    lbWybierz->setText(QString::fromLatin1(texts::kSelect));
    lbDodaj->setText(QString::fromLatin1(texts::kAddNew));
    chkZapamietaj->setText(QString::fromLatin1(texts::kRemember));
    btnOK->setText(QString::fromLatin1(texts::kOk));
    btnDodaj->setText(QString::fromLatin1(texts::kAdd));
    btnUsun->setText(QString::fromLatin1(texts::kDelete));
    lbUsun->setText(QString::fromLatin1(texts::kDeleteSelected));
    setFixedSize(kStartWindowWidth, kStartLoadingHeight);
}

void TFormStart::showLoading() {
    mode_ = Loading;
    show();
    // Painted at once instead of on a later pass of the event loop, so the window is seen before
    // the loading work begins.
    repaint();
}

void TFormStart::advanceGauge() {
    // Clamped: steps beyond kLoadingSteps leave the bar full.
    progres->setValue(std::min(progres->value() + 1, progres->maximum()));
    if (progres->isVisible())
        progres->repaint();
}

void TFormStart::showEvent(QShowEvent* event) {
    // The mode's layout and size are set before the base class shows the window.
    FormShow();
    QDialog::showEvent(event);
}

void TFormStart::FormShow() {
    chkZapamietaj->setChecked(g_.optionOn(kOptionRememberProfile));
    const bool profile = mode_ == Profile;
    pnlProfil->setVisible(profile);
    progres->setVisible(!profile);
    btnZamknij->setVisible(profile);
    LbInfo->setVisible(!profile);
    if (!profile)
        LbInfo->setText(QString::fromLatin1(texts::kLoading));
    // The height follows the mode, so the window is centred again after each resize.
    setFixedSize(kStartWindowWidth, profile ? kStartWindowHeight : kStartLoadingHeight);
    centreOnScreen();
    if (profile) {
        // With no profiles yet, typing a new name comes first.
        if (g_.profiles.list.names.empty())
            edDodaj->setFocus();
        else
            cmbProfil->setFocus();
        updateUser();
        if (damageToTell_) {
            // Cleared before the timer is posted, so a second show does not warn a second time.
            damageToTell_ = false;
            // Over the window once it shows, from the loop that shows it.
            QTimer::singleShot(0, this, [this] { tellDamagedList(); });
        }
    }
}

void TFormStart::tellDamagedList() {
    // Closed before the box came (a stop signal): nothing to tell over.
    if (!isVisible())
        return;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(texts::kErrorCaption),
                    QString::fromLatin1(damagedProfileListMessage()), QMessageBox::Ok, this);
    box.exec();
}

void TFormStart::centreOnScreen() {
    // Falls back to the primary screen; with none, the window stays where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // For a 400-wide window on a 1920-wide area starting at 0, x = (1920 - 400) / 2 = 760.
    move(area.x() + (area.width() - width()) / 2, area.y() + area.height() / 2 - height() / 2);
}

void TFormStart::WyborProfilu() {
    mode_ = Profile;
    // Hidden so that the next show sends a new show event, and FormShow lays out the profile mode.
    hide();
    LoadProfileList(g_);
    // Told once the choice shows; a damaged list never skips it (it clears the remember option).
    damageToTell_ = g_.profiles.list.damaged;
    // Set from the option before a possible automatic choice, so FormClose writes the same value
    // back.
    chkZapamietaj->setChecked(g_.optionOn(kOptionRememberProfile));
    WypelnijListeProfili();
    if (g_.optionOn(kOptionRememberProfile))
        btnOKClick();
}

bool TFormStart::chooseProfile() {
    // Reset on each call, so an earlier close does not carry over.
    terminate_ = false;
    WyborProfilu();
    if (!g_.optionOn(kOptionRememberProfile))
        exec();
    return !terminate_;
}

void TFormStart::WypelnijListeProfili() {
    const ProfileList& list = g_.profiles.list;
    // The signal blocker keeps clear and addItem from calling cmbProfilChange for every item;
    // updateUser runs once at the end instead.
    const QSignalBlocker quiet(cmbProfil);
    cmbProfil->clear();
    for (const std::string& name : sortedProfileNames(list))
        cmbProfil->addItem(fromCp1250(name));
    // An out-of-range selection falls back to the first item: selected 5 with 3 names gives 0.
    if (cmbProfil->count() > 0)
        cmbProfil->setCurrentIndex(list.selected >= 0 && list.selected < cmbProfil->count() ? list.selected
                                                                                            : 0);
    // With an empty list OK is disabled, and FormKeyPress then does nothing on Enter.
    btnOK->setEnabled(cmbProfil->count() > 0);
    updateUser();
}

void TFormStart::btnOKClick() {
    const int index = cmbProfil->currentIndex();
    // A null result for an index outside the list, such as -1 on an empty combo, leaves the dialog
    // open.
    const std::string* name = sortedProfileName(g_.profiles.list, index);
    if (!name)
        return;
    // The stored selection is the index in sorted order, the same order WypelnijListeProfili uses.
    g_.profiles.list.selected = index;
    std::string setName;
    CaveSetFormat format = CaveSetFormat::BDCFF;
    // With no valid selected set, the stats load with an empty set name and the BDCFF format.
    if (g_.sets.selectedSet >= 0 && static_cast<std::size_t>(g_.sets.selectedSet) < g_.sets.caveSets.size()) {
        setName = g_.sets.caveSets[static_cast<std::size_t>(g_.sets.selectedSet)].name;
        format = g_.sets.caveSets[static_cast<std::size_t>(g_.sets.selectedSet)].format;
    }
    LoadProfileStats(g_, std::string(*name), setName, format);
    // accept goes through done, which stores the remember checkbox.
    accept();
}

void TFormStart::btnDodajClick() {
    std::string refusal;
    const AddProfileResult result =
        addTypedProfile(g_.profiles.list, edDodaj->text().toStdU16String(), refusal);
    // Unusable shows the fixed rule text, and Unsavable shows the refusal that addTypedProfile
    // wrote.
    if (result == AddProfileResult::Unusable || result == AddProfileResult::Unsavable) {
        // The refusal names the character by its code point: ASCII.
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(texts::kErrorCaption),
                        QString::fromLatin1(result == AddProfileResult::Unsavable ? refusal.c_str()
                                                                                  : texts::kUnusableName),
                        QMessageBox::Ok, this);
        box.exec();
        edDodaj->setFocus();
        return;
    }
    // Any other result leaves the field and the list as they are.
    if (result != AddProfileResult::Added)
        return;
    // On disk at once: a program ended from outside must not lose the name.
    saveProfileList();
    edDodaj->clear();
    WypelnijListeProfili();
    updateUser();
    cmbProfil->setFocus();
}

void TFormStart::btnUsunClick() {
    const std::string* selected = sortedProfileName(g_.profiles.list, cmbProfil->currentIndex());
    if (!selected)
        return;
    // Copied, because removeProfile changes the list the pointer points into.
    const std::string name = *selected;
    const QString question =
        QString::fromLatin1(texts::kDeleteQuestion) + fromCp1250(name) + QStringLiteral(" ?");
    if (QMessageBox::question(this, QString::fromLatin1(texts::kQuestionCaption), question,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    removeProfile(g_.profiles.list, name);
    // Refilled before the write, so the combo reflects the removal even when the save fails.
    WypelnijListeProfili();
    saveProfileList();
}

void TFormStart::saveProfileList() {
    // The list stays in memory either way, and the shutdown writes it again.
    if (SaveProfileList(g_))
        return;
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(texts::kErrorCaption),
                    QString::fromLatin1(kProfileListSaveErrorMessage), QMessageBox::Ok, this);
    box.exec();
}

void TFormStart::cmbProfilChange() { updateUser(); }

void TFormStart::updateUser() { lbUser->setText(cmbProfil->currentText()); }

// Always true: the Enter is consumed whether or not anything ran.
bool TFormStart::FormKeyPress(QObject* source) {
    // Enter in the name field adds the name; anywhere else it chooses the profile when OK is
    // enabled.
    if (source == edDodaj)
        btnDodajClick();
    else if (btnOK->isEnabled())
        btnOKClick();
    return true;
}

bool TFormStart::eventFilter(QObject* watched, QEvent* event) {
    // While loading, Enter passes on to the default handling.
    if (isEnter(event) && mode_ == Profile)
        return FormKeyPress(watched);
    return QDialog::eventFilter(watched, event);
}

void TFormStart::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event) && mode_ == Profile) {
        // A null focus widget takes the OK branch.
        FormKeyPress(focusWidget());
        return;
    }
    // QDialog would reject on Escape, which would close the dialog without setting terminate_, and
    // chooseProfile would then report a chosen profile.
    if (event->key() == Qt::Key_Escape)
        return; // no cancel: the close button ends the program
    QDialog::keyPressEvent(event);
}

void TFormStart::FormClose() {
    // Stored as 1 or 0.
    g_.config.options[kOptionRememberProfile] = chkZapamietaj->isChecked() ? 1 : 0;
}

void TFormStart::done(int result) {
    // When the close button ends the program, the checkbox is not written to the configuration.
    if (!terminate_)
        FormClose();
    QDialog::done(result);
}

void TFormStart::btnZamknijClick() {
    // Set before reject, so done skips FormClose and chooseProfile returns false.
    terminate_ = true;
    reject();
}

void TFormStart::closeFromOutside() {
    // A box over this window (a refused name, the delete question, a failed
    // write, a loading error) runs a loop of its own: it goes first, as if dismissed.
    for (QMessageBox* box : findChildren<QMessageBox*>())
        box->reject();
    // While loading or hidden, nothing more happens here.
    if (mode_ == Profile && isVisible())
        btnZamknijClick();
}

} // namespace qx7k
