// Milliseconds per frame (the Time column) of the title and of a 40 x 22 cave in each display mode (the flat
// view with and without the render target, NEW 2D and NEW 3D), at the window's design size (648 x 509) and at
// 1280 x 1024, with the real assets, under whatever GL the display offers (Mesa's software renderer under
// xvfb-run). Each frame ends with glFinish, so the figure is the whole frame's drawing time; CPU is the main
// thread's time, all_cpu_ms the whole process's (the renderer's own threads included) per frame, faults the
// pages a frame touched for the first time.
//
// BM_CaveFrameAmongViews draws, before each timed frame, one untimed frame of every other view of the same
// cave: what one view leaves behind (GL state, the driver's memory) is paid by the next, as when the player
// switches views. Its figures match BM_CaveFrameOriginal / BM_CaveFrameNew of the same view and size unless
// a view makes the others dearer.
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/view.h"
#include "game/render/render_frame.h"

#include "game/assets/asset_host.h"
#include "game/config/config_defaults.h"
#include "platform/keys/key_state.h"
#include "platform/process/software_gl.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace qx7k {
namespace {

// The sizes a run measures: the window's design size and a 1280 x 1024 screen.
constexpr int kDesignWidth = 648;
int heightFor(int width) { return width == kDesignWidth ? 509 : width * 4 / 5; }

// The first frames of a view compile the driver's shaders for it.
constexpr int kWarmUpFrames = 3;

// The cave views, as the F keys switch them.
enum CaveView : int { kFlat = 0, kFlatRenderTarget = 1, kNew2D = 2, kNew3D = 3 };
constexpr int kCaveViews = 4;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Pages the process touched for the first time (minor faults); a frame that
// reuses its memory touches none.
double pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The renderer's calls of the game logic go to the probe's textures.
class ProbeHost final : public QuietHost {
public:
    std::function<void(int, const std::string&, int)> recolour;
    void loadRecolouredTexture(int slot, const std::string& file, int flag) override {
        recolour(slot, file, flag);
    }
};

struct Probe {
    Probe() {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        if (!context.create() || !context.makeCurrent(&surface))
            throw std::runtime_error("no GL context");
        useSize(kDesignWidth);
        InitGlState(target.clientWidth, target.clientHeight);
        textures = std::make_unique<TextureSlots>(QX7K_DATA_DIR);
        textures->generateNames();
        textures->loadFileTextures(assetHost);
        loadModelTable(models, QX7K_DATA_DIR, assetHost);
        setAssetLoadGlState();
        BuildDisplayLists(lists, *textures, models);
        resources.textures = textures.get();
        resources.lists = &lists;
        resources.models = &models;
        FboApi api;
        loadFboApi(api, context.hasExtension("GL_EXT_framebuffer_object"),
                   [&](const char* name) { return reinterpret_cast<void*>(context.getProcAddress(name)); });
        createRenderTarget(resources.target, api, 1280, 1024, target.defaultFramebuffer);

        run = std::filesystem::temp_directory_path() / "qx7k-frame-probe";
        std::filesystem::create_directories(run / "Levels");
        std::filesystem::copy_file(QX7K_RENDER_CAVES, run / "Levels" / "caves.bd",
                                   std::filesystem::copy_options::overwrite_existing);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(run);
        host.recolour = [this](int slot, const std::string& file, int flag) {
            std::array<Rgb, 5> colours{};
            for (std::size_t k = 0; k < 5; ++k)
                colours[k] = game.cave.gra.colors[k + 1];
            textures->LoadRecolouredTexture(slot, file, flag, colours, assetHost);
        };
        game.keys = &keys;
        game.config = defaultConfig();
        if (!FindCaveSets(game, false) || !LoadCaveSet(game, false))
            throw std::runtime_error("the probe's caves did not load");
        SetDisplayMode(game, 0);
        EnterTitleState(game);
    }

    ~Probe() { std::filesystem::current_path(previous); }

    // The window's client area of that width, as a resize of the game window sets it.
    void useSize(int width) {
        const int height = heightFor(width);
        auto& fbo = fbos[width];
        if (!fbo)
            fbo = std::make_unique<QOpenGLFramebufferObject>(width, height,
                                                             QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo->bind();
        target = {width, height, fbo->handle()};
        game.view.clientWidth = width;
        game.view.clientHeight = height;
        ComputeViewSize(game, false);
        ComputeViewCells(game);
    }

    void playFirstCave() {
        StartGame(game, false);
        for (int i = 0; i < 3000 && game.machine.state != GameStateId::Playing; ++i) {
            if (game.machine.state == GameStateId::PreStart)
                game.machine.state = GameStateId::Playing;
            GameTick(game);
        }
    }

    // The display options as the F keys leave them for the view.
    void showView(int view) {
        game.config.options[kOptionFrameBufferObject] = view == kFlatRenderTarget ? 1 : 0;
        SetDisplayMode(game, view == kNew2D ? 1 : view == kNew3D ? 2 : 0);
    }

    void frame() {
        DrawFrame(game, resources, target);
        glFinish();
    }

    StderrAssetHost assetHost;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::map<int, std::unique_ptr<QOpenGLFramebufferObject>> fbos;
    std::unique_ptr<TextureSlots> textures;
    ModelTable models;
    DisplayLists lists;
    RenderResources resources;
    FrameTarget target;
    std::filesystem::path run, previous;
    ProbeHost host;
    SilentSound sound;
    KeyStateTable keys;
    GameState game{linkedLibrary(), host, sound};
};

// Made on first use, ended before the application object goes.
std::unique_ptr<Probe> theProbe;

Probe& probe() {
    if (!theProbe)
        theProbe = std::make_unique<Probe>();
    return *theProbe;
}

// One tick and one timed frame per iteration; `between` runs untimed before each.
template <typename Between> void timeFrames(benchmark::State& state, Probe& rig, Between between) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        between();
        GameTick(rig.game);
        rig.frame();
    }
    double processMs = 0, faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between();
        GameTick(rig.game);
        state.ResumeTiming();
        const double cpuBefore = processCpuMs(), faultsBefore = pageFaults();
        rig.frame();
        processMs += processCpuMs() - cpuBefore;
        faults += pageFaults() - faultsBefore;
    }
    state.counters["all_cpu_ms"] = benchmark::Counter(processMs, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

void timeFrames(benchmark::State& state, Probe& rig) {
    timeFrames(state, rig, [] {});
}

bool startCave(benchmark::State& state, Probe& rig) {
    rig.useSize(static_cast<int>(state.range(1)));
    rig.playFirstCave();
    if (rig.game.cave.gra.innerWidth != 38 || rig.game.cave.gra.innerHeight != 20) {
        state.SkipWithError("the first cave is not 40 x 22");
        return false;
    }
    return true;
}

// Title in ORIGINAL (0) or NEW 3D (2) mode.
void BM_TitleFrame(benchmark::State& state) {
    Probe& p = probe();
    p.useSize(static_cast<int>(state.range(1)));
    SetDisplayMode(p.game, static_cast<int32_t>(state.range(0)));
    EnterTitleState(p.game);
    timeFrames(state, p);
    SetDisplayMode(p.game, 0);
}
BENCHMARK(BM_TitleFrame)
    ->ArgsProduct({{0, 2}, {kDesignWidth, 1280}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The flat view without (0) and with (1) the render target.
void BM_CaveFrameOriginal(benchmark::State& state) {
    Probe& p = probe();
    if (!startCave(state, p))
        return;
    p.showView(state.range(0) == 0 ? kFlat : kFlatRenderTarget);
    timeFrames(state, p);
    p.showView(kFlat);
}
BENCHMARK(BM_CaveFrameOriginal)
    ->ArgsProduct({{0, 1}, {kDesignWidth, 1280}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The model views (1 NEW 2D, 2 NEW 3D) with every effect on: lighting, particles, the background image.
void BM_CaveFrameNew(benchmark::State& state) {
    Probe& p = probe();
    if (!startCave(state, p))
        return;
    p.showView(state.range(0) == 1 ? kNew2D : kNew3D);
    timeFrames(state, p);
    p.showView(kFlat);
}
BENCHMARK(BM_CaveFrameNew)
    ->ArgsProduct({{1, 2}, {kDesignWidth, 1280}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// View 0 flat, 1 flat through the render target, 2 NEW 2D, 3 NEW 3D, each timed frame after one frame of
// every other view.
void BM_CaveFrameAmongViews(benchmark::State& state) {
    Probe& p = probe();
    if (!startCave(state, p))
        return;
    const int view = static_cast<int>(state.range(0));
    timeFrames(state, p, [&] {
        for (int other = 0; other < kCaveViews; ++other)
            if (other != view) {
                p.showView(other);
                p.frame();
            }
        p.showView(view);
    });
    p.showView(kFlat);
}
BENCHMARK(BM_CaveFrameAmongViews)
    ->ArgsProduct({{kFlat, kFlatRenderTarget, kNew2D, kNew3D}, {kDesignWidth, 1280}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace qx7k

int main(int argc, char** argv) {
    // As the game does before its first context.
    qx7k::prepareForSoftwareGl();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (qx7k::theProbe) {
        const std::filesystem::path run = qx7k::theProbe->run;
        qx7k::theProbe.reset();
        std::error_code ignored;
        std::filesystem::remove_all(run, ignored);
    }
    return 0;
}
