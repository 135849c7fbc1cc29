/*
 * Checks the bitmap font through its pure functions and through RecordingCanvas, which keeps each
 * glyph's sheet index, centre, half size and colour instead of drawing. The tests cover the map
 * from code page 1250 bytes to glyphs, the sheet's texture coordinates, and alignment and line
 * breaks in PrintText. They also cover line measures, truncation, wrapping to a width, shrinking
 * to fit and fading by height. Every character takes a fixed place of twice the half size h, drawn
 * or not. A CR starts a new line, while an LF takes no place when drawn or measured by lineWidth.
 */
#include "game/render/bitmap_font.h"

#include "game/assets/texture_table.h"
#include "render_test_support.h"

#include "game/common/cp1250.h"

#include <QChar>

#include <map>

namespace qx7k {
namespace {

using test::RecordingCanvas;

TEST(BitmapFont, CharactersToGlyphs) {
    struct Case {
        int c, glyph;
    };
    // Digits take glyphs 0 to 9 and letters 10 to 35, with a capital and its small letter on one
    // glyph; the accented pairs go the same way. Bytes with no glyph, such as the blank, CR, '{'
    // and 0, give -1.
    const Case cases[] = {{'0', 0},
                          {'9', 9},
                          {'A', 10},
                          {'a', 10},
                          {'Z', 35},
                          {'z', 35},
                          {'.', 36},
                          {':', 37},
                          {',', 38},
                          {'?', 39},
                          {'!', 40},
                          {165, 41},
                          {185, 41},
                          {198, 42},
                          {230, 42},
                          {175, 49},
                          {191, 49},
                          {'-', 50},
                          {'/', 51},
                          {'@', 52},
                          {'\\', 59},
                          {'\'', 60},
                          {';', 61},
                          {169, 62},
                          {'#', 64},
                          {'$', 65},
                          {'_', 70},
                          {'`', 71},
                          {'"', 73},
                          {'|', 76},
                          {'{', -1},
                          {' ', -1},
                          {'\r', -1},
                          {255, -1},
                          {0, -1},
                          // The code page's other letters, past the original table.
                          {0x8A, 77},
                          {0x9A, 77},
                          {0xC9, 90},
                          {0xE9, 90},
                          {0xD6, 100},
                          {0xF6, 100},
                          {0xFE, 107},
                          {0xDF, 108},
                          {0xB5, 109},
                          {0xD7, -1},
                          {0x80, -1},
                          {0xA7, -1},
                          {0xB0, -1}};
    // The cast keeps bytes above 127 as their unsigned values, the way CharToGlyph receives them.
    for (const Case& c : cases)
        EXPECT_EQ(CharToGlyph(static_cast<unsigned char>(c.c)), c.glyph) << c.c;
}

// Every letter of the code page draws: a capital and its small letter share
// one glyph, and no two letters do otherwise. Qt's Unicode tables judge.
TEST(BitmapFont, EveryLetterOfTheCodePageHasAGlyphOfItsOwn) {
    // For each glyph, this holds the capital of the first letter that reached it; any later letter
    // on that glyph must have the same capital.
    std::map<int, char16_t> capitalOfGlyph;
    int letters = 0;
    // Starting at 0x41 skips the digits and the punctuation below it.
    for (int byte = 0x41; byte <= 0xFF; ++byte) {
        const QChar c(cp1250Char(static_cast<unsigned char>(byte)));
        // The caron, breve and other marks standing alone are not letters of a name.
        if (!c.isLetter() || c.category() == QChar::Letter_Modifier)
            continue;
        ++letters;
        const int glyph = CharToGlyph(static_cast<unsigned char>(byte));
        // A letter without a glyph stops the test, with its byte shown in hex.
        ASSERT_GE(glyph, 0) << std::hex << byte;
        const char16_t capital = c.toUpper().unicode();
        const auto [at, added] = capitalOfGlyph.emplace(glyph, capital);
        EXPECT_EQ(at->second, capital) << std::hex << byte << " shares glyph " << std::dec << glyph;
    }
    // 52 + 18 + 62 + 2 = 134 letters.
    EXPECT_EQ(letters, 52 + 18 + 2 * 31 + 2) << "A-Z, the Polish letters, the other pairs, sharp s and mu";
    // 26 + 9 + 31 + 2 = 68 glyphs: each pair shares one, and sharp s and mu each keep their own.
    EXPECT_EQ(capitalOfGlyph.size(), 26u + 9 + 31 + 2);
}

TEST(BitmapFont, GlyphCellHasAHalfTexelInset) {
    // For glyph cell 62, the bounds lie half a texel inside the cell's edges on every side.
    const SheetCell cell = sheetCellTexCoords(62);
    EXPECT_NEAR(cell.u0, 0.751953, 1e-6);
    EXPECT_NEAR(cell.u1, 0.873047, 1e-6);
    EXPECT_NEAR(cell.v0, 0.500977, 1e-6);
    EXPECT_NEAR(cell.v1, 0.561523, 1e-6);
}

TEST(BitmapFont, AlignmentPlacesGlyphCentres) {
    struct Case {
        int align;
        double first, second;
    };
    // x is a glyph centre, and each place is 2 × 5 = 10 wide. Left puts the first centre on 100,
    // right puts the last one there, and centre puts the middle of the two centres, 95 and 105, on
    // it.
    for (const Case& c :
         {Case{kAlignLeft, 100, 110}, Case{kAlignCentre, 95, 105}, Case{kAlignRight, 90, 100}}) {
        RecordingCanvas canvas;
        PrintText(canvas, "AB", c.align, 100, 50, 5);
        ASSERT_EQ(canvas.glyphs.size(), 2u);
        EXPECT_EQ(canvas.glyphs[0].x, c.first);
        EXPECT_EQ(canvas.glyphs[1].x, c.second);
        EXPECT_EQ(canvas.glyphs[0].glyph, 10);
        EXPECT_EQ(canvas.glyphs[1].glyph, 11);
        EXPECT_EQ(canvas.glyphs[0].hx, 5);
    }
}

TEST(BitmapFont, LinesBreakAtCrAndLfDoesNotAdvance) {
    RecordingCanvas canvas;
    // C starts again at x 0 and one line of 2h = 10 lower, at y 90.
    PrintText(canvas, "AB\rC", kAlignLeft, 0, 100, 5);
    ASSERT_EQ(canvas.glyphs.size(), 3u);
    EXPECT_EQ(canvas.glyphs[2].x, 0);
    EXPECT_EQ(canvas.glyphs[2].y, 90);

    RecordingCanvas lf;
    // The LF draws nothing and takes no place, so B stands at the next place, x 10, on the same
    // line.
    PrintText(lf, "A\nB", kAlignLeft, 0, 100, 5);
    ASSERT_EQ(lf.glyphs.size(), 2u);
    EXPECT_EQ(lf.glyphs[1].x, 10);
    EXPECT_EQ(lf.glyphs[1].y, 100);

    // Centred lines all start where the longest one does.
    RecordingCanvas centred;
    // BCD is the longest line, at three places, so its first centre is 100 - 10 = 90 and every
    // line starts there; E is two lines down, at y -20.
    PrintText(centred, "A\rBCD\rE", kAlignCentre, 100, 0, 5);
    ASSERT_EQ(centred.glyphs.size(), 5u);
    EXPECT_EQ(centred.glyphs[0].x, 90);
    EXPECT_EQ(centred.glyphs[1].x, 90);
    EXPECT_EQ(centred.glyphs[4].x, 90);
    EXPECT_EQ(centred.glyphs[4].y, -20);
}

TEST(BitmapFont, UnknownCharactersAdvanceWithoutDrawing) {
    RecordingCanvas canvas;
    // Both bytes map to glyph 41. The blank and '{' draw nothing but take two places, so X at h 1
    // lands at 4 × 2 = 8.
    PrintText(canvas, "\xA5\xB9 {X", kAlignLeft, 0, 0, 1);
    ASSERT_EQ(canvas.glyphs.size(), 3u);
    EXPECT_EQ(canvas.glyphs[0].glyph, 41);
    EXPECT_EQ(canvas.glyphs[1].glyph, 41);
    EXPECT_EQ(canvas.glyphs[2].x, 8) << "the blank and { each take a place";
}

TEST(BitmapFont, LineLengthsAndCounts) {
    // Lines split at CR, and 'cdef' is the longest at 4; an empty string is one line of length 0.
    EXPECT_EQ(LongestLineLength("ab\rcdef\rg"), 4);
    EXPECT_EQ(CountTextLines("ab\rcdef\rg"), 3);
    EXPECT_EQ(LongestLineLength(""), 0);
    EXPECT_EQ(CountTextLines(""), 1);
    EXPECT_EQ(LongestLineLength("ab\r\ncd"), 3) << "the LF is a character of its line";
}

TEST(BitmapFont, TruncateKeepsTheLengthItWasCutTo) {
    const std::string fifty(50, 'x');
    // A cut to 39 keeps 36 characters and adds three dots, 39 in all.
    EXPECT_EQ(TruncateText(fifty, 39), std::string(36, 'x') + "...");
    EXPECT_EQ(TruncateText(fifty, 39).size(), 39u);
    EXPECT_EQ(TruncateText("short", 39), "short");
    EXPECT_EQ(TruncateText("abcdef", 6), "abcdef");
    // A limit under 3 leaves only as many dots as the limit, and a zero or negative limit leaves
    // nothing.
    EXPECT_EQ(TruncateText("abcdef", 2), "..");
    EXPECT_EQ(TruncateText("abcdef", 0), "");
    EXPECT_EQ(TruncateText("abcdef", -3), "");
}

TEST(BitmapFont, LineWidthCountsEveryPlaceButTheLf) {
    // Width is places times 2h. With h 4 each place is 8, 'i.' is two places, and the LF in 'A\nB'
    // adds none.
    EXPECT_EQ(lineWidth("", 4), 0);
    EXPECT_EQ(lineWidth("W", 4), 8);
    EXPECT_EQ(lineWidth("i.", 4), 16) << "narrow-looking glyphs take a whole place";
    EXPECT_EQ(lineWidth("\xA5 {", 4), 24) << "blanks and undrawn characters too";
    EXPECT_EQ(lineWidth("A\nB", 4), 16);
}

TEST(BitmapFont, WrapsByTheDrawnWidth) {
    struct Case {
        const char* name;
        std::string text;
        double w, h;
        int limit;
        std::string wrapped;
    };
    // w is in drawn units and a place is 2h, so with h 1 a width of 18 holds nine places: 'ABCD
    // EFGH' fits, and one more letter breaks the line at the blank. A width of 8 holds four
    // places, and 7.999 only three, so even four-letter words are cut. With h 2, a width of 18
    // holds four places. With a limit, that many lines are kept and a line of dots follows, as
    // many dots as fit: three in five places, two in two. A width below one place gives an empty
    // string.
    const Case cases[] = {
        {"fits exactly", "ABCD EFGH", 18, 1, 0, "ABCD EFGH"},
        {"one place too wide", "ABCD EFGHI", 18, 1, 0, "ABCD\rEFGHI"},
        {"a full line before a blank", "ABCD EFGH", 8, 1, 0, "ABCD\rEFGH"},
        {"just short of an exact fit", "ABCD EFGH", 7.999, 1, 0, "ABC\rD\rEFG\rH"},
        {"a long word is cut", "ABCDEFGHIJ", 8, 1, 0, "ABCD\rEFGH\rIJ"},
        {"a long word after a short one", "AB CDEFGHIJ", 8, 1, 0, "AB\rCDEF\rGHIJ"},
        {"wide and undrawn characters", "WM\xA5{ X", 10, 1, 0, "WM\xA5{\rX"},
        {"LFs dropped, CRs kept", "AB\r\nCD EF\r\nGHI JKL", 10, 1, 0, "AB\rCD EF\rGHI\rJKL"},
        {"the half size counts", "ABCD EFGH", 18, 2, 0, "ABCD\rEFGH"},
        {"line limit", "AAAA BBBB CCCC DDDD", 10, 1, 2, "AAAA\rBBBB\r..."},
        {"line limit, narrow", "AA BB CC", 4, 1, 2, "AA\rBB\r.."},
        {"a limit not reached", "AAAA BBBB", 10, 1, 2, "AAAA\rBBBB"},
        {"no place for a character", "ABC", 1.5, 1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapTextToWidth(c.text, c.w, c.h, c.limit), c.wrapped) << c.name;
}

TEST(BitmapFont, WrappedDescriptionsStayWithinTheirSpace) {
    const std::string descriptions[] = {
        "CAVES FOR PLAYERS WHO LIKE TO THINK BEFORE THEY DIG, WITH AMOEBA, MAGIC WALLS AND SLIME IN EVERY "
        "SECOND CAVE OF THE SET.",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW MMMM",
        "Na\xB3\xF3g ja\xBF\xF3w i kamieni \xBF\xF3\xB3tych dla tych, kt\xF3rzy lubi\xB9 "
        "d\xB3ugie opisy zestaw\xF3w.",
        "ONE\r\nTWO LINES THAT THEMSELVES RUN ON FOR QUITE A WHILE LONGER THAN THE LINE HAS ROOM FOR",
        "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z A B C D E F G H I J K L M N O P Q R S",
    };
    for (const std::string& text : descriptions)
        for (const double w : {400.0, 423.3, 96.0}) {
            // Each text is wrapped at h 4 with a limit of 4 and checked at three widths. It may
            // have at most five lines, the four kept and a line of dots, and none may be wider
            // than w.
            const std::string wrapped = wrapTextToWidth(text, w, 4, 4);
            EXPECT_LE(CountTextLines(wrapped), 5) << text;
            std::size_t start = 0;
            for (std::size_t end; start <= wrapped.size(); start = end + 1) {
                // end is clamped to the size so that the last line, with no CR after it, is
                // measured too; a start past the size ends the loop.
                end = std::min(wrapped.find('\r', start), wrapped.size());
                EXPECT_LE(lineWidth(std::string_view(wrapped).substr(start, end - start), 4), w)
                    << "w " << w << ": " << wrapped;
            }
            // Drawn centred, the block keeps within the space around its centre.
            RecordingCanvas canvas;
            PrintText(canvas, wrapped, kAlignCentre, 0, 0, 4);
            for (const auto& glyph : canvas.glyphs) {
                // glyph.x ± hx are a glyph's left and right edges; the 1e-9 allows for rounding.
                EXPECT_LE(glyph.x + glyph.hx, w / 2 + 1e-9) << wrapped;
                EXPECT_GE(glyph.x - glyph.hx, -w / 2 - 1e-9) << wrapped;
            }
        }
}

TEST(BitmapFont, FitShrinksBySteps) {
    // 20 characters in 336: 336 / (2 x 8) = 21 fits at once.
    EXPECT_EQ(fitTextSize(std::string(20, 'x'), 336, 8, 6), 8);
    // 24 characters need h <= 7: 8, 7.8, ..., 7.0.
    EXPECT_NEAR(fitTextSize(std::string(24, 'x'), 336, 8, 6), 7.0, 1e-9);
    // 40 characters never fit above 6: the loop stops at the minimum.
    EXPECT_NEAR(fitTextSize(std::string(40, 'x'), 336, 8, 6), 6.0, 1e-9);
}

TEST(BitmapFont, FitCutsWhatStillDoesNotFit) {
    RecordingCanvas canvas;
    PrintTextFit(canvas, std::string(40, 'x'), 336, kAlignLeft, 8, 472, 8, 6);
    // At h = 6, 336 / 12 = 28 characters: 25 x's and "...".
    ASSERT_EQ(canvas.glyphs.size(), 28u);
    // The 25th glyph, at index 24, is still an x.
    EXPECT_EQ(canvas.glyphs[24].glyph, CharToGlyph('x'));
    // Glyph 36 is the dot, so places 25 to 27 hold the three dots.
    EXPECT_EQ(canvas.glyphs[25].glyph, 36);
    EXPECT_NEAR(canvas.glyphs[27].x + 6, 8 - 6 + 336, 1e-6) << "the cut text ends at the width";

    RecordingCanvas fits;
    PrintTextFit(fits, "OUT OF TIME", 336, kAlignCentre, 168, 472, 8, 6);
    // The eleven characters take 11 × 16 = 176 of the 336, so the full half size 8 is kept.
    EXPECT_EQ(fits.glyphs.front().hx, 8);
}

TEST(BitmapFont, FadedLinesByHeight) {
    // The factor rises from 0 to 1 across a band of 50 above the bottom, 60, and falls back across
    // the band below the top, 440. So 85 gives (85 - 60) / 50 = 0.5, 420 gives (440 - 420) / 50 =
    // 0.4, and outside the window it is 0.
    EXPECT_EQ(fadeFactor(50, 50, 440, 60), 0);
    EXPECT_EQ(fadeFactor(60, 50, 440, 60), 0);
    EXPECT_EQ(fadeFactor(85, 50, 440, 60), 0.5);
    EXPECT_EQ(fadeFactor(200, 50, 440, 60), 1);
    EXPECT_EQ(fadeFactor(420, 50, 440, 60), 0.4);
    EXPECT_EQ(fadeFactor(441, 50, 440, 60), 0);

    RecordingCanvas canvas;
    FadedTextStyle style;
    // Lines are 1.5 × 2h apart, which with h 5 is 15.
    style.lineSpacing = 1.5;
    style.colour = {1, 1, 1, 1};
    style.band = 50;
    style.top = 440;
    style.bottom = 60;
    // Lines at 100, 85 and 70 (15 apart): alphas 0.8, 0.5, 0.2; the fourth at
    // 55 is below the window and not drawn.
    PrintTextFaded(canvas, "A\rB\rC\rD", style, 5, 100, 105);
    ASSERT_EQ(canvas.glyphs.size(), 3u);
    EXPECT_NEAR(canvas.glyphs[0].colour.a, 0.8, 1e-9);
    EXPECT_NEAR(canvas.glyphs[1].colour.a, 0.5, 1e-9);
    EXPECT_EQ(canvas.glyphs[1].y, 85);
    EXPECT_NEAR(canvas.glyphs[2].colour.a, 0.2, 1e-9);
}

} // namespace
} // namespace qx7k
