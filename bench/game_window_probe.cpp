// The running game: frames a second (frames the game window drew and swapped) and the process's CPU time in
// per cent of one core, each over a fixed two seconds, with the game's own window (its tick loop, its GL
// drawing and the swap) at a client size of 1280 x 1024, on the title and in the first cave of Kavrix.bd in
// each view. Start it under xvfb-run with a screen of 1280x1024 from the build folder; under `taskset -c 0,1`
// it shows what two cores give. The Time column is the fixed period and says nothing.
#include "app/main_window.h"
#include "game/config/config_defaults.h"
#include "game/config/config_file.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "platform/process/software_gl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace qx7k {
namespace {

namespace fs = std::filesystem;

constexpr int kPeriodMs = 2000;

enum View : int { kFlat = 0, kFlatRenderTarget = 1, kNew2D = 2, kNew3D = 3 };

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The application's own loop for that long: it sleeps while nothing is due, as the program does.
void runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The game in a folder of its own, started as the program starts it (without the start window).
class RunningGame {
public:
    RunningGame() {
        char name[] = "/tmp/qx7k_game_probe.XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        folder_ = name;
        fs::create_directory_symlink(fs::path(QX7K_RUN_DIR) / "Data", folder_ / "Data");
        fs::create_directory(folder_ / "Levels");
        fs::copy_file(fs::path(QX7K_LEVELS_DIR) / "Kavrix.bd", folder_ / "Levels" / "Kavrix.bd");
        previous_ = fs::current_path();
        fs::current_path(folder_);
        ConfigRecord config = defaultConfig();
        config.fullScreen = 0;
        config.soundOutput = 0;
        config.screenWidth = 1280;
        config.screenHeight = 1024;
        config.lastCaveSet = "Kavrix.bd";
        if (!writeConfigFile(kConfigFileName, config))
            std::abort();

        window_ = std::make_unique<TForm1>();
        if (!window_->FormCreate())
            std::abort();
        window_->showConfigured();
        if (!window_->glReady())
            std::abort();
        window_->LoadGameData();
        window_->TimeryStart();
    }
    ~RunningGame() {
        window_->close();
        window_.reset();
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    GameState& game() { return window_->game(); }

    // Between two passes of the loop, as a key handled by a tick would.
    void showView(int view) {
        game().config.options[kOptionFrameBufferObject] = view == kFlatRenderTarget ? 1 : 0;
        SetDisplayMode(game(), view == kNew2D ? 1 : view == kNew3D ? 2 : 0);
    }

    void enterTitle() {
        EnterTitleState(game());
        runEvents(500);
    }

    void playFirstCave() {
        StartGame(game(), false);
        QElapsedTimer timer;
        timer.start();
        while (game().machine.state != GameStateId::Playing && timer.elapsed() < 60000) {
            // The story waits for a key.
            if (game().machine.state == GameStateId::PreStart)
                game().machine.state = GameStateId::Playing;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        runEvents(500);
    }

    // One period of the running loop: frames a second and CPU per cent.
    void measure(benchmark::State& state) {
        double frames = 0, cpu = 0;
        for (auto _ : state) {
            const int framesBefore = window_->framesDrawn();
            const double cpuBefore = processCpuMs();
            runEvents(kPeriodMs);
            frames += (window_->framesDrawn() - framesBefore) * 1000.0 / kPeriodMs;
            cpu += (processCpuMs() - cpuBefore) * 100.0 / kPeriodMs;
        }
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
        state.counters["cpu_pct"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    }

private:
    fs::path folder_, previous_;
    std::unique_ptr<TForm1> window_;
};

std::unique_ptr<RunningGame> theGame;

RunningGame& runningGame() {
    if (!theGame)
        theGame = std::make_unique<RunningGame>();
    return *theGame;
}

// The title in the flat (0) or the NEW 3D (3) look.
void BM_RunningTitle(benchmark::State& state) {
    RunningGame& g = runningGame();
    g.showView(static_cast<int>(state.range(0)));
    g.enterTitle();
    g.measure(state);
}
BENCHMARK(BM_RunningTitle)->Arg(kFlat)->Arg(kNew3D)->Iterations(3)->Unit(benchmark::kMillisecond);

// The first cave of Kavrix.bd in view 0 flat, 1 flat through the render target, 2 NEW 2D, 3 NEW 3D.
void BM_RunningCave(benchmark::State& state) {
    RunningGame& g = runningGame();
    g.playFirstCave();
    g.showView(static_cast<int>(state.range(0)));
    runEvents(500);
    g.measure(state);
    g.enterTitle();
}
BENCHMARK(BM_RunningCave)->DenseRange(kFlat, kNew3D)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qx7k

int main(int argc, char** argv) {
    // As the game does before its first context.
    qx7k::prepareForSoftwareGl();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qx7k::theGame.reset();
    return 0;
}
