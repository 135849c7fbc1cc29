// The configuration tool's settings window.
#pragma once

#include "game/config/config_record.h"
#include "konfig/display_mode_list.h"
#include "konfig/zakladki.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace qx7k {

class DisplayModeProvider;
class KeyStateTable;
class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Used by setFixedSize; the bottom buttons end at x 617 and y 431 inside this area.
    static constexpr int kClientWidth = 625;
    static constexpr int kClientHeight = 439;

    // Reads and writes "QX7K.kfg" in `folder`.
    TForm1(DisplayModeProvider& modes, KeyStateTable& keys, const QString& folder, QWidget* parent = nullptr);

    // Shows an error box; tests replace it.
    std::function<void(const QString& caption, const QString& text)> showError;

    // The record as last loaded or saved, including bindings the popup has changed since.
    const ConfigRecord& config() const { return config_; }
    const std::vector<TDisplayMode>& displayModes() const { return modes_; }
    TForm2* popup() const { return popup_; }
    // The tag is action + 100 × column; null when either part is out of range.
    QToolButton* keyButton(int tag) const;
    QString configPath() const;

    void KlawiszClick(int tag);
    void ButPrzywrocDomyslneClick();
    void btnokClick();
    void btnanulujClick();
    // A stop from outside (SIGTERM, SIGINT, SIGHUP): the window closes as its
    // close button closes it, writing nothing; a key capture under way ends as
    // its Cancel ends it.
    void closeFromOutside();

private:
    void FormCreate();
    QWidget* buildGraphicsPage();
    QWidget* buildSoundPage();
    QWidget* buildOtherPage();
    QWidget* buildKeysPage();
    void buildKeyGrid();
    void PobierzListeTrybowGraficznych();
    void ustawieniadomyslneklawiszy();
    void wczytajkfg();
    void showValues();
    // True only when the file was written; btnokClick keeps the window open otherwise.
    [[nodiscard]] bool zapiszkfg();
    void refreshKeyButton(int action, int column);
    void refreshKeyButtons();

    DisplayModeProvider& modeProvider_;
    KeyStateTable& keys_;
    QString folder_;
    ConfigRecord config_;
    // In the same order as cbtrybgraf_'s items, so a combo index selects a mode here.
    std::vector<TDisplayMode> modes_;
    // Binds lbZakladki_ to pgZakladki_ and holds pointers to both widgets.
    TZakladki zakladki_;
    // A child of this window, created once in FormCreate and reused for every capture.
    TForm2* popup_ = nullptr;

    QListWidget* lbZakladki_ = nullptr;
    QStackedWidget* pgZakladki_ = nullptr;
    QComboBox* cbtrybgraf_ = nullptr;
    QCheckBox* chfullscreen_ = nullptr;
    QCheckBox* chFBO_ = nullptr;
    QCheckBox* chBlurFBO_ = nullptr;
    QComboBox* cbdzwiek_ = nullptr;
    QSlider* TrVolDzw_ = nullptr;
    QSlider* TrVolMuz_ = nullptr;
    QSlider* TrVolTla_ = nullptr;
    QCheckBox* chZapamietajProfil_ = nullptr;
    QCheckBox* chOdpauzowujAutopauze_ = nullptr;
    QComboBox* cbRuch_ = nullptr;
    QScrollArea* klawskrol_ = nullptr;
    // Indexed [column][action]; filled by buildKeyGrid and read through keyButton.
    std::array<std::array<QToolButton*, kNamedActionCount>, 2> keyButtons_{};
    QPushButton* btnok_ = nullptr;
    QPushButton* btnanuluj_ = nullptr;
};

} // namespace qx7k
