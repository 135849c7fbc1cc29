// The two glyph atlases: 8 x 16 cells of 32 x 32 pixels, white glyphs on a
// transparent ground (the game tints them). Needs a QGuiApplication.
#pragma once

#include "image.h"

#include <string>

namespace assetgen {

// The character drawn in glyph cell `cellIndex`, empty for unused cells (62 is the
// diamond icon, drawn rather than typeset).
std::u16string glyphText(int cellIndex);

// font.tga: blocky pixels. Returns an empty image when the font file is missing.
Image makePixelFont(const std::string& fontFile);
// font1.tga: smooth glyphs with a soft dark rim.
Image makeSmoothFont(const std::string& fontFile);

} // namespace assetgen
