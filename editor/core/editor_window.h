// What the editor's session asks of the windows around it: the palette window
// with its lists, buttons, labels and settings grids, and the game window
// beside it. The palette implements it; tests record the calls.
#pragma once

#include "editor/core/editor_tools.h"
#include "editor/core/store_dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx7k::editor {

// A window's frame on the screen, in pixels; right is one past the last column.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t right() const { return left + width; }
    bool operator==(const Rect&) const = default;
};

// The game window's placement as the window system keeps it: taken on
// entering the editor and put back on leaving it.
struct WindowPlacement {
    std::string geometry; // the window system's own record, kept as it came
    int32_t state = 0;    // its maximised and minimised flags, as the window system gives them
    bool operator==(const WindowPlacement&) const = default;
};

// Colours are 0xBBGGRR (blue in the high byte).
struct ColouredText {
    std::string text;
    uint32_t colour = 0;
    bool operator==(const ColouredText&) const = default;
};

class IEditorWindow : public IStoreDialogs {
public:
    virtual ~IEditorWindow() = default;

    // The palette window.
    virtual void showPalette() = 0;
    virtual void hidePalette() = 0;
    virtual Rect paletteFrame() const = 0;
    // Neither window aligned to the other; both dock buttons up.
    virtual void undock() = 0;
    // Enabled in its face colour, or disabled and shaded while a test plays.
    virtual void setPaletteUsable(bool usable) = 0;

    // The game window.
    virtual WindowPlacement gameWindowPlacement() const = 0;
    virtual void restoreGameWindowPlacement(const WindowPlacement& placement) = 0;
    virtual Rect gameWindowFrame() const = 0;
    virtual void setGameWindowFrame(const Rect& frame) = 0;
    virtual int32_t screenWidth() const = 0;
    // A maximised or minimised game window becomes a normal one.
    virtual void showGameWindowNormal() = 0;
    virtual void setGameClientSize(int32_t width, int32_t height) = 0;
    virtual void focusGameWindow() = 0;

    // The lists: texts with the selected row (-1 none). The window keeps its
    // scroll position over a refill.
    virtual void fillSetList(const std::vector<std::string>& texts, int32_t selected) = 0;
    virtual void fillCaveList(const std::vector<std::string>& texts, int32_t selected) = 0;
    virtual void selectSet(int32_t row) = 0;
    virtual void selectCave(int32_t row) = 0;
    virtual void focusSetList() = 0;
    virtual void focusCaveList() = 0;

    // The "cave changed" box ticked or not: save and cancel are enabled while
    // it is ticked; the lists, the exit button and the list refresh while not.
    virtual void showChangedState(bool changed) = 0;
    virtual void setTestButtonEnabled(bool enabled) = 0;

    // Labels and texts (library texts stay 8-bit: the window converts them).
    virtual void setLoadedCaveLabel(const std::string& text) = 0;
    virtual void setLevelPosition(int32_t level) = 0;
    // The level control's maximum; its position comes down with it.
    virtual void setLevelMaximum(int32_t maximum) = 0;
    virtual void setImportState(const ColouredText& state) = 0;
    // Lines ended by CR LF; empty hides the remarks panel.
    virtual void showRemarks(const std::string& text) = 0;
    virtual void showCopyBuffer(const std::string& size, bool pasteEnabled) = 0;
    virtual void showCount(const ToolHooks::Count& count) = 0;

    // Repaints the cave list 2 s after a level switch, so its thumbnails show the new level.
    virtual void startThumbnailTimer() = 0;
    virtual void stopThumbnailTimer() = 0;

    // The settings pages show the session's grids again (after a fill, an
    // apply or a click that changed a cell).
    virtual void settingsGridsChanged() = 0;
    // The text being typed into a settings cell, if any, goes into the
    // session's grids and the cell editor closes.
    virtual void commitCellEdit() = 0;
    // The colour bars, their labels and swatches and the variety bars show the
    // session's cave again.
    virtual void caveColoursChanged() = 0;
    // The scheme list shows the session's schemes again, `selected` chosen (-1 none).
    virtual void colourSchemesChanged(int32_t selected) = 0;

    // The conversion dialog (runConversionDialog) is open.
    virtual bool conversionDialogOpen() const = 0;

    // A modal question with Yes and No, No the default; true for Yes.
    virtual bool ask(const std::string& text, const std::string& caption) = 0;
    // A modal message: a refused name, a file that could not be written.
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace qx7k::editor
