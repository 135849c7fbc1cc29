// TForm1: the game's window, an OpenGL view that runs the game ticks owed at 60
// per second, draws a frame after each pass that ran one, and sleeps until the
// next tick is due. It draws straight into its window's back buffer and swaps:
// a QOpenGLWidget would draw into a texture that Qt then copies into the window
// at every frame, which with a software renderer costs as much as the frame.
#pragma once

#include "app/bare_editor_window.h"
#include "app/qt_host.h"
#include "app/sound_adapter.h"
#include "app/window_fit.h"
#include "editor/core/session_hooks.h"
#include "game/assets/model_table.h"
#include "game/core/game_state.h"
#include "game/core/tick_scheduler.h"
#include "game/render/display_lists.h"
#include "game/render/render_frame.h"
#include "game/render/texture_slots.h"
#include "game/sound/game_sound.h"
#include "platform/instance/run_folder_lock.h"
#include "platform/keys/key_state.h"
#include "platform/keys/qt/key_event_filter.h"
#include "platform/sound/openal_sound_layer.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <memory>

class GLUquadric;
class QOffscreenSurface;
class QOpenGLContext;

namespace qx7k::editor {
class ElementIcons;
class TForm2;
} // namespace qx7k::editor

namespace qx7k {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    GameState& game() { return *game_; }
    QtGameHost& host() { return host_; }
    KeyStateTable& keys() { return keys_; }
    editor::EditorSession& editor() { return *editor_; }
    editor::TForm2& palette() { return *palette_; }

    // Takes the run folder, reads the configuration and sets up the screen;
    // false when the program must end (the message was shown). While another
    // game or Konfig runs in the folder it ends without writing anything.
    [[nodiscard]] bool FormCreate();
    // Shows the window at the configured size, or in full screen over all that
    // the switched output shows, and makes its GL context (glReady tells whether it could be had).
    void showConfigured();
    // Sound, textures, models, display lists, the library and the cave sets.
    // Needs the GL context (the window has been shown). Messages raised
    // meanwhile come over `loadingWindow` when given. False when the program
    // must end (the message was shown, and where the rule says so the window
    // closed).
    bool LoadGameData(QWidget* loadingWindow = nullptr);
    // Enters the title and lets the ticks run.
    void TimeryStart();
    bool glReady() const { return glReady_; }
    // Frames of the game drawn since its data was loaded.
    int framesDrawn() const { return framesDrawn_; }
    // The frame as the window would show it now, drawn off the screen.
    QImage grabFramebuffer();
    // The window's GL context is current (on a surface of its own while the
    // window has none); the GL resources may be made and changed.
    void makeCurrent();
    void doneCurrent();

    // The program was asked from outside to end (SIGTERM, SIGINT, SIGHUP, by
    // number): once the main loop runs, the close of the title from any state,
    // the editor's and an open message box's included, with the editor's
    // unsaved edits dropped (and logged), then stoppedFromOutside(). Before
    // that the message box open now goes as if dismissed, no other opens, and
    // the start-up asks stopRequested() and ends at its next step.
    void closeFromOutside(int signal = SIGTERM);
    bool stopRequested() const { return stopRequested_; }
    // Ends a start-up that does not reach the title (a stop, the profile
    // choice's close button) as the close does at that point, whether or not
    // the window has been shown yet.
    void closeStart();

signals:
    // Everything is written: the program may end, also out of a message box's
    // or a dialog's own loop.
    void stoppedFromOutside();

protected:
    // Qt paints nothing of this window: every pixel comes from GL.
    QPaintEngine* paintEngine() const override { return nullptr; }
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window's own sizes and exposures, as the window system reports them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's surface is a GL one; set again before each show, since a
    // change of the window flags makes the native window afresh.
    void ensureGlSurface();
    // Creates the context once the window has been shown; false when it cannot
    // be had. Tried once: a failed context stays failed.
    bool prepareContext();
    void initializeGL();
    void resizeGL(int width, int height);
    void paintGL(GLuint framebuffer);
    // Draws the frame into the back buffer and shows it.
    void drawNow();
    bool loadData();
    // The configured client size, reduced where it and the frame would not fit
    // the screen's work area, centred in it.
    void placeWindowed();
    // Once the window manager's frame is known after the window shows: placed
    // again if the frame does not lie inside the work area.
    void keepInsideWorkArea();
    // The client size the window system reported, corrected as the rule asks
    // (multiples of 8, at most twice as high as wide) in the normal state.
    void FormResize(QSize reported);
    void pass();
    // With the FBO option: the render target, or the option cleared.
    void prepareRenderTarget();
    void FormClose();
    // A button let go while a modal window blocked this one, or after one
    // closed (Qt then drops the release), is let go here too: the held flags
    // follow the real buttons.
    void followMouseButtons();
    std::array<Rgb, 5> caveColours() const;

    // Held from the start to the end, past the last write of the close.
    std::unique_ptr<RunFolderLock> runLock_;
    QtGameHost host_;
    KeyStateTable keys_;
    KeyEventFilter keyFilter_;
    std::unique_ptr<OpenAlSoundLayer> soundLayer_;
    std::unique_ptr<GameSound> gameSound_;
    std::unique_ptr<LayerGameSound> sound_;
    std::unique_ptr<GameState> game_;
    std::unique_ptr<ProfileFiles> profileFiles_;
    std::unique_ptr<BareEditorWindow> editorWindow_;
    std::unique_ptr<editor::EditorSession> editor_;
    std::unique_ptr<editor::SessionHooks> editorHooks_;
    std::unique_ptr<editor::ElementIcons> editorIcons_;
    // The editor's window once the assets are loaded; the bare window keeps
    // the game window's side (placement, focus and questions).
    std::unique_ptr<editor::TForm2> palette_;
    TextureSlots textures_;
    DisplayLists lists_;
    ModelTable models_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> spareSurface_;
    GLUquadric* quadric_ = nullptr;
    RenderResources res_;
    TickScheduler scheduler_;
    QTimer timer_;
    bool fullScreen_ = false;
    bool placing_ = false; // shown windowed, the frame not yet known
    bool glReady_ = false;
    bool drawing_ = false; // the assets are loaded: frames are drawn
    bool running_ = false;
    bool started_ = false; // the main loop runs: TimeryStart was called
    bool ticking_ = false;
    int framesDrawn_ = 0;
    bool closed_ = false;
    bool stopRequested_ = false;
    // The configuration was read: only then does the close write it.
    bool configRead_ = false;
    ResizeCorrection correction_;
};

} // namespace qx7k
