// What the game logic asks of the program around it: the window (message boxes,
// the caption, the renderer's textures) and the cave editor's session. The
// program plugs in its windows and its editor; tests plug in recorders.
#pragma once

#include "game/core/cave_set_format.h"

#include <cstdint>
#include <string>

namespace qx7k {

class IHost {
public:
    virtual ~IHost() = default;

    // A task-modal error box (caption "Error!").
    virtual void showError(const std::string& text) = 0;
    // Ends the program through its normal shutdown.
    virtual void requestClose() = 0;
    virtual void setWaitCursor(bool on) = 0;
    virtual void refreshCaption() = 0;

    // Renderer: reload a texture slot recoloured with the cave colours; make the
    // statistics screen's cave thumbnail.
    virtual void loadRecolouredTexture(int slot, const std::string& file, int flag) = 0;
    virtual void makeThumbnailTexture() = 0;
};

// The wait cursor for as long as it lives: over a load or a save that may
// take long.
class WaitCursorScope {
public:
    explicit WaitCursorScope(IHost& host) : host_(host) { host_.setWaitCursor(true); }
    ~WaitCursorScope() { host_.setWaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    IHost& host_;
};

// The cave editor's session as the game reaches it: when a set is loaded, a
// test play ends, the title opens the editor, and in every tick of state 7.
class IEditorHooks {
public:
    virtual ~IEditorHooks() = default;

    virtual bool editorWindowExists() const = 0;
    virtual void editorSetLevelMaximum(int32_t maximum) = 0;
    virtual void editorRefreshLists() = 0;
    virtual void editorRefreshCaveView() = 0;
    virtual void editorReturnAfterTest() = 0;
    virtual int32_t editorFindCaveSet(const std::string& name, CaveSetFormat format) = 0;
    virtual void openEditor() = 0;
    // The editor's work of a tick in state 7: its view scrolling, and its tools
    // after the sound update.
    virtual void editorScrollView() = 0;
    virtual void editorApplyTool() = 0;
};

// The sound calls the game logic makes: the sample slots of the sound system
// and its music stream.
class IGameSound {
public:
    virtual ~IGameSound() = default;
    // Sample 0..11 of the older set, or the same sample of the new set (slot + 12)
    // with newSet. With positional it sounds at (x, y, z); frequency 0 keeps the
    // sample's own. A looping sample already playing only moves.
    virtual void play(int sample, bool newSet, bool positional, double x, double y, double z,
                      int frequency) = 0;
    virtual void stop(int sample, bool newSet) = 0;
    virtual void startBackground() = 0;
    virtual void pauseMusic() = 0;
    virtual void startTitleMusic() = 0;
    // Effects master volume (0..250) and the music stream's volume.
    virtual void setEffectsVolume(int volume) = 0;
    virtual void setStreamVolume(int volume) = 0;
    // Listener at the camera; the per-tick update of the sound system.
    virtual void setListener(double x, double y, double z) = 0;
    virtual void update() = 0;
};

// Answers every call with nothing: for programs that run the game logic
// without windows (benchmarks, tools). Override what is needed.
class QuietHost : public IHost {
public:
    void showError(const std::string&) override {}
    void requestClose() override {}
    void setWaitCursor(bool) override {}
    void refreshCaption() override {}
    void loadRecolouredTexture(int, const std::string&, int) override {}
    void makeThumbnailTexture() override {}
};

// No editor: what a game has until the program plugs its editor in.
class QuietEditorHooks : public IEditorHooks {
public:
    bool editorWindowExists() const override { return false; }
    void editorSetLevelMaximum(int32_t) override {}
    void editorRefreshLists() override {}
    void editorRefreshCaveView() override {}
    void editorReturnAfterTest() override {}
    int32_t editorFindCaveSet(const std::string&, CaveSetFormat) override { return 0; }
    void openEditor() override {}
    void editorScrollView() override {}
    void editorApplyTool() override {}
};

// The one instance every game without an editor shares: it keeps no state.
inline IEditorHooks& noEditorHooks() {
    static QuietEditorHooks none;
    return none;
}

// Does nothing: for hosts and tests that need no sound.
class SilentSound final : public IGameSound {
public:
    void play(int, bool, bool, double, double, double, int) override {}
    void stop(int, bool) override {}
    void startBackground() override {}
    void pauseMusic() override {}
    void startTitleMusic() override {}
    void setEffectsVolume(int) override {}
    void setStreamVolume(int) override {}
    void setListener(double, double, double) override {}
    void update() override {}
};

} // namespace qx7k
