// Milliseconds per frame (the Time column) of the title and of a 40 x 22 cave in each display mode
// (the flat view with and without the render target, NEW 2D and NEW 3D) at the window's design size, with the
// real assets, under whatever GL the display offers (Mesa's software renderer under xvfb-run). Each frame
// ends with glFinish, so the figure is the whole frame's drawing time.
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/render/render_frame.h"

#include "game/assets/asset_host.h"
#include "game/config/config_defaults.h"
#include "platform/keys/key_state.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace qx7k {
namespace {

constexpr int kWidth = 648;
constexpr int kHeight = 509;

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
        fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight,
                                                         QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo->bind();
        InitGlState(kWidth, kHeight);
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
        createRenderTarget(resources.target, api, 1280, 1024, fbo->handle());
        target = {kWidth, kHeight, fbo->handle()};

        run = std::filesystem::temp_directory_path() / "qx7k-frame-probe";
        std::filesystem::create_directories(run / "Levels");
        std::filesystem::copy_file(QX7K_RENDER_CAVES, run / "Levels" / "caves.bd",
                                   std::filesystem::copy_options::overwrite_existing);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(run);
        host.recolour = [this](int slot, const std::string& file, int flag) {
            std::array<Rgb, 5> colours{};
            for (std::size_t k = 0; k < 5; ++k)
                colours[k] = game.gra.colors[k + 1];
            textures->LoadRecolouredTexture(slot, file, flag, colours, assetHost);
        };
        game.keys = &keys;
        game.config = defaultConfig();
        game.view.clientWidth = kWidth;
        game.view.clientHeight = kHeight;
        if (!FindCaveSets(game, false) || !LoadCaveSet(game, false))
            throw std::runtime_error("the probe's caves did not load");
        SetDisplayMode(game, 0);
        EnterTitleState(game);
    }

    ~Probe() { std::filesystem::current_path(previous); }

    void playFirstCave() {
        StartGame(game, false);
        for (int i = 0; i < 3000 && game.state != GameStateId::Playing; ++i) {
            if (game.state == GameStateId::PreStart)
                game.state = GameStateId::Playing;
            GameTick(game);
        }
    }

    void frame() {
        DrawFrame(game, resources, target);
        glFinish();
    }

    StderrAssetHost assetHost;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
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

void BM_TitleFrame(benchmark::State& state) {
    Probe& p = probe();
    EnterTitleState(p.game);
    for (auto _ : state) {
        GameTick(p.game);
        p.frame();
    }
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaveFrameOriginal(benchmark::State& state) {
    Probe& p = probe();
    p.game.config.options[kOptionFrameBufferObject] = static_cast<uint8_t>(state.range(0));
    p.playFirstCave();
    if (p.game.gra.innerWidth != 38 || p.game.gra.innerHeight != 20) {
        state.SkipWithError("the first cave is not 40 x 22");
        return;
    }
    for (auto _ : state) {
        GameTick(p.game);
        p.frame();
    }
}
BENCHMARK(BM_CaveFrameOriginal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The model views with every effect on: lighting, particles, the background image.
void BM_CaveFrameNew(benchmark::State& state) {
    Probe& p = probe();
    p.playFirstCave();
    if (p.game.gra.innerWidth != 38 || p.game.gra.innerHeight != 20) {
        state.SkipWithError("the first cave is not 40 x 22");
        return;
    }
    SetDisplayMode(p.game, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        GameTick(p.game);
        p.frame();
    }
    SetDisplayMode(p.game, 0);
}
BENCHMARK(BM_CaveFrameNew)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qx7k

int main(int argc, char** argv) {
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
