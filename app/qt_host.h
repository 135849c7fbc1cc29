// The program's answers to what the game logic and the asset loaders ask:
// message boxes, the caption, closing the program.
#pragma once

#include "game/assets/asset_host.h"
#include "game/core/game_state.h"

#include <functional>
#include <vector>

class QMessageBox;
class QWidget;

namespace qx7k {

class QtGameHost final : public IHost, public AssetHost {
public:
    explicit QtGameHost(QWidget* window = nullptr) : window_(window) {}
    void setWindow(QWidget* window) { window_ = window; }
    // While set, message boxes belong to this window instead of the game's
    // (the loading window, which stays on top of the game's).
    void setMessageOwner(QWidget* owner) { messageOwner_ = owner; }
    void setGame(GameState* game) { game_ = game; }
    // While a message box is open no tick may run.
    bool modalOpen() const { return modalDepth_ > 0; }
    // A dialog's modal loop starts (true) or ends: no tick runs meanwhile either.
    void noteModalLoop(bool open);
    // Called when the last open message box or dialog has closed: what the
    // window it blocked missed meanwhile (a button let go) is caught up.
    std::function<void()> modalClosed;
    bool closeRequested() const { return closeRequested_; }
    // A stop from outside while the program starts: the boxes open now are
    // closed as if dismissed and no later one opens, so the start-up goes on
    // to its next step at once.
    void stopAsking();

    // Renderer hooks, filled in by the window once it exists.
    std::function<void(int, const std::string&, int)> recolourTexture;
    std::function<void()> thumbnail;

    // IHost
    void showError(const std::string& text) override;
    void requestClose() override;
    void setWaitCursor(bool on) override;
    void refreshCaption() override;
    void loadRecolouredTexture(int slot, const std::string& file, int flag) override;
    void makeThumbnailTexture() override;

    // AssetHost
    void showMessage(const std::string& text, const std::string& caption) override;
    void advanceGauge() override {
        if (gauge)
            gauge();
    }
    // One step of the start window's gauge while the data loads.
    std::function<void()> gauge;
    // Runs before terminate() ends the program, which runs no destructor of
    // the stack: what must be given back by hand (the sound device).
    std::function<void()> beforeTerminate;
    [[noreturn]] void terminate(int status) override;

    // A message box of the given kind (8-bit Windows-1250 texts); Yes/No boxes
    // return true for Yes. A question's default answer is No.
    bool ask(const std::string& text, const std::string& caption);
    bool question(const std::string& text, const std::string& caption);
    void error(const std::string& text, const std::string& caption);

private:
    // A modal box over its owner, raised and made active once it shows; the
    // default button is a QMessageBox::StandardButton (0: Qt's choice).
    int runMessageBox(int icon, const std::string& text, const std::string& caption, int buttons,
                      int defaultButton = 0);

    QWidget* window_;
    QWidget* messageOwner_ = nullptr;
    GameState* game_ = nullptr;
    int modalDepth_ = 0;
    bool closeRequested_ = false;
    bool asking_ = true;
    std::vector<QMessageBox*> openBoxes_;
};

} // namespace qx7k
