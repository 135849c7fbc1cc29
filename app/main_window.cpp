#include "app/main_window.h"

#include "app/own_files.h"
#include "editor/core/cave_store.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/palette_window.h"
#include "game/config/config_file.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/profiles.h"
#include "game/core/view.h"
#include "platform/display/xrandr_mode_switch.h"
#include "platform/signals/signal_bridge.h"

#include <GL/glu.h>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QResizeEvent>
#include <QScreen>
#include <QSurfaceFormat>
#include <QWindow>

#include <filesystem>

namespace qx7k {
namespace {

constexpr std::chrono::milliseconds kModalPoll{17};

QSurfaceFormat glFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    return format;
}

} // namespace

TForm1::TForm1() : host_(this), keyFilter_(keys_) {
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ensureGlSurface();
    setMinimumSize(240, 160);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(648, 509);
    soundLayer_ = std::make_unique<OpenAlSoundLayer>();
    gameSound_ = std::make_unique<GameSound>(*soundLayer_, host_,
                                             [this](int range) { return game_->random.next(range); });
    sound_ = std::make_unique<LayerGameSound>(*gameSound_);
    game_ = std::make_unique<GameState>(linkedLibrary(), host_, *sound_);
    sound_->setConfig(&game_->config);
    game_->keys = &keys_;
    host_.setGame(game_.get());
    profileFiles_ = std::make_unique<ProfileFiles>(*game_);
    game_->statsStore = profileFiles_.get();
    editorWindow_ = std::make_unique<BareEditorWindow>(*this, host_);
    editor_ = std::make_unique<editor::EditorSession>(*game_, *editorWindow_);
    editorHooks_ = std::make_unique<editor::SessionHooks>(*editor_);
    game_->editorHooks = editorHooks_.get();
    host_.refreshCaption();
    host_.modalClosed = [this] { followMouseButtons(); };
    host_.beforeTerminate = [this] { soundLayer_->close(); };
    host_.recolourTexture = [this](int slot, const std::string& file, int mode) {
        if (!glReady_)
            return;
        makeCurrent();
        textures_.LoadRecolouredTexture(slot, file, mode, caveColours(), host_);
        doneCurrent();
    };
    host_.thumbnail = [this] {
        if (!glReady_)
            return;
        makeCurrent();
        MakeThumbnailTexture(*game_, res_, host_);
        doneCurrent();
    };
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TForm1::pass);
    keyFilter_.install();
}

TForm1::~TForm1() {
    if (quadric_ && glReady_) {
        makeCurrent();
        destroyRenderTarget(res_.target);
        gluDeleteQuadric(quadric_);
        doneCurrent();
    }
}

void TForm1::ensureGlSurface() {
    // A native window from the start: its QWindow exists before it is shown,
    // so its surface type is set before the platform window is made.
    setAttribute(Qt::WA_NativeWindow);
    QWindow* window = windowHandle();
    if (window && !window->handle()) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(glFormat());
    }
}

bool TForm1::prepareContext() {
    if (context_)
        return glReady_;
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(glFormat());
    context_->setShareContext(QOpenGLContext::globalShareContext());
    spareSurface_ = std::make_unique<QOffscreenSurface>();
    spareSurface_->setFormat(glFormat());
    spareSurface_->create();
    // Before its first exposure the window may not take a context yet: the
    // spare surface stands in until the first frame.
    QWindow* window = windowHandle();
    const bool onWindow = window && window->handle() && window->surfaceType() == QSurface::OpenGLSurface;
    if (!context_->create() ||
        !(onWindow ? context_->makeCurrent(window) : context_->makeCurrent(spareSurface_.get())))
        return false;
    initializeGL();
    resizeGL(width(), height());
    return glReady_;
}

void TForm1::makeCurrent() {
    if (!context_)
        return;
    QWindow* window = windowHandle();
    if (window && window->handle() && window->surfaceType() == QSurface::OpenGLSurface &&
        context_->makeCurrent(window))
        return;
    context_->makeCurrent(spareSurface_.get());
}

void TForm1::doneCurrent() {
    if (context_)
        context_->doneCurrent();
}

void TForm1::paintEvent(QPaintEvent*) { drawNow(); }

void TForm1::drawNow() {
    QWindow* window = windowHandle();
    if (!window || !window->isExposed() || window->surfaceType() != QSurface::OpenGLSurface ||
        !prepareContext() || !context_->makeCurrent(window))
        return;
    paintGL(context_->defaultFramebufferObject());
    context_->swapBuffers(window);
}

QImage TForm1::grabFramebuffer() {
    if (!glReady_)
        return {};
    makeCurrent();
    const qreal ratio = devicePixelRatio();
    QImage image;
    {
        QOpenGLFramebufferObject frame(std::max(static_cast<int>(width() * ratio), 1),
                                       std::max(static_cast<int>(height() * ratio), 1),
                                       QOpenGLFramebufferObject::CombinedDepthStencil);
        frame.bind();
        paintGL(frame.handle());
        image = frame.toImage();
    }
    doneCurrent();
    // The window shows the colours as they are stored, whatever alpha the
    // blending left: not the premultiplied colours undone by that alpha.
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        image.reinterpretAsFormat(QImage::Format_ARGB32);
    return image.convertToFormat(QImage::Format_RGB32);
}

std::array<Rgb, 5> TForm1::caveColours() const {
    std::array<Rgb, 5> colours;
    for (int k = 0; k < 5; ++k)
        colours[k] = game_->cave.gra.colors[k + 1];
    return colours;
}

bool TForm1::FormCreate() {
    runLock_ = std::make_unique<RunFolderLock>(std::filesystem::current_path());
    if (!claimRunFolder(*runLock_,
                        [this](const std::string& text) { host_.error(text, kConfigErrorCaption); })) {
        // Nothing of this run may reach the other program's files, not even at its close.
        closed_ = true;
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directory(kStatsFolder, ignored);
    // Saves killed before their rename leave their temporary files behind.
    removeOwnLeftoverTemporaryFiles();
    GameState& g = *game_;
    const ConfigReadResult read = readConfigFile(kConfigFileName, g.config);
    if (read != ConfigReadResult::Ok) {
        host_.error(configReadMessage(read), kConfigErrorCaption);
        return false;
    }
    configRead_ = true;
    fullScreen_ = g.config.fullScreen != 0;
    if (fullScreen_ &&
        !XrandrModeSwitch::switchMode(g.config.screenWidth, g.config.screenHeight, g.config.refreshRate)) {
        const bool windowed =
            host_.ask("The requested fullscreen mode is not supported by\\nyour video card. "
                      "Use windowed mode instead?",
                      "Warning");
        if (stopRequested_) {
            // Dismissed by a stop, not answered: the configuration keeps its
            // full screen, and the start ends at its next step.
            fullScreen_ = false;
            return true;
        }
        if (windowed) {
            fullScreen_ = false;
            g.config.fullScreen = 0;
        } else {
            host_.error("Program will now close.", "ERROR");
            return false;
        }
    }
    if (fullScreen_) {
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        setCursor(Qt::BlankCursor);
    } else {
        placeWindowed();
    }
    g.view.clientWidth = width();
    g.view.clientHeight = height();
    return true;
}

void TForm1::placeWindowed() {
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!onScreen) {
        resize(std::max(game_->config.screenWidth, minimumWidth()),
               std::max(game_->config.screenHeight, minimumHeight()));
        return;
    }
    const QRect area = onScreen->availableGeometry();
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const WindowRect client = fitClientIntoWorkArea(
        {area.x(), area.y(), area.width(), area.height()}, {m.left(), m.top(), m.right(), m.bottom()},
        game_->config.screenWidth, game_->config.screenHeight, minimumWidth(), minimumHeight());
    setGeometry(client.x, client.y, client.width, client.height);
}

void TForm1::keepInsideWorkArea() {
    if (!placing_ || fullScreen_ || isMaximized() || isFullScreen() || !windowHandle())
        return;
    // A window manager tells its frame only once the window is up.
    const QMargins m = windowHandle()->frameMargins();
    if (m.isNull() || !screen())
        return;
    placing_ = false;
    const QRect area = screen()->availableGeometry();
    if (!frameInsideWorkArea({area.x(), area.y(), area.width(), area.height()},
                             {m.left(), m.top(), m.right(), m.bottom()}, {x(), y(), width(), height()}))
        placeWindowed();
}

void TForm1::showConfigured() {
    ensureGlSurface();
    windowHandle()->installEventFilter(this);
    if (!fullScreen_) {
        placing_ = true;
        show();
        // The context is made now, not at the first exposure: a window started
        // minimised or on another desktop is not exposed, and loading needs GL.
        prepareContext();
        return;
    }
    // The full-screen state asks a window manager to cover the screen; without
    // one nothing would, and Qt may not yet know the output's new size.
    const ScreenArea area = XrandrModeSwitch::switchedArea();
    setGeometry(area.x, area.y, area.width, area.height);
    showFullScreen();
    activateWindow();
    prepareContext();
}

void TForm1::initializeGL() {
    quadric_ = gluNewQuadric();
    res_.textures = &textures_;
    res_.lists = &lists_;
    res_.models = &models_;
    res_.quadric = quadric_;
    InitGlState(width(), height());
    glReady_ = true;
}

bool TForm1::LoadGameData(QWidget* loadingWindow) {
    host_.setMessageOwner(loadingWindow);
    const bool loaded = loadData();
    host_.setMessageOwner(nullptr);
    return loaded;
}

bool TForm1::loadData() {
    GameState& g = *game_;
    makeCurrent();
    gameSound_->fmodstart(g.config.soundOutput,
                          {g.config.effectsVolume, g.config.musicVolume, g.config.backgroundVolume});
    g.seedFromClock();
    textures_.generateNames();
    textures_.loadFileTextures(host_);
    loadModelTable(models_, "Data", host_);
    g.machine.tickCount = 0;
    g.screen.statusTime = 0;
    setAssetLoadGlState();
    BuildDisplayLists(lists_, textures_, models_);
    prepareRenderTarget();
    drawing_ = true;
    doneCurrent();

    g.lib.CSD_Reset();
    g.lib.CSD_SetupLogFileName(kLibraryLogFile);
    const std::string started = "--- game started " +
                                QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString() +
                                " ---";
    g.lib.CSD_Log(started.c_str(), 0, 0);
    if (!FindCaveSets(g, false) || (SelectSavedCaveSet(g), !LoadCaveSet(g, false))) {
        closed_ = true;
        return false;
    }
    host_.advanceGauge();
    editorIcons_ = std::make_unique<editor::ElementIcons>();
    if (!editorIcons_->WczytajIkony("Data/obrazki.tga", host_)) {
        closed_ = true;
        return false;
    }
    palette_ = std::make_unique<editor::TForm2>(g, *editor_, *editorIcons_, *editorWindow_, this);
    palette_->setModalNotice([this](bool open) { host_.noteModalLoop(open); });
    SetDisplayMode(g, g.config.displayMode);
    g.view.zoom = g.view.defaultZoom = g.view.distance = 22;
    g.machine.editorOn = false;
    g.mouse = {};
    g.lib.CSD_SetGlobalFlag(304, 1);
    return true;
}

void TForm1::TimeryStart() {
    EnterTitleState(*game_);
    keys_.releaseAll();
    keys_.clearSnapshots();
    running_ = true;
    started_ = true;
    timer_.start(0);
}

void TForm1::closeFromOutside(int signal) {
    stopRequested_ = true;
    if (!started_) {
        // The start-up runs its steps in order on this thread and waits in a
        // box's own loop: that box must go for it to reach the next step.
        host_.stopAsking();
        return;
    }
    // A signal is no save: the edits stay out of the set, and the log says whose they were.
    if (!closed_ && game_->machine.editorOn && editor_->caveChanged()) {
        const std::string line = editor::droppedEditsLogLine(*game_, SignalBridge::name(signal));
        game_->lib.CSD_Log(line.c_str(), 0, 1);
    }
    FormClose();
    // Inside the question of a close already under way, closing again does nothing.
    if (!close())
        hide();
    emit stoppedFromOutside();
}

void TForm1::closeStart() {
    FormClose();
    hide();
}

void TForm1::pass() {
    if (!running_ || ticking_)
        return;
    if (host_.modalOpen()) {
        // A message box runs its own loop; the ticks wait for it to close.
        timer_.start(kModalPoll);
        return;
    }
    // A release that Qt drops (a modal window opened during the press took the
    // press's grab away) must not leave a stroke drawing on.
    followMouseButtons();
    ticking_ = true;
    const LoopPass done = runLoopPass(scheduler_, TickScheduler::Clock::now, [this] {
        GameTick(*game_);
        return running_;
    });
    ticking_ = false;
    // A frame shows a tick's result: a pass that ran none has nothing new to draw.
    if (done.ticks > 0)
        update();
    if (running_)
        timer_.start(done.sleep);
}

void TForm1::resizeGL(int width, int height) {
    GameState& g = *game_;
    g.view.clientWidth = width;
    g.view.clientHeight = height;
    if (width >= 1 && height >= 1) {
        ComputeViewSize(g, false);
        ComputeViewCells(g);
    }
}

void TForm1::prepareRenderTarget() {
    GameState& g = *game_;
    if (!g.optionOn(kOptionFrameBufferObject))
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    FboApi api;
    const bool loaded =
        loadFboApi(api, context->hasExtension("GL_EXT_framebuffer_object"), [context](const char* name) {
            return reinterpret_cast<void*>(context->getProcAddress(name));
        });
    const QSize screenSize = screen()->size() * screen()->devicePixelRatio();
    if (!loaded || !createRenderTarget(res_.target, api, screenSize.width(), screenSize.height(),
                                       context->defaultFramebufferObject()))
        g.config.options[kOptionFrameBufferObject] = 0;
}

void TForm1::paintGL(GLuint framebuffer) {
    if (!drawing_) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    ++framesDrawn_;
    const qreal ratio = devicePixelRatio();
    DrawFrame(*game_, res_,
              FrameTarget{static_cast<int32_t>(width() * ratio), static_cast<int32_t>(height() * ratio),
                          framebuffer});
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepInsideWorkArea();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resizeGL(width(), height());
    keepInsideWorkArea();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Expose) {
        // A manager that places the frame around the client moves nothing: the
        // frame is first known when the window is shown.
        keepInsideWorkArea();
    } else if (event->type() == QEvent::Resize && event->spontaneous()) {
        // Every size the window system takes is reported here, also the one it
        // took on our own asking, which the widget's resize events do not show.
        const QSize reported = static_cast<QResizeEvent*>(event)->size();
        QMetaObject::invokeMethod(
            this, [this, reported] { FormResize(reported); }, Qt::QueuedConnection);
    }
    return false;
}

void TForm1::FormResize(QSize reported) {
    // Docked beside the palette, the window fills the rest of the work area exactly.
    if (fullScreen_ || isMaximized() || isFullScreen() || isMinimized() || reported.isEmpty() ||
        (palette_ && palette_->docked())) {
        correction_.reset();
        return;
    }
    if (const std::optional<ClientSize> wanted =
            correction_.reported({reported.width(), reported.height()}, {minimumWidth(), minimumHeight()}))
        resize(wanted->width, wanted->height);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    const bool repeated = keyFilter_.repeated(*event);
    if (!repeated)
        onKeyDown(*game_);
    if (game_->machine.state == GameStateId::Editor && event->key() == Qt::Key_T &&
        (event->modifiers() & Qt::ControlModifier) && !repeated) {
        editor_->BtnTestujClick();
        return;
    }
    if (event->key() == Qt::Key_Alt)
        return; // no menu handling for Alt
    QWidget::keyPressEvent(event);
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    MouseState& m = game_->mouse;
    m.x = static_cast<int32_t>(event->position().x());
    m.y = static_cast<int32_t>(event->position().y());
    m.inside = true;
    if (game_->machine.state == GameStateId::Editor && !hasFocus()) {
        // A settings value left half typed in the palette counts before the cave takes the keys.
        editor_->applyEditedGrid();
        activateWindow();
        setFocus();
    }
}

void TForm1::mousePressEvent(QMouseEvent* event) {
    MouseState& m = game_->mouse;
    m.x = static_cast<int32_t>(event->position().x());
    m.y = static_cast<int32_t>(event->position().y());
    if (event->button() == Qt::LeftButton)
        m.leftHeld = m.leftPressed = true;
    if (event->button() == Qt::RightButton)
        m.rightHeld = m.rightPressed = true;
    m.inside = true;
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    MouseState& m = game_->mouse;
    m.x = static_cast<int32_t>(event->position().x());
    m.y = static_cast<int32_t>(event->position().y());
    if (event->button() == Qt::LeftButton && m.leftHeld) {
        m.leftHeld = false;
        m.leftReleased = true;
    }
    if (event->button() == Qt::RightButton && m.rightHeld) {
        m.rightHeld = false;
        m.rightReleased = true;
    }
}

void TForm1::followMouseButtons() {
    const Qt::MouseButtons down = QGuiApplication::mouseButtons();
    MouseState& m = game_->mouse;
    if (m.leftHeld && !down.testFlag(Qt::LeftButton)) {
        m.leftHeld = false;
        m.leftReleased = true;
    }
    if (m.rightHeld && !down.testFlag(Qt::RightButton)) {
        m.rightHeld = false;
        m.rightReleased = true;
    }
}

void TForm1::enterEvent(QEnterEvent*) { game_->mouse.inside = true; }

void TForm1::leaveEvent(QEvent*) { game_->mouse.inside = false; }

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            AutoResume(*game_);
        else
            AutoPause(*game_);
    } else if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            AutoPause(*game_);
        else if (hasFocus())
            AutoResume(*game_);
    }
}

void TForm1::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    AutoResume(*game_);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The user closing the window may still want the edits; a stop from
    // outside or a failed start cannot wait for an answer.
    const bool kept = !closed_ && !stopRequested_ && !host_.closeRequested() && game_->machine.editorOn &&
                      editor_->caveChanged() &&
                      !host_.question(editor::unsavedEditsQuestion(*game_), editor::kQuestionCaption);
    // A stop from outside while the question was open has closed the game meanwhile.
    if (kept && !closed_) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    running_ = false;
    timer_.stop();
    if (fullScreen_) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setWindowFlags(windowFlags() & ~(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint));
        unsetCursor();
        XrandrModeSwitch::restoreMode();
    }
    // The program ends with its main window: the palette of an editor left open goes too.
    if (palette_)
        palette_->hide();
    rememberLastCaveSet(*game_);
    // A stop from outside (a logout) has no one to answer a box: the log keeps a failed write.
    const ClosedBy closedBy = stopRequested_ ? ClosedBy::Stop : ClosedBy::User;
    if (configRead_ && !writeConfigFile(kConfigFileName, game_->config)) {
        if (closedBy == ClosedBy::Stop)
            game_->lib.CSD_Log((std::string("Config.NotSaved[") + kConfigFileName + "]").c_str(), 0, 1);
        else
            host_.error(kConfigSaveErrorMessage, kConfigErrorCaption);
    }
    saveProfilesAtShutdown(*game_, closedBy);
    soundLayer_->close();
}

} // namespace qx7k
