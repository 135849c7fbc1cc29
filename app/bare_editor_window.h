// The game window's side of the editor's window: its placement, focus and the
// questions (through the host, so the ticks wait for them). The session uses
// it alone until the palette window exists; the palette then shows the lists,
// labels, buttons and grids and hands the game window's calls on to it.
#pragma once

#include "app/qt_host.h"
#include "editor/core/editor_window.h"
#include "editor/core/format_conversion_dialog.h"

class QWidget;

namespace qx7k {

class BareEditorWindow final : public editor::IEditorWindow {
public:
    BareEditorWindow(QWidget& gameWindow, QtGameHost& host) : gameWindow_(gameWindow), host_(host) {}

    void showPalette() override {}
    void hidePalette() override {}
    editor::Rect paletteFrame() const override { return {}; }
    void undock() override {}
    void setPaletteUsable(bool) override {}

    editor::WindowPlacement gameWindowPlacement() const override;
    void restoreGameWindowPlacement(const editor::WindowPlacement& placement) override;
    editor::Rect gameWindowFrame() const override;
    void setGameWindowFrame(const editor::Rect& frame) override;
    int32_t screenWidth() const override;
    void showGameWindowNormal() override;
    void setGameClientSize(int32_t width, int32_t height) override;
    void focusGameWindow() override;

    void fillSetList(const std::vector<std::string>&, int32_t) override {}
    void fillCaveList(const std::vector<std::string>&, int32_t) override {}
    void selectSet(int32_t) override {}
    void selectCave(int32_t) override {}
    void focusSetList() override {}
    void focusCaveList() override {}
    void showChangedState(bool) override {}
    void setTestButtonEnabled(bool) override {}
    void setLoadedCaveLabel(const std::string&) override {}
    void setLevelPosition(int32_t) override {}
    void setLevelMaximum(int32_t) override {}
    void setImportState(const editor::ColouredText&) override {}
    void showRemarks(const std::string&) override {}
    void showCopyBuffer(const std::string&, bool) override {}
    void showCount(const editor::ToolHooks::Count&) override {}
    void startThumbnailTimer() override {}
    void stopThumbnailTimer() override {}
    void settingsGridsChanged() override {}
    void commitCellEdit() override {}
    void caveColoursChanged() override {}
    void colourSchemesChanged(int32_t) override {}
    bool conversionDialogOpen() const override { return false; }

    // Without the palette its dialogs are not there: each is cancelled.
    bool runNameDialog(editor::NameDialogLayout, editor::NameDialogTexts&) override { return false; }
    int runConversionDialog() override { return editor::kConversionCancelled; }
    std::optional<int32_t> runCaveMoveDialog(editor::CaveMoveMode, int32_t) override { return std::nullopt; }
    void showFilesPage() override {}

    bool ask(const std::string& text, const std::string& caption) override {
        return host_.question(text, caption);
    }
    void showMessage(const std::string& text) override { host_.error(text, "Error!"); }

private:
    QWidget& gameWindow_;
    QtGameHost& host_;
};

} // namespace qx7k
