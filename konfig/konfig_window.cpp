/*
 * Builds the settings window, fills its controls from the config file and writes them back on
 * save. FormCreate fixes the order: widgets and pages first, then the display-mode list, the
 * default key bindings, the file read, and last the key grid, whose buttons show the bindings.
 * config_ is the shared state: showValues copies it into the controls, zapiszkfg copies the
 * controls back and writes it, and the key popup writes config_.keyBindings directly through the
 * reference it was given, then signals keyAssigned so one button caption is refreshed. Each key
 * button carries a tag of action + 100 × column.
 */
#include "konfig/konfig_window.h"

#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "konfig/key_capture_popup.h"
#include "konfig/key_text.h"
#include "konfig/konfig_texts.h"
#include "platform/display/display_modes.h"
#include "platform/keys/key_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx7k {

namespace {

using namespace konfig_text;

// Key grid: one row per action, 20 pixels apart; the two button columns are
// placed from the right edge of the scroll box.
constexpr int kRowHeight = 20;
// In a box 481 wide (klawskrol_ gets kPagesRect's width), primary buttons start at 481 - 195 = 286
// and alternates at 481 - 110 = 371, so the grid is 371 + 80 + 4 = 455 wide.
constexpr int kKeyButtonWidth = 80;
constexpr int kPrimaryFromRight = 195;
constexpr int kAlternateFromRight = 110;
constexpr int kLabelLeft = 10;

// Page area and bottom bar.
constexpr QRect kListRect(8, 8, 120, 382);
// The list spans x 8..127 and the pages start at 136; 136 + 481 = 617, the same right edge as the
// Cancel button (515 + 102).
constexpr QRect kPagesRect(136, 8, 481, 382);
constexpr int kKeyHeaderTop = 38;
// The scroll box starts below the restore button (y 6 to 31) and the headers at kKeyHeaderTop (38,
// 16 high, ending at 54).
constexpr int kKeyBoxTop = 56;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

QCheckBox* makeCheckBox(const char* caption, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Positions are volumes 0..kMaxVolume with a tick at every step; a page step moves 5.
QSlider* makeVolumeSlider(const char* name, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(0, kMaxVolume);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setPageStep(5);
    return slider;
}

// The window title carries the page caption because TZakladki reads it to fill the list box.
QWidget* makePage(const char* caption, const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(text(caption));
    return page;
}

QVBoxLayout* pageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 8, 12, 8);
    return layout;
}

QComboBox* makeComboBox(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

TForm1::TForm1(DisplayModeProvider& modes, KeyStateTable& keys, const QString& folder, QWidget* parent)
    : QWidget(parent), modeProvider_(modes), keys_(keys), folder_(folder) {
    // A critical message box over this window by default; being a public member, it can be
    // replaced after construction.
    showError = [this](const QString& caption, const QString& message) {
        QMessageBox::critical(this, caption, message);
    };
    FormCreate();
}

void TForm1::FormCreate() {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(text(kCaption));
    // Replaces the program title that main set as the application display name.
    QGuiApplication::setApplicationDisplayName(text(kCaption));
    // The desktop's sans-serif face, at the pixel size the window is laid out for.
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);

    lbZakladki_ = new QListWidget(this);
    lbZakladki_->setObjectName(QStringLiteral("lbZakladki"));
    lbZakladki_->setGeometry(kListRect);
    lbZakladki_->setFont(boldFont(font));
    lbZakladki_->setFrameShape(QFrame::StyledPanel);
    lbZakladki_->setStyleSheet(QStringLiteral(
        "QListWidget { background: palette(window); } QListWidget::item { padding-left: 4px; }"));

    pgZakladki_ = new QStackedWidget(this);
    pgZakladki_->setObjectName(QStringLiteral("pgZakladki"));
    pgZakladki_->setGeometry(kPagesRect);
    // The add order fixes the list rows: 0 Graphics, 1 Sound, 2 Other, 3 Keys, since TZakladki
    // maps a list row to the same stack index.
    pgZakladki_->addWidget(buildGraphicsPage());
    pgZakladki_->addWidget(buildSoundPage());
    pgZakladki_->addWidget(buildOtherPage());
    pgZakladki_->addWidget(buildKeysPage());

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Separator at y 396, just below the page area's bottom edge at 8 + 382 = 390; the bottom
    // buttons sit at 406.
    line->setGeometry(0, 396, kClientWidth, 2);
    btnok_ = new QPushButton(text(kSaveAndExit), this);
    btnok_->setObjectName(QStringLiteral("btnok"));
    btnok_->setGeometry(397, 406, 110, 25);
    btnanuluj_ = new QPushButton(text(kCancel), this);
    btnanuluj_->setObjectName(QStringLiteral("btnanuluj"));
    btnanuluj_->setGeometry(515, 406, 102, 25);
    connect(btnok_, &QPushButton::clicked, this, &TForm1::btnokClick);
    connect(btnanuluj_, &QPushButton::clicked, this, &TForm1::btnanulujClick);

    // The popup keeps a reference to config_.keyBindings; it stays valid because config_ is only
    // ever assigned to, never replaced as an object.
    popup_ = new TForm2(keys_, config_.keyBindings, this);
    connect(popup_, &TForm2::keyAssigned, this, &TForm1::refreshKeyButton);

    // The mode list must exist before wczytajkfg's showValues looks up the stored mode, the
    // defaults must be set before wczytajkfg carries the bindings over its reset, and the grid
    // comes last so its first refresh shows the loaded keys.
    PobierzListeTrybowGraficznych();
    ustawieniadomyslneklawiszy();
    wczytajkfg();
    buildKeyGrid();

    // Bound after all four pages exist, so each refresh lists every page and selects the current
    // one.
    zakladki_.SetPageControl(pgZakladki_);
    zakladki_.SetListBox(lbZakladki_);
}

QWidget* TForm1::buildGraphicsPage() {
    QWidget* page = makePage(kPageGraphics, "tbGrafika");
    QVBoxLayout* layout = pageLayout(page);
    cbtrybgraf_ = makeComboBox("cbtrybgraf", {}, page);
    // A fixed-width font keeps the padded fields of displayModeText lined up from one item to the
    // next.
    cbtrybgraf_->setMaxVisibleItems(16);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    cbtrybgraf_->setFont(fixed);
    layout->addWidget(cbtrybgraf_);
    layout->addSpacing(12);
    chfullscreen_ = makeCheckBox(kFullscreen, "chfullscreen", page);
    chfullscreen_->setToolTip(text(kFullscreenHint));
    chFBO_ = makeCheckBox(kFbo, "chFBO", page);
    chBlurFBO_ = makeCheckBox(kBlurFbo, "chBlurFBO", page);
    layout->addWidget(chfullscreen_);
    layout->addWidget(chFBO_);
    layout->addWidget(chBlurFBO_);
    layout->addStretch();
    return page;
}

QWidget* TForm1::buildSoundPage() {
    QWidget* page = makePage(kPageSound, "tbDzwiek");
    QVBoxLayout* layout = pageLayout(page);
    cbdzwiek_ = makeComboBox("cbdzwiek", {text(kNoSound), text(kDirectSound)}, page);
    layout->addWidget(cbdzwiek_);
    TrVolDzw_ = makeVolumeSlider("TrVolDzw", page);
    TrVolMuz_ = makeVolumeSlider("TrVolMuz", page);
    TrVolTla_ = makeVolumeSlider("TrVolTla", page);
    const std::array<std::pair<const char*, QSlider*>, 3> volumes = {
        {{kSoundVolume, TrVolDzw_}, {kMusicVolume, TrVolMuz_}, {kBackgroundVolume, TrVolTla_}}};
    // Each volume gets a spacing, a caption label and its slider, in the order effects, music,
    // background.
    for (const auto& [caption, slider] : volumes) {
        layout->addSpacing(12);
        layout->addWidget(new QLabel(text(caption), page));
        layout->addWidget(slider);
    }
    layout->addStretch();
    return page;
}

QWidget* TForm1::buildOtherPage() {
    QWidget* page = makePage(kPageOther, "tbRozne");
    QVBoxLayout* layout = pageLayout(page);
    chZapamietajProfil_ = makeCheckBox(kRememberProfile, "chZapamietajProfil", page);
    chOdpauzowujAutopauze_ = makeCheckBox(kAutoResume, "chOdpauzowujAutopauze", page);
    layout->addWidget(chZapamietajProfil_);
    layout->addWidget(chOdpauzowujAutopauze_);
    layout->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text(kControlMode), page));
    QStringList modeNames;
    // One item per control-mode name in ControlModeNames order; showValues and zapiszkfg only ever
    // use indices 0 and 1.
    for (std::string_view name : ControlModeNames)
        modeNames << QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    cbRuch_ = makeComboBox("cbRuch", modeNames, page);
    row->addWidget(cbRuch_);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* TForm1::buildKeysPage() {
    QWidget* page = makePage(kPageKeys, "tbKlawisze");
    auto* restore = new QPushButton(text(kRestoreDefaultKeys), page);
    restore->setObjectName(QStringLiteral("ButPrzywrocDomyslne"));
    restore->setGeometry(8, 6, 150, 25);
    connect(restore, &QPushButton::clicked, this, &TForm1::ButPrzywrocDomyslneClick);

    klawskrol_ = new QScrollArea(page);
    klawskrol_->setObjectName(QStringLiteral("klawskrol"));
    // The box fills the page below kKeyBoxTop: 481 x (382 - 56) = 481 x 326.
    klawskrol_->setGeometry(0, kKeyBoxTop, kPagesRect.width(), kPagesRect.height() - kKeyBoxTop);
    klawskrol_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    klawskrol_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Not resizable, so the grid keeps the fixed size buildKeyGrid gives it and the box scrolls
    // over it vertically.
    klawskrol_->setWidgetResizable(false);
    return page;
}

void TForm1::buildKeyGrid() {
    // Column positions come from the box width, so buildKeysPage must have set its geometry first.
    const int boxWidth = klawskrol_->width();
    const int primaryLeft = boxWidth - kPrimaryFromRight;
    const int alternateLeft = boxWidth - kAlternateFromRight;
    const QFont bold = boldFont(font());

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("keyGrid"));
    // Height is 20 pixels per action plus 10; with 30 named actions, for example, 610 pixels.
    grid->setFixedSize(alternateLeft + kKeyButtonWidth + 4, kRowHeight * kNamedActionCount + 10);
    for (int action = 0; action < kNamedActionCount; ++action) {
        const std::string_view name = ActionNames[action];
        auto* label = new QLabel(QString::fromUtf8(name.data(), static_cast<int>(name.size())), grid);
        // Labels start at 20·action + 6, one pixel below their buttons at 20·action + 5, and end 4
        // pixels before the primary column (286 - 14 = 272 wide).
        label->setGeometry(kLabelLeft, kRowHeight * action + 9 - 3, primaryLeft - kLabelLeft - 4, 18);
        for (int column : {kPrimaryColumn, kAlternateColumn}) {
            // Action 7 in the alternate column (1) gives 107; KlawiszClick and keyButton split it
            // back with % 100 and / 100, which holds only while there are fewer than 100 named
            // actions.
            const int tag = action + 100 * column;
            auto* button = new QToolButton(grid);
            button->setObjectName(QStringLiteral("KeyButton%1").arg(tag));
            button->setAutoRaise(true);
            button->setFont(bold);
            // Without focus, a key button reacts only to the mouse.
            button->setFocusPolicy(Qt::NoFocus);
            button->setGeometry(column == kPrimaryColumn ? primaryLeft : alternateLeft,
                                kRowHeight * action + 5, kKeyButtonWidth, kRowHeight);
            connect(button, &QToolButton::clicked, this, [this, tag] { KlawiszClick(tag); });
            keyButtons_[column][action] = button;
        }
    }
    klawskrol_->setWidget(grid);
    // Captions are filled only once every button exists, since refreshKeyButton finds each one by
    // its tag.
    refreshKeyButtons();

    // Headers over the label column and the two button columns.
    QWidget* page = klawskrol_->parentWidget();
    // Headers sit on the page rather than in the scroll box, so they stay put while the grid
    // scrolls; adding the frame width lines them up with the grid's columns.
    const int gridLeft = klawskrol_->x() + klawskrol_->frameWidth();
    const std::array<std::tuple<const char*, const char*, int, int>, 3> headers = {{
        {kHeaderAction, "lbKlawiszNazwa", gridLeft + kLabelLeft, primaryLeft - kLabelLeft - 4},
        {kHeaderKey, "lbKlawisz", gridLeft + primaryLeft, kKeyButtonWidth},
        {kHeaderAltKey, "lbKlawiszAlt", gridLeft + alternateLeft, kKeyButtonWidth},
    }};
    for (const auto& [caption, name, left, width] : headers) {
        auto* header = new QLabel(text(caption), page);
        header->setObjectName(QString::fromLatin1(name));
        header->setFont(bold);
        header->setGeometry(left, kKeyHeaderTop, width, 16);
        // Only the two key headers are 80 wide, so only they are centred over their buttons; the
        // action header stays left-aligned.
        if (width == kKeyButtonWidth)
            header->setAlignment(Qt::AlignCenter);
    }
}

void TForm1::PobierzListeTrybowGraficznych() {
    // modes_ and the combo items are rebuilt together, so a combo index is always an index into
    // modes_; with no modes nothing is selected (-1).
    modes_ = sortDisplayModes(modeProvider_.displayModes());
    cbtrybgraf_->clear();
    for (const TDisplayMode& mode : modes_)
        cbtrybgraf_->addItem(QString::fromStdString(displayModeText(mode)));
    cbtrybgraf_->setCurrentIndex(modes_.empty() ? -1 : 0);
}

void TForm1::ustawieniadomyslneklawiszy() { setDefaultKeys(config_.keyBindings); }

void TForm1::wczytajkfg() {
    // The defaults replace everything except the bindings set just before; the file is then read
    // over this record and the controls are refilled from it.
    const KeyBindings keys = config_.keyBindings;
    config_ = defaultConfig();
    config_.keyBindings = keys;
    readConfigFileLenient(configPath().toStdString(), config_);
    showValues();
}

void TForm1::showValues() {
    // Matched on all four values: a stored 1024 x 768, 32 bpp, 60 Hz with only 75 Hz listed
    // selects item 0, the largest mode, and saving then writes that mode.
    const int mode = findDisplayMode(
        modes_, {config_.screenWidth, config_.screenHeight, config_.bitsPerPixel, config_.refreshRate});
    cbtrybgraf_->setCurrentIndex(mode >= 0 ? mode : (modes_.empty() ? -1 : 0));
    chfullscreen_->setChecked(config_.fullScreen != 0);
    chFBO_->setChecked(config_.options[kOptionFrameBufferObject] != 0);
    chBlurFBO_->setChecked(config_.options[kOptionBlur] != 0);
    chZapamietajProfil_->setChecked(config_.options[kOptionRememberProfile] != 0);
    chOdpauzowujAutopauze_->setChecked(config_.resume != 0);
    // Stored values without an item of their own still select a valid one.
    cbRuch_->setCurrentIndex(config_.options[kOptionControlMode] == 0 ? 0 : 1);
    // A stored soundOutput of 1 picks the second item; any other value is shown, and later saved,
    // as 0.
    cbdzwiek_->setCurrentIndex(config_.soundOutput == 1 ? 1 : 0);
    TrVolDzw_->setValue(config_.effectsVolume);
    TrVolMuz_->setValue(config_.musicVolume);
    TrVolTla_->setValue(config_.backgroundVolume);
}

bool TForm1::zapiszkfg() {
    const int mode = cbtrybgraf_->currentIndex();
    // With no mode listed, the mode that was read (or the default) is kept.
    if (mode >= 0 && mode < static_cast<int>(modes_.size())) {
        config_.screenWidth = modes_[mode].width;
        config_.screenHeight = modes_[mode].height;
        config_.bitsPerPixel = modes_[mode].bitsPerPixel;
        config_.refreshRate = modes_[mode].refreshRate;
    }
    config_.fullScreen = chfullscreen_->isChecked() ? 1 : 0;
    config_.soundOutput = cbdzwiek_->currentIndex() == 1 ? 1 : 0;
    config_.effectsVolume = TrVolDzw_->value();
    config_.musicVolume = TrVolMuz_->value();
    config_.backgroundVolume = TrVolTla_->value();
    config_.options[kOptionFrameBufferObject] = chFBO_->isChecked() ? 1 : 0;
    config_.options[kOptionBlur] = chBlurFBO_->isChecked() ? 1 : 0;
    config_.options[kOptionRememberProfile] = chZapamietajProfil_->isChecked() ? 1 : 0;
    config_.resume = chOdpauzowujAutopauze_->isChecked() ? 1 : 0;
    config_.options[kOptionControlMode] = cbRuch_->currentIndex() == 0 ? 0 : 1;
    // The save succeeds or fails with the file write alone; config_ already holds the control
    // values either way.
    return writeConfigFile(configPath().toStdString(), config_);
}

QString TForm1::configPath() const { return QDir(folder_).filePath(QString::fromLatin1(kConfigFileName)); }

QToolButton* TForm1::keyButton(int tag) const {
    // Tag 107 gives action 7 and column 1; a negative tag, a column above 1 or an action past
    // kNamedActionCount gives null.
    const int action = tag % 100;
    const int column = tag / 100;
    if (action >= kNamedActionCount || column > 1 || tag < 0)
        return nullptr;
    return keyButtons_[column][action];
}

void TForm1::refreshKeyButton(int action, int column) {
    // The caption comes from the bindings through KeyText, so a code of 0 or less shows the none
    // text.
    if (QToolButton* button = keyButton(action + 100 * column))
        button->setText(QString::fromStdString(KeyText(config_.keyBindings.at(column, action))));
}

void TForm1::refreshKeyButtons() {
    for (int action = 0; action < kNamedActionCount; ++action) {
        refreshKeyButton(action, kPrimaryColumn);
        refreshKeyButton(action, kAlternateColumn);
    }
}

// The popup reports a capture through keyAssigned, which refreshes just that one button.
void TForm1::KlawiszClick(int tag) { popup_->startCapture(tag % 100, tag / 100); }

void TForm1::ButPrzywrocDomyslneClick() {
    // Only the bindings return to their defaults; the other controls are untouched, and nothing is
    // written until Save.
    ustawieniadomyslneklawiszy();
    refreshKeyButtons();
}

void TForm1::btnokClick() {
    // After a failed write the window stays open, so the choices are not lost.
    if (zapiszkfg())
        close();
    else
        showError(text(kSaveErrorCaption), text(kSaveError));
}

void TForm1::btnanulujClick() { close(); }

void TForm1::closeFromOutside() {
    // Cancelling the popup first stops its polling timer and closes it, so no key can be assigned
    // after the window has closed.
    if (popup_->isVisible())
        popup_->btnAnulujClick();
    close();
}

} // namespace qx7k
