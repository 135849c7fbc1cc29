// TForm2: the editor's palette window ("Toolbox"), a tool window beside the
// game window showing the session's lists, labels, tools and settings, and
// handing the user's actions to the session; made, it becomes the session's
// window. The game window's side (its
// placement, focus and the modal questions, which must pause the game) stays
// with the window given as `gameSide`.
#pragma once

#include "editor/core/editor_session.h"
#include "editor/core/editor_window.h"
#include "editor/ui/dialog_support.h"
#include "editor/ui/name_dialog.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace qx7k::editor {

class ColoursPage;
class CountGrid;
class ElementButtonPanel;
class ElementIcons;
class ToolButtonPanel;

inline constexpr const char* kPaletteCaption = "Toolbox";
inline constexpr int kPaletteWidth = 250;
inline constexpr int kGridRefreshMs = 100;
inline constexpr int kThumbnailRefreshMs = 2000;
enum PalettePage : int { kPageFiles, kPageTools, kPageSettings };

class TForm2 final : public QWidget, public IEditorWindow {
    Q_OBJECT
public:
    TForm2(GameState& game, EditorSession& session, const ElementIcons& icons, IEditorWindow& gameSide,
           QWidget* gameWindow);
    ~TForm2() override;

    // IEditorWindow: the palette.
    void showPalette() override;
    void hidePalette() override;
    Rect paletteFrame() const override;
    void undock() override;
    void setPaletteUsable(bool usable) override;

    // The game window, as its side has it.
    WindowPlacement gameWindowPlacement() const override { return gameSide_.gameWindowPlacement(); }
    void restoreGameWindowPlacement(const WindowPlacement& placement) override {
        gameSide_.restoreGameWindowPlacement(placement);
    }
    Rect gameWindowFrame() const override { return gameSide_.gameWindowFrame(); }
    void setGameWindowFrame(const Rect& frame) override { gameSide_.setGameWindowFrame(frame); }
    int32_t screenWidth() const override { return gameSide_.screenWidth(); }
    void showGameWindowNormal() override { gameSide_.showGameWindowNormal(); }
    void setGameClientSize(int32_t width, int32_t height) override {
        gameSide_.setGameClientSize(width, height);
    }
    void focusGameWindow() override { gameSide_.focusGameWindow(); }

    void fillSetList(const std::vector<std::string>& texts, int32_t selected) override;
    void fillCaveList(const std::vector<std::string>& texts, int32_t selected) override;
    void selectSet(int32_t row) override;
    void selectCave(int32_t row) override;
    void focusSetList() override;
    void focusCaveList() override;
    void showChangedState(bool changed) override;
    void setTestButtonEnabled(bool enabled) override;
    void setLoadedCaveLabel(const std::string& text) override;
    void setLevelPosition(int32_t level) override;
    void setLevelMaximum(int32_t maximum) override;
    void setImportState(const ColouredText& state) override;
    void showRemarks(const std::string& text) override;
    void showCopyBuffer(const std::string& size, bool pasteEnabled) override;
    void showCount(const ToolHooks::Count& count) override;
    void startThumbnailTimer() override;
    void stopThumbnailTimer() override;
    void settingsGridsChanged() override;
    void commitCellEdit() override;
    void caveColoursChanged() override;
    void colourSchemesChanged(int32_t selected) override;
    // The storing dialogs are the palette's, each run with the modal notice.
    bool conversionDialogOpen() const override { return conversionOpen_; }
    bool runNameDialog(NameDialogLayout layout, NameDialogTexts& texts) override;
    int runConversionDialog() override;
    std::optional<int32_t> runCaveMoveDialog(CaveMoveMode mode, int32_t source) override;
    void showFilesPage() override;
    bool ask(const std::string& text, const std::string& caption) override {
        return gameSide_.ask(text, caption);
    }
    void showMessage(const std::string& text) override { gameSide_.showMessage(text); }

    // The controls, by the names the program gives them.
    QToolButton* BtnDopasuj() const { return dockLeft_; }
    QToolButton* BtnDopasujPrawa() const { return dockRight_; }
    QPushButton* BtnZamknij() const { return exit_; }
    QCheckBox* ChkZmieniony() const { return changed_; }
    QLabel* LbDirty() const { return dirty_; }
    QPushButton* BtnTestuj() const { return test_; }
    QLabel* LbEtapWczytany() const { return loadedCave_; }
    QSpinBox* UDLevel() const { return level_; }
    QPushButton* BtnZapisz() const { return save_; }
    QPushButton* BtnAnuluj() const { return cancel_; }
    QPushButton* BtnValidate() const { return validate_; }
    QTabWidget* Pg() const { return pages_; }
    QListWidget* ListaZestawow() const { return sets_; }
    QListWidget* ListaEtapow() const { return caves_; }
    QWidget* pnlRemarks() const { return remarksPanel_; }
    QPlainTextEdit* memRemarks() const { return remarks_; }
    QMenu* PopupZestaw() const { return setMenu_; }
    QMenu* PopupEtap() const { return caveMenu_; }
    ElementButtonPanel* PanelNarzedziaGuz() const { return elements_; }
    ToolButtonPanel* PanelNarzedzia() const { return tools_; }
    QLabel* LbRozmiarSkopiowany() const { return copySize_; }
    QCheckBox* ChPokazPytajniki() const { return labeledRandom_; }
    CountGrid* StrZliczanie() const { return count_; }
    QTabWidget* PgUs() const { return settingsPages_; }
    QTableWidget* settingsTable(int page) const { return settingsTables_[static_cast<std::size_t>(page)]; }
    QTimer* tmrGridOdswiez() const { return gridTimer_; }
    QTimer* tmrMiniaturyOdswiez() const { return thumbnailTimer_; }
    // The settings pages' fifth page, "Colors".
    ColoursPage* TbKolory() const { return colours_; }

    // Enables the menu items by their rules, as on pop-up.
    void PopupZestawPopup();
    void PopupEtapPopup();

    // The panel "Options" on the General settings page and its two buttons.
    QWidget* pnlAutomat1() const { return optionsPanel_; }
    QPushButton* btnAutoSkopiujCaveInfo() const { return copyCaveInfo_; }
    QPushButton* btnAutoPobierzCaveInfoZSetu() const { return fetchCaveInfo_; }
    // A dock button is down: the palette keeps to its edge, the game window fills the rest.
    bool docked() const;

    // Told before and after every modal loop of the palette's dialogs, so the game pauses meanwhile.
    void setModalNotice(ModalNotice notice) { modalNotice_ = std::move(notice); }
    const ModalNotice& modalNotice() const { return modalNotice_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeTopPanel();
    QWidget* makeFilePanel();
    QWidget* makeFilesPage();
    QWidget* makeToolsPage();
    QWidget* makeSettingsPage();
    void makeMenus();
    // BtnDopasujClick: `left` for the left button.
    void dock(bool left, bool down);
    void fillList(QListWidget& list, const QStringList& texts, int32_t selected);
    // WMRefreshGrids: the column widths, and the timer that repaints the page.
    void WMRefreshGrids();
    void tmrGridOdswiezTimer();
    void settingsCellEdited(int page, int row, int column);
    // The page's clicks, keys and hints; what the page's tab shows (the General
    // page with the "Options" panel under its grid).
    QWidget* installSettingsInput(int page, QTableWidget* table);
    QWidget* makeOptionsPanel(QWidget* parent);
    // Docked, the layout follows the palette's size and the screen's work area.
    void watchDocking();
    // The pages' and the docking's watchers go before the widgets they watch.
    void stopWatching();
    QWidget* makeColoursPage();
    // The name dialog with the check its use needs (a set's file name, a scheme's line).
    bool runNameDialog(NameDialogLayout layout, NameDialogTexts& texts, const NameCheck& check);
    // Save, Validate and the set and cave menus run the session's storing routines.
    void connectStore();
    // The frame, title bar included, moved and shrunk into the screen's work
    // area; once the manager's frame is first known, the session places the
    // game window beside it again.
    void fitFrameIntoWorkArea();
    // A page chosen; taken back when PgChanging refuses to leave the Files page.
    void pageChosen(int page);
    // Leaving the Files page: refused for a set of the older own format, which
    // is offered the conversion.
    bool PgChanging();

    GameState& game_;
    EditorSession& session_;
    const ElementIcons& icons_;
    IEditorWindow& gameSide_;

    QToolButton* dockLeft_ = nullptr;
    QToolButton* dockRight_ = nullptr;
    QPushButton* exit_ = nullptr;
    QCheckBox* changed_ = nullptr;
    QLabel* dirty_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* loadedCave_ = nullptr;
    QSpinBox* level_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* validate_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QListWidget* sets_ = nullptr;
    QListWidget* caves_ = nullptr;
    QSplitter* splitZestawy_ = nullptr;
    QWidget* remarksPanel_ = nullptr;
    QPlainTextEdit* remarks_ = nullptr;
    QMenu* setMenu_ = nullptr;
    QMenu* caveMenu_ = nullptr;
    QAction* deleteSet_ = nullptr;
    QAction* renameSet_ = nullptr;
    QAction* refreshSets_ = nullptr;
    QAction* deleteCave_ = nullptr;
    ElementButtonPanel* elements_ = nullptr;
    ToolButtonPanel* tools_ = nullptr;
    QLabel* copySize_ = nullptr;
    QCheckBox* labeledRandom_ = nullptr;
    CountGrid* count_ = nullptr;
    QTabWidget* settingsPages_ = nullptr;
    std::array<QTableWidget*, kSettingsPages> settingsTables_{};
    QTimer* gridTimer_ = nullptr;
    QTimer* thumbnailTimer_ = nullptr;
    QWidget* optionsPanel_ = nullptr;
    QPushButton* copyCaveInfo_ = nullptr;
    QPushButton* fetchCaveInfo_ = nullptr;
    ModalNotice modalNotice_;
    ColoursPage* colours_ = nullptr;
    QAction* newSet_ = nullptr;
    QAction* newCave_ = nullptr;
    QAction* insertCave_ = nullptr;
    QAction* copyCave_ = nullptr;
    QAction* moveCave_ = nullptr;
    bool conversionOpen_ = false;
    int shownPage_ = kPageFiles;
    // Until the window system has told the frame's size, the frame is kept inside the work area.
    bool frameKnown_ = false;
};

} // namespace qx7k::editor
