/*
 * Draws one cave as a small picture. It starts the cave in preview into its own record and grid,
 * then maps each cell's code to one of the 13 rows of kPatterns. Each cell becomes a k x k block
 * whose digits pick colours from the record. FitRectKeepAspect scales a width and height into a
 * box without changing their ratio.
 */
#include "game/core/cave_thumbnail.h"

#include "game/core/cave_start.h"

#include <array>
#include <memory>
#include <string_view>

namespace qx7k {
namespace {

// The k x k block of colour indices of each pattern, rows joined, for k = 4..1.
constexpr std::array<std::array<std::string_view, 4>, 13> kPatterns = {{
    {"0000000000000000", "000000000", "0000", "0"},
    {"1010011111100101", "111111111", "1111", "1"},
    {"2222202223022222", "222232222", "2202", "2"},
    {"2233332222333322", "223332223", "3323", "3"},
    {"4440404444040444", "444404044", "4404", "4"},
    {"5550505555050555", "555505055", "5505", "5"},
    {"0330333332230330", "030323030", "0332", "3"},
    {"3003223223223003", "303222303", "3223", "3"},
    {"0330222322222220", "030223220", "2322", "2"},
    {"3003222222222002", "303222202", "3223", "3"},
    {"3333322332233333", "333323333", "2333", "3"},
    {"0220333323323003", "020333303", "2031", "2"},
    {"0220002200200200", "220002020", "2002", "0"},
}};

// The row of kPatterns for an element code. Creatures of every facing share one row per kind.
// Codes not listed, such as falling objects, explosion stages, births and kRandomCell, all share
// row 12.
int patternOf(int32_t code) {
    switch (code) {
    case kSpace:
        return 0;
    case kBoulder:
        return 8;
    case kSteelWall:
    case kPlayer:
    case kOutbox:
    case kHiddenOutbox:
    case kSteelWallDestructible:
        return 2;
    case kDiamond:
        return 6;
    case kWall:
    case kMagicWall:
    case kExpandingWallHorizontal:
    case kExpandingWallVertical:
    case kExpandingWall:
        return 3;
    case kDirt:
        return 1;
    case kAmoeba:
        return 4;
    case kSlime:
        return 5;
    case kVoodooDoll:
        return 11;
    default:
        if (isButterfly(code))
            return 7;
        if (isFirefly(code))
            return 10;
        if (isStonefly(code))
            return 9;
        return 12;
    }
}

} // namespace

// scanLine is the start of a row, as RgbImage::row gives it; each pixel takes three bytes, written
// blue first.
void PutPixelRgb(uint8_t* scanLine, int pixel, uint8_t red, uint8_t green, uint8_t blue) {
    scanLine[pixel * 3] = blue;
    scanLine[pixel * 3 + 1] = green;
    scanLine[pixel * 3 + 2] = red;
}

void FitRectKeepAspect(int& width, int& height, int boxWidth, int boxHeight) {
    // A non-positive size or box gives 0 x 0.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        width = height = 0;
        return;
    }
    // The side that overshoots its box less is fitted last. Example: 40 x 22 in a 200 x 100 box
    // gives -160 < -78, so the height is fitted: wPrime = 40 * 100 / 22 = 181 after truncation.
    // That is within 200, so the result is 181 x 100.
    if (width - boxWidth < height - boxHeight) {
        const int wPrime = static_cast<int>(static_cast<double>(width) * boxHeight / height);
        // Fitting the height made the width too large, so both are scaled down by boxWidth /
        // wPrime and truncated.
        if (boxWidth < wPrime) {
            const double s = static_cast<double>(boxWidth) / wPrime;
            height = static_cast<int>(boxHeight * s);
            width = static_cast<int>(wPrime * s);
        } else {
            height = boxHeight;
            width = wPrime;
        }
    } else {
        // The mirror case: the width is fitted to the box, and the height is scaled by the same
        // factor, then shrunk if it passes boxHeight.
        const int hPrime = static_cast<int>(static_cast<double>(boxWidth) / width * height);
        if (boxHeight < hPrime) {
            const double s = static_cast<double>(boxHeight) / hPrime;
            width = static_cast<int>(boxWidth * s);
            height = static_cast<int>(hPrime * s);
        } else {
            width = boxWidth;
            height = hPrime;
        }
    }
}

RgbImage DrawCaveThumbnail(GameState& game, int32_t cave, bool fit) {
    Tgra record;
    // StartCave fills the record at the record's level, so the game's current level is copied in
    // first.
    record.level = game.cave.gra.level;
    // A fresh grid is used, so preview leaves the played grid alone; it sits on the heap because
    // it holds 202 x 202 codes and records.
    const auto grid = std::make_unique<CellGrid>();
    if (!StartCave(game, record, *grid, cave, true))
        return {};
    const int w = record.innerWidth;
    const int h = record.innerHeight;
    int k = 4;
    if (fit)
        k = w >= 40 || h >= 30 ? 1 : w > 24 || h > 17 ? 2 : w >= 20 || h > 12 ? 3 : 4;
    RgbImage image;
    // The two extra columns and rows hold the cave's ring.
    image.width = (w + 2) * k;
    image.height = (h + 2) * k;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    // The grid is read from cell 1, so grid cell (1, 1) is drawn at pixel (0, 0), and the ring
    // cells at 1 and w + 2 are included.
    for (int y = 1; y <= h + 2; ++y)
        for (int x = 1; x <= w + 2; ++x) {
            // Column 4 - k holds the k x k string: k = 4 reads column 0 (16 digits), and k = 1
            // reads column 3 (one digit).
            const std::string_view pattern = kPatterns[patternOf(grid->code(x, y))][4 - k];
            for (int py = 0; py < k; ++py)
                for (int px = 0; px < k; ++px) {
                    // Each digit character, minus '0', indexes the record's colour table.
                    const Rgb& c = record.colors[pattern[py * k + px] - '0'];
                    PutPixelRgb(image.row((y - 1) * k + py), (x - 1) * k + px, c.r, c.g, c.b);
                }
        }
    return image;
}

} // namespace qx7k
