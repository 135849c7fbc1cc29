// The start window: a small borderless window shown while the assets load (with
// a progress gauge) and then to choose, add or delete the player's profile.
#pragma once

#include "game/assets/asset_host.h"
#include "game/assets/model_table.h"
#include "game/assets/texture_table.h"
#include "game/sound/game_sound.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace qx7k {

class GameState;

// One gauge step per texture file, model and sound sample, and a last one for
// the cave set, whose import can take longer than all of them.
inline constexpr int kLoadingSteps = kFileTextureCount + kModelCount + kSampleSlotCount + 1;

inline constexpr int kStartWindowWidth = 386;
inline constexpr int kStartWindowHeight = 178;
inline constexpr int kStartLoadingHeight = 75;

class TFormStart : public QDialog {
    Q_OBJECT

public:
    enum Mode { Loading = 0, Profile = 1 };

    explicit TFormStart(GameState& game, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    // Shows the window in loading mode and paints it at once.
    void showLoading();
    // One step of the gauge, painted at once (the loaders run on this thread).
    void advanceGauge();

    // Profile mode: hides the window, loads the profile list and fills the
    // choice; with the remember-profile option it chooses at once.
    void WyborProfilu();
    // WyborProfilu, then the modal choice unless the option skips it. False
    // when the player closed the program instead of choosing.
    [[nodiscard]] bool chooseProfile();
    // The close button was pressed: the program ends through its shutdown.
    bool terminateRequested() const { return terminate_; }
    // The program was asked from outside to end: the boxes over this window
    // are dismissed, and while the choice is shown it ends as the close button does.
    void closeFromOutside();

    void WypelnijListeProfili();
    void btnOKClick();
    void btnDodajClick();
    void btnUsunClick();
    void cmbProfilChange();
    void btnZamknijClick();

    // Every way of closing passes here: the remember option takes the check box.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    // Enter: in the edit it adds, elsewhere it confirms when it can.
    bool FormKeyPress(QObject* source);
    void updateUser();
    void centreOnScreen();
    // Writes the profile list; a failure is shown in an error box.
    void saveProfileList();
    // The box that says the profile list was damaged.
    void tellDamagedList();

    GameState& g_;
    Mode mode_ = Loading;
    bool terminate_ = false;
    bool damageToTell_ = false;

    QWidget* pnlGlowny = nullptr;
    QLabel* lbTytul = nullptr;
    QToolButton* btnZamknij = nullptr;
    QProgressBar* progres = nullptr;
    QLabel* LbInfo = nullptr;
    QWidget* pnlProfil = nullptr;
    QLabel* lbWybierz = nullptr;
    QComboBox* cmbProfil = nullptr;
    QPushButton* btnOK = nullptr;
    QCheckBox* chkZapamietaj = nullptr;
    QLabel* lbDodaj = nullptr;
    QLineEdit* edDodaj = nullptr;
    QPushButton* btnDodaj = nullptr;
    QLabel* lbUsun = nullptr;
    QLabel* lbUser = nullptr;
    QPushButton* btnUsun = nullptr;
};

// An asset host that passes everything to another one and also advances the
// start window's gauge.
class StartGaugeHost final : public AssetHost {
public:
    StartGaugeHost(AssetHost& inner, TFormStart& window) : inner_(inner), window_(window) {}
    void showMessage(const std::string& text, const std::string& caption) override {
        inner_.showMessage(text, caption);
    }
    void terminate(int status) override { inner_.terminate(status); }
    void advanceGauge() override {
        inner_.advanceGauge();
        window_.advanceGauge();
    }

private:
    AssetHost& inner_;
    TFormStart& window_;
};

} // namespace qx7k
