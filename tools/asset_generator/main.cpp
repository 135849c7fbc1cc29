// Writes every texture, model and sound the game loads into the folder given
// as the first argument. The output depends on nothing but this program and the
// two font files named as the second and third arguments.
#include "fonts.h"
#include "image.h"
#include "models.h"
#include "sounds.h"
#include "sprites.h"
#include "textures.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace assetgen;

// One texture output: the file name, the generator, whether the TGA keeps alpha, and whether it is
// run-length encoded.
struct TextureJob {
    const char* file;
    std::function<Image()> make;
    bool alpha;
    bool runLength;
};

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means the arguments were wrong; 1 means at least one output failed.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR PIXEL_FONT.ttf SMOOTH_FONT.ttf\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::string pixelFont = argv[2], smoothFont = argv[3];
    // Qt defaults to the offscreen platform so the tool runs without a display, but a value the
    // user already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Font drawing through QFont and QPainter needs this application object to exist first.
    QGuiApplication app(argc, argv);

    std::error_code error;
    // The error_code overload reports failure instead of throwing; a folder that already exists is
    // not an error.
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    int failures = 0;
    // A failure is counted and reported, but generation carries on, so one bad file does not stop
    // the rest.
    auto check = [&](bool ok, const std::string& file) {
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ++failures;
        }
    };

    // The two streams take longest: synthesise and encode them beside the rest.
    bool musicOk = false, ambienceOk = false;
    // Both threads capture by reference, so their result flags are read only after join.
    std::thread music([&] { musicOk = writeOgg(out + "/muzyka.ogg", makeTitleMusic(), kStreamRate, 0.45); });
    std::thread ambience(
        [&] { ambienceOk = writeOgg(out + "/tlo.ogg", makeCaveAmbience(), kStreamRate, 0.35); });

    // Textures are generated and written one at a time in this order while the two streams run.
    const TextureJob textures[] = {
        {"font.tga", [&] { return makePixelFont(pixelFont); }, true, true},
        {"obrazki.tga", makeSpriteSheet, true, true},
        {"mur.tga", makeWallTexture, false, false},
        {"kamien.tga", makeBoulderTexture, false, false},
        {"diament.tga", makeDiamondTexture, false, false},
        {"ziemia.tga", makeDirtTexture, false, false},
        {"ramka.tga", makeSteelTexture, false, false},
        {"lawa.tga", makeLavaTexture, false, false},
        {"kwadrat.tga", makeFireflyTexture, false, false},
        {"font1.tga", [&] { return makeSmoothFont(smoothFont); }, true, true},
        {"wybuch.tga", makeExplosionTexture, true, false},
        {"tobrin.tga", makePlayerTexture, false, false},
        {"mgla.tga", makeHazeTexture, true, false},
        {"blysk.tga", makeSparkleTexture, true, false},
        {"ramka-winieta.tga", makeVignetteTile, false, false},
        {"swiatlo.tga", makeGlowTexture, true, false},
        {"tlo.tga", makeCaveBackground, false, false},
    };
    for (const TextureJob& job : textures) {
        const Image image = job.make();
        const std::string path = out + "/" + job.file;
        // A zero width is how the font makers signal that the font could not be loaded.
        if (image.width == 0) {
            std::fprintf(stderr, "cannot draw %s (missing font?)\n", job.file);
            ++failures;
            continue;
        }
        check(writeTga(path, image, job.alpha, job.runLength), path);
    }
    for (const ModelFileText& model : makeModels()) {
        const std::string path = out + "/" + model.file;
        check(writeFileAtomically(path, model.text), path);
    }
    for (const SoundFile& sound : makeSamples()) {
        const std::string path = out + "/" + sound.file;
        check(writeWav(path, sound.samples, sound.rate), path);
    }
    // Both threads must be joined before the flags are read and before main returns.
    music.join();
    ambience.join();
    check(musicOk, out + "/muzyka.ogg");
    check(ambienceOk, out + "/tlo.ogg");
    return failures == 0 ? 0 : 1;
}
