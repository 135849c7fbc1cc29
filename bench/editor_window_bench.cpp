// Timings of the editor's palette window on a set of 100 caves: entering the
// editor from the title until both lists are on the screen, and scrolling the
// cave list once through, each page painted with its thumbnails made as they
// come into view. Run it under xvfb-run from the build folder (without a
// display it falls back to Qt's offscreen platform).
#include "app/bare_editor_window.h"
#include "app/qt_host.h"
#include "bench_folder.h"
#include "editor/core/editor_session.h"
#include "editor/core/session_hooks.h"
#include "editor/ui/element_icons.h"
#include "editor/ui/palette_window.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/library_api.h"
#include "generated_set.h"
#include "platform/keys/key_state.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace qx7k {
namespace {

constexpr int kCaves = 100;

// The game's side as the program has it (its host, a game window and the
// session), the palette over it, and the generated set alone in "Levels/"
// of a folder of its own.
class EditorOnScreen {
public:
    EditorOnScreen() : game_(linkedLibrary(), host_, sound_) {
        game_.keys = &keys_;
        host_.setGame(&game_);
        gameWindow_.resize(648, 480);
        gameWindow_.show();
        side_ = std::make_unique<BareEditorWindow>(gameWindow_, host_);
        session_ = std::make_unique<editor::EditorSession>(game_, *side_);
        hooks_ = std::make_unique<editor::SessionHooks>(*session_);
        game_.editorHooks = hooks_.get();
        if (!icons_.WczytajIkony(std::string(QX7K_DATA_DIR) + "/obrazki.tga", host_) ||
            !FindCaveSets(game_, false) || !LoadCaveSet(game_, false))
            std::abort();
        palette_ = std::make_unique<editor::TForm2>(game_, *session_, icons_, *side_, &gameWindow_);
        EnterTitleState(game_);
    }
    // The palette goes before the game and the session it shows.
    ~EditorOnScreen() { palette_.reset(); }
    EditorOnScreen(const EditorOnScreen&) = delete;
    EditorOnScreen& operator=(const EditorOnScreen&) = delete;

    // WlaczEdytor, until the palette is on the screen with both lists painted.
    void enter() {
        session_->WlaczEdytor();
        while (!palette_->windowHandle() || !palette_->windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        palette_->ListaZestawow()->viewport()->repaint();
        palette_->ListaEtapow()->viewport()->repaint();
    }
    void leave() {
        session_->WylaczEdytor();
        QApplication::processEvents();
    }
    bool listsFilled() const { return palette_->ListaEtapow()->count() == kCaves; }

    editor::EditorSession& session() { return *session_; }
    editor::TForm2& palette() { return *palette_; }

private:
    bench::BenchFolder folder_{"Generated.bd", gallmond::bench::generatedSet()};
    QtGameHost host_;
    SilentSound sound_;
    KeyStateTable keys_;
    GameState game_;
    QWidget gameWindow_;
    std::unique_ptr<BareEditorWindow> side_;
    std::unique_ptr<editor::EditorSession> session_;
    std::unique_ptr<editor::SessionHooks> hooks_;
    editor::ElementIcons icons_;
    std::unique_ptr<editor::TForm2> palette_;
};

void enterEditor(benchmark::State& state) {
    EditorOnScreen editor;
    for (auto _ : state) {
        editor.enter();
        state.PauseTiming();
        if (!editor.listsFilled())
            state.SkipWithError("the cave list does not hold the set's caves");
        editor.leave();
        state.ResumeTiming();
    }
}

void scrollCaveList(benchmark::State& state) {
    EditorOnScreen editor;
    editor.enter();
    if (!editor.listsFilled())
        state.SkipWithError("the cave list does not hold the set's caves");
    QListWidget& caves = *editor.palette().ListaEtapow();
    QScrollBar& bar = *caves.verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        editor.session().FreeCaveThumbnails();
        bar.setValue(0);
        caves.viewport()->repaint();
        pages = 1;
        while (bar.value() < bar.maximum()) {
            bar.setValue(bar.value() + bar.pageStep());
            caves.viewport()->repaint();
            ++pages;
        }
    }
    state.counters["pages"] = pages;
}

BENCHMARK(enterEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollCaveList)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qx7k

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
