// The palette's Colors page on the real game window: a bar, Random and Use
// change the cave's colours and the cave view is drawn with them.
// The game's headers name a member "slots": they come before Qt's macros.
#include "main_window_fixture.h"

#include "editor/core/cave_colours.h"
#include "editor/core/editor_session.h"
#include "editor/ui/colours_page.h"
#include "editor/ui/palette_window.h"

#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx7k {
namespace {

using editor::SchemeBytes;
using test::MainWindowTest;

// A 40 x 22 cave of dirt in a steel ring, with an inbox and an outbox.
std::string dirtSet() {
    std::string map;
    for (int y = 0; y < 22; ++y) {
        std::string row(40, y == 0 || y == 21 ? 'W' : '.');
        row.front() = row.back() = 'W';
        if (y == 2) {
            row[3] = 'P';
            row[36] = 'X';
        }
        map += row + "\n";
    }
    return "[BDCFF]\n[game]\nName=Paints\nLevels=1\n[cave]\nName=Dirt\nCaveScheduling=ms\n"
           "Size=40 22 0 0 39 21\nFrameTime=100\nCaveTime=50\nDiamondsRequired=2\n"
           "Colors=#808080 #808080 #808080\n[map]\n" +
           map + "[/map]\n[/cave]\n[/game]\n[/BDCFF]\n";
}

// Colour 0, the background, black; the sprites' colours all one colour.
SchemeBytes spritesIn(uint8_t red, uint8_t green, uint8_t blue) {
    SchemeBytes bytes{};
    for (int k = 1; k < editor::kCaveColourCount; ++k) {
        bytes[3 * k] = red;
        bytes[3 * k + 1] = green;
        bytes[3 * k + 2] = blue;
    }
    return bytes;
}

class EditorColoursTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        test::writeFile(dir() / "Levels" / "Paints.bd", dirtSet());
        ASSERT_TRUE(writeConfig([](ConfigRecord& config) {
            config.lastCaveSet = "Paints.bd";
            // The original view draws the cells from the recoloured sprite sheet.
            config.displayMode = 0;
        }));
        test::writeFile(editor::kSchemeFileName,
                        "QX7K kolory ver 2\r\nBlue\r\n" + editor::schemeValuesText(spritesIn(0, 0, 255)) +
                            "\r\nRed\r\n" + editor::schemeValuesText(spritesIn(255, 0, 0)) + "\r\n");
    }

    // The editor entered from the title, its Colors page shown, and each
    // request to recolour the sprites recorded with the colours it finds.
    void enterColoursPage(TForm1& window) {
        startUp(window);
        ASSERT_FALSE(HasFatalFailure());
        GameState& g = window.game();
        ASSERT_TRUE(waitFor([&] { return g.machine.tickCount >= 10; }));
        g.editorHooks->openEditor();
        ASSERT_EQ(g.machine.state, GameStateId::Editor);
        editor::TForm2& palette = window.palette();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, test::kDeadlineMs));
        palette.Pg()->setCurrentIndex(editor::kPageSettings);
        palette.PgUs()->setCurrentIndex(editor::kSettingsPages);
        page_ = palette.TbKolory();
        auto renderer = window.host().recolourTexture;
        window.host().recolourTexture = [this, &g, renderer](int slot, const std::string& file, int mode) {
            requests_.push_back(editor::caveColourBytes(g.cave.gra));
            renderer(slot, file, mode);
        };
    }

    // The share of the cave view's pixels that are mostly red and mostly blue.
    static std::pair<double, double> redAndBlue(TForm1& window) {
        const QImage frame = window.grabFramebuffer();
        int red = 0, blue = 0, all = 0;
        for (int y = 0; y < frame.height(); y += 3)
            for (int x = 0; x < frame.width(); x += 3) {
                const QColor pixel = frame.pixelColor(x, y);
                red += pixel.red() > pixel.blue() + 40;
                blue += pixel.blue() > pixel.red() + 40;
                ++all;
            }
        return {static_cast<double>(red) / all, static_cast<double>(blue) / all};
    }

    editor::ColoursPage* page_ = nullptr;
    std::vector<SchemeBytes> requests_;
};

TEST_F(EditorColoursTest, ABarRandomAndUseRecolourTheCaveView) {
    TForm1 window;
    enterColoursPage(window);
    ASSERT_FALSE(HasFatalFailure());
    GameState& g = window.game();
    editor::ColoursPage& page = *page_;

    // Colour 1 (dirt), red.
    const uint8_t red = g.cave.gra.colors[1].r;
    QTest::keyClick(page.colourBar(3), red < 200 ? Qt::Key_PageUp : Qt::Key_PageDown);
    const int moved = red < 200 ? red + 10 : red - 10;
    EXPECT_EQ(g.cave.gra.colors[1].r, moved);
    ASSERT_EQ(requests_.size(), 1u) << "the bar recolours the sprites";
    EXPECT_EQ(requests_.back()[3], moved);
    EXPECT_TRUE(window.editor().caveChanged());

    const SchemeBytes beforeRandom = editor::caveColourBytes(g.cave.gra);
    QTest::mouseClick(page.BtnLosuj(), Qt::LeftButton);
    EXPECT_NE(editor::caveColourBytes(g.cave.gra), beforeRandom);
    ASSERT_EQ(requests_.size(), 2u) << "Random recolours once";
    EXPECT_EQ(requests_.back(), editor::caveColourBytes(g.cave.gra));

    const SchemeBytes schemes[] = {spritesIn(0, 0, 255), spritesIn(255, 0, 0)};
    for (int scheme = 0; scheme < 2; ++scheme) {
        const SchemeBytes& bytes = schemes[scheme];
        page.CmbListaKolorow()->setCurrentIndex(scheme);
        QTest::mouseClick(page.BtnKolorUzyj(), Qt::LeftButton);
        EXPECT_EQ(editor::caveColourBytes(g.cave.gra), bytes);
        EXPECT_EQ(requests_.back(), bytes);
        // The dirt filling the view takes the scheme's colour through the sprite sheet.
        // (The view may still be settling after entering: wait for it.)
        EXPECT_TRUE(waitFor([&] {
            const auto [redShare, blueShare] = redAndBlue(window);
            return (scheme == 0 ? blueShare : redShare) > 0.3;
        })) << "scheme "
            << scheme;
    }
    EXPECT_EQ(requests_.size(), 4u);
}

} // namespace
} // namespace qx7k
