// Fixtures of the renderer tests: a game state on the real library, test
// atlases of one solid colour per cell, and a canvas that records what the
// overlay draws in overlay coordinates.
#pragma once

#include "core_test_support.h"
#include "game/render/bitmap_font.h"
#include "game/render/overlay_canvas.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx7k::test {

// Every state of the game, in the order of their numbers.
inline constexpr GameStateId kAllGameStates[] = {
    GameStateId::Title,     GameStateId::Uncover, GameStateId::PreStart,  GameStateId::Playing,
    GameStateId::TimeBonus, GameStateId::Cover,   GameStateId::EndOfGame, GameStateId::Editor,
};

// A recording host whose renderer calls can be passed on.
class HookedHost : public RecordingHost {
public:
    std::function<void(int, const std::string&, int)> recolour;
    std::function<void()> thumbnail;

    void loadRecolouredTexture(int slot, const std::string& file, int flag) override {
        RecordingHost::loadRecolouredTexture(slot, file, flag);
        if (recolour)
            recolour(slot, file, flag);
    }
    void makeThumbnailTexture() override {
        RecordingHost::makeThumbnailTexture();
        if (thumbnail)
            thumbnail();
    }
};

// A game state with recording host and sound, outside any folder of its own.
struct TestGame {
    HookedHost host;
    RecordingSound sound;
    KeyStateTable keys;
    GameState game{linkedLibrary(), host, sound};
    TestGame() {
        host.attachTo(game);
        game.keys = &keys;
        game.clockSeed = fixedClockSeed;
    }
};

// A 10 x 10 visible cave of dirt shown whole, the player standing at (3, 4).
inline void showDirtCave(GameState& game) {
    game.machine.state = GameStateId::Playing;
    game.cave.gra.visibleWidth2 = 8;
    game.cave.gra.visibleHeight2 = 8;
    game.view.columns = game.view.rows = 10;
    game.view.cx = game.view.cy = 5;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y) {
            game.cave.grid.code(x, y) = kDirt;
            CellRecord& c = game.cave.grid.at(x, y);
            c.drawX = x;
            c.drawY = y;
        }
    game.player.x = 3;
    game.player.y = 4;
    game.cave.grid.code(3, 4) = kPlayer;
}

// The colour of the given cell of a test atlas: unique per cell, none of them one of
// the sprite sheet's reference colours.
inline Rgb cellColour(int cell) {
    return {static_cast<uint8_t>(10 + (cell % 8) * 30), static_cast<uint8_t>(10 + (cell / 8) * 15),
            static_cast<uint8_t>(200 - cell)};
}
// The cell whose colour a pixel shows, -1 for none.
inline int cellOfColour(int red, int green, int blue) {
    for (int i = 0; i < 128; ++i) {
        const Rgb c = cellColour(i);
        if (std::abs(c.r - red) <= 1 && std::abs(c.g - green) <= 1 && std::abs(c.b - blue) <= 1)
            return i;
    }
    return -1;
}

// A 256 x 512 32-bit TGA of 8 x 16 cells, cell i solid in CellColour(i) and
// opaque. The file's first row is the texture's bottom row.
inline void writeCellAtlas(const std::filesystem::path& path) {
    std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 32, 0};
    for (int row = 0; row < 512; ++row)
        for (int x = 0; x < 256; ++x) {
            const int cell = ((511 - row) / 32) * 8 + x / 32;
            const Rgb c = cellColour(cell);
            f.insert(f.end(), {c.b, c.g, c.r, 255});
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

// Records glyphs and shapes with their positions in overlay coordinates.
class RecordingCanvas final : public OverlayCanvas {
public:
    struct Glyph {
        int glyph;
        double x, y, hx, hy;
        Rgba colour;
    };
    struct Shape {
        std::vector<Point2> points;
        std::vector<Rgba> colours;
    };
    // One row of glyphs drawn left to right; blanks restored from the gaps.
    struct Run {
        std::string text;
        double x = 0, y = 0, hx = 0, hy = 0; // centre of the first glyph
        Rgba colour;
    };

    std::vector<Glyph> glyphs;
    std::vector<Shape> quads, triangles, lines;
    std::vector<Point2> thumbnails;

    void setColour(const Rgba& colour) override { colour_ = colour; }
    void glyph(int glyph, double x, double y, double height) override {
        const Point2 p = map(x, y);
        glyphs.push_back({glyph, p.x, p.y, height * top().sx, height * top().sy, colour_});
    }
    void quad(const std::array<ColouredPoint, 4>& corners) override {
        Shape s;
        for (const auto& p : corners) {
            s.points.push_back(map(p.x, p.y));
            s.colours.push_back(p.colour);
        }
        quads.push_back(s);
    }
    void triangle(const std::array<Point2, 3>& corners) override {
        Shape s;
        for (const auto& p : corners)
            s.points.push_back(map(p.x, p.y));
        triangles.push_back(s);
    }
    void lineLoop(const std::vector<Point2>& points) override {
        Shape s;
        for (const auto& p : points)
            s.points.push_back(map(p.x, p.y));
        lines.push_back(s);
    }
    void thumbnail(double x, double y) override { thumbnails.push_back(map(x, y)); }
    void pushMatrix() override { stack_.push_back(top()); }
    void popMatrix() override { stack_.pop_back(); }
    void scale(double x, double y, double) override {
        top().sx *= x;
        top().sy *= y;
    }
    void translate(double x, double y, double) override {
        top().tx += top().sx * x;
        top().ty += top().sy * y;
    }
    std::size_t depth() const { return stack_.size(); }

    // The 8-bit character a glyph stands for (a letter's capital); "*" for the diamond.
    static char charOfGlyph(int glyph) {
        if (glyph == kDiamondGlyph)
            return '*';
        const int character = glyphCharacter(glyph);
        return character < 0 ? '\x7f' : static_cast<char>(character);
    }

    std::vector<Run> runs() const {
        std::vector<Run> out;
        for (const Glyph& g : glyphs) {
            Run* last = out.empty() ? nullptr : &out.back();
            const double step = 2 * g.hx;
            const bool sameRow = last && std::abs(last->y - g.y) < 1e-6 && std::abs(last->hx - g.hx) < 1e-9;
            const double lastX = last ? last->x + step * static_cast<double>(last->text.size() - 1) : 0;
            if (sameRow && g.x > lastX + 1e-9) {
                const auto gap = static_cast<std::size_t>(std::lround((g.x - lastX) / step)) - 1;
                last->text += std::string(gap, ' ');
                last->text += charOfGlyph(g.glyph);
            } else {
                out.push_back({std::string(1, charOfGlyph(g.glyph)), g.x, g.y, g.hx, g.hy, g.colour});
            }
        }
        return out;
    }
    // The first run whose text contains `part`.
    std::optional<Run> find(const std::string& part) const {
        for (const Run& r : runs())
            if (r.text.find(part) != std::string::npos)
                return r;
        return std::nullopt;
    }
    std::string allText() const {
        std::string s;
        for (const Run& r : runs())
            s += r.text + "\n";
        return s;
    }

private:
    struct Affine {
        double sx = 1, sy = 1, tx = 0, ty = 0;
    };
    Affine& top() { return stack_.back(); }
    const Affine& top() const { return stack_.back(); }
    Point2 map(double x, double y) const { return {top().sx * x + top().tx, top().sy * y + top().ty}; }

    std::vector<Affine> stack_ = std::vector<Affine>(1);
    Rgba colour_;
};

} // namespace qx7k::test
