// Textures of the models, effects and backgrounds (all but the sprite sheet
// and the fonts). Model textures are light and mostly neutral: the game tints
// them with the cave's colours.
#pragma once

#include "image.h"

namespace assetgen {

Image makeWallTexture();
Image makeBoulderTexture();
Image makeDiamondTexture();
Image makeDirtTexture();
Image makeSteelTexture();
Image makeLavaTexture();
Image makeFireflyTexture();
Image makeExplosionTexture();
Image makePlayerTexture();
Image makeHazeTexture();
Image makeSparkleTexture();
Image makeVignetteTile();
Image makeGlowTexture();
Image makeCaveBackground();

} // namespace assetgen
