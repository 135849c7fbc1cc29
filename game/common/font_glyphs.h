// The bitmap font's glyph of each Windows-1250 byte: the game draws texts with
// it and the asset generator draws each glyph from the character it stands for.
#pragma once

#include <array>

namespace qx7k {

inline constexpr int kNoGlyph = -1;
inline constexpr int kFontGlyphCells = 128;
// The diamond icon, drawn by the generator rather than typeset.
inline constexpr int kDiamondGlyph = 62;
inline constexpr unsigned char kDiamondChar = 169;
// The one cell that no character reaches.
inline constexpr int kNeverDrawnGlyph = 63;
// The first glyph past the original table: the code page's other letters.
inline constexpr int kFirstExtraLetterGlyph = 77;

namespace font_glyphs_detail {

// Capital and small letters of the code page beyond ASCII and the Polish
// ones, one glyph each from kFirstExtraLetterGlyph on; ß and µ have no capital.
inline constexpr unsigned char kExtraLetters[][2] = {
    {0x8A, 0x9A}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0xAA, 0xBA}, {0xBC, 0xBE}, {0xC0, 0xE0}, {0xC1, 0xE1},
    {0xC2, 0xE2}, {0xC3, 0xE3}, {0xC4, 0xE4}, {0xC5, 0xE5}, {0xC7, 0xE7}, {0xC8, 0xE8}, {0xC9, 0xE9},
    {0xCB, 0xEB}, {0xCC, 0xEC}, {0xCD, 0xED}, {0xCE, 0xEE}, {0xCF, 0xEF}, {0xD0, 0xF0}, {0xD2, 0xF2},
    {0xD4, 0xF4}, {0xD5, 0xF5}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xD9, 0xF9}, {0xDA, 0xFA}, {0xDB, 0xFB},
    {0xDC, 0xFC}, {0xDD, 0xFD}, {0xDE, 0xFE}, {0xDF, 0xDF}, {0xB5, 0xB5},
};

constexpr std::array<int, 256> makeFontGlyphs() {
    std::array<int, 256> t{};
    for (int& g : t)
        g = kNoGlyph;
    for (int c = 0; c < 10; ++c)
        t['0' + c] = c;
    for (int c = 0; c < 26; ++c) {
        t['A' + c] = 10 + c;
        t['a' + c] = 10 + c;
    }
    const char punctuation[] = ".:,?!";
    for (int i = 0; i < 5; ++i)
        t[static_cast<unsigned char>(punctuation[i])] = 36 + i;
    // The Polish letters, capital and small.
    const int polish[9][2] = {{165, 185}, {198, 230}, {202, 234}, {163, 179}, {209, 241},
                              {211, 243}, {140, 156}, {143, 159}, {175, 191}};
    for (int i = 0; i < 9; ++i) {
        t[polish[i][0]] = 41 + i;
        t[polish[i][1]] = 41 + i;
    }
    const char signs[] = "-/@+=()[]\\';";
    for (int i = 0; i < 12; ++i)
        t[static_cast<unsigned char>(signs[i])] = 50 + i;
    t[kDiamondChar] = kDiamondGlyph;
    const char more[] = "#$%^&*_`~\"<>|";
    for (int i = 0; i < 13; ++i)
        t[static_cast<unsigned char>(more[i])] = 64 + i;
    int glyph = kFirstExtraLetterGlyph;
    for (const auto& letter : kExtraLetters) {
        t[letter[0]] = glyph;
        t[letter[1]] = glyph;
        ++glyph;
    }
    return t;
}

} // namespace font_glyphs_detail

inline constexpr std::array<int, 256> kFontGlyphs = font_glyphs_detail::makeFontGlyphs();

static_assert(kFirstExtraLetterGlyph + std::size(font_glyphs_detail::kExtraLetters) <= kFontGlyphCells,
              "every glyph has a cell of the 8 x 16 atlas");

// The byte a glyph is drawn from: the first byte that reaches it, so the
// capital of a letter; -1 for cells no character reaches.
constexpr int glyphCharacter(int glyph) {
    for (int c = 0; c < 256; ++c)
        if (kFontGlyphs[static_cast<std::size_t>(c)] == glyph)
            return c;
    return -1;
}

} // namespace qx7k
