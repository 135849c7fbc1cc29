// The sprite sheet of the ORIGINAL display mode: 8 x 16 cells of 32 x 32
// pixels, drawn as pixel art. Pixels meant to take the cave's colours are
// painted in the exact reference colours; all others avoid them.
#pragma once

#include "image.h"

namespace assetgen {

Image makeSpriteSheet();

} // namespace assetgen
