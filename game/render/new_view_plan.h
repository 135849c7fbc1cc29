// What the NEW 2D and 3D cave views draw: the model of each element, its
// material, texture motion and glows, the explosion stages, the player's
// figure, and the projections. No GL here.
#pragma once

#include "original_view_plan.h"

#include "game/common/rgb.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx7k {

// Model indices: which drawing a cell gets.
enum CellModel : int {
    kNoModel = -1,
    kModelBoulder = 0,
    kModelPlayer = 1,
    kModelSteel = 2,
    kModelDiamond = 3,
    kModelWall = 7,
    kModelButterfly = 8,
    kModelDirt = 10,
    kModelExplosionA = 11,
    kModelExplosionB = 12,
    kModelExplosionC = 13,
    kModelPlayerWalkingRight = 15,
    kModelExitFrame = 16,
    kModelFirefly = 17,
    kModelPlayerWalkingLeft = 23,
    kModelPlayerIdle4 = 26,
    kModelPlayerIdle3 = 27,
    kModelPlayerIdle5 = 28,
    kModelPlayerIdle6 = 29,
    kModelAmoeba = 30,
    kModelMagicWall = 34,
    kModelSlime = 42,
    kModelBirthA = 46,
    kModelBirthB = 47,
    kModelBirthC = 48,
    kModelBirthD = 49,
    kModelStonefly = 80,
    kModelRandomCell = 99999,
};

// The model of the element (the phase of the context is not used).
int modelIndexFor(int32_t element, const SpriteContext& context);

struct ModelChoice {
    int32_t element = 0;
    int u = kNoModel;
    bool operator==(const ModelChoice&) const = default;
};
// The player rules at the player's cell, over the element's own choice.
ModelChoice playerModel(ModelChoice choice, const PlayerLook& look);

bool isExplosionStage(int32_t element); // 36..50: explosions and births
bool isPlayerModel(int u);

// A material made from two cave colours (indices 0..8).
struct MaterialChoice {
    bool diffuseFromSecond = false;
    int colour1 = 0, colour2 = 0;
    double shininess = 0;
    double brightness = 1;
    double alpha = 1;
    bool operator==(const MaterialChoice&) const = default;
};
// The material of model u showing the element with the cell's scale at the tick.
MaterialChoice modelMaterial(int u, int32_t element, double scale, int32_t tick);

// Front material colours: ambient, diffuse, specular (RGBA) and shininess.
struct MaterialColours {
    std::array<double, 4> ambient{}, diffuse{}, specular{};
    double shininess = 0;
};
// Ambient from the first colour (raised by 0.1 when brighter than 1), the
// second colour doubled and lifted; diffuse from either, specular the second.
MaterialColours materialFromColour(bool diffuseFromSecond, const Rgb& colour1, const Rgb& colour2,
                                   double shininess, double brightness, double alpha = 1);

// How a model's texture moves: translated, then turned about (0, 0, -1), then
// scaled about its centre.
struct TextureMotion {
    bool moves = false;
    double tx = 0, ty = 0;
    double turn = 0; // degrees
    double centredScale = 1;
};
TextureMotion modelTextureMotion(int u, int32_t tick, int32_t x, int32_t y, double facing);
// The models whose texture moves need their texture to repeat.
bool modelTextureRepeats(int u);

struct GlowLook {
    int colour = 0;
    double alpha = 0, halfSize = 0, z = 0;
};
struct Glows {
    int count = 0;
    std::array<GlowLook, 2> glow{};
};
// The glows of model u (growth: the explosion growth).
Glows modelGlows(int u, int32_t element, int32_t tick, double growth);

// Scan progress ((tick + 1) mod T) / T, T the ticks per scan, taken as 1 when
// not above 0.
double scanProgress(int32_t tick, int32_t ticksPerScan);
// Size of an explosion stage's flash as the scan goes on; 1 outside 41..50.
double explosionGrowth(int32_t element, double progress);
// Turn of the explosion quad about z, in degrees.
double explosionTurn(int32_t tick, int32_t x, int32_t y);

// The boulder or diamond fading in over an explosion stage.
struct BirthModel {
    int list = 0; // 0: none
    MaterialChoice material;
};
BirthModel birthModelFor(int32_t element, double progress, double scale);

// Wing turn of butterflies and stoneflies, in degrees.
double wingTurn(int32_t tick);
// Uniform scale of the firefly model.
double fireflyPulse(int32_t tick);

// One part of the player's figure: translate, turn (degrees about an axis),
// scale, in that order.
struct PartTransform {
    std::array<double, 3> translate{0, 0, 0};
    double turn = 0;
    std::array<double, 3> axis{0, 0, 1};
    std::array<double, 3> scale{1, 1, 1};
};
struct PlayerFigureInput {
    int u = kModelPlayer;
    int32_t element = kPlayer; // 22 for the voodoo doll
    int32_t t = 0;
    MoveDirection lastDirection = MoveDirection::Right;
    bool blockedAhead = false; // the cell the player last went for is not empty
    bool armsUp = false;       // something rests on the player's head
    PlayerPose pose = PlayerPose::Standing;
};
struct PlayerFigure {
    int bodyList = 0;
    PartTransform body;
    int armsList = 0;
    PartTransform arms;
    std::array<int, 2> legLists{};
    std::array<PartTransform, 2> legs;
};
PlayerFigure playerFigureFor(const PlayerFigureInput& input);

// One visited cell of the NEW views with its model, facing (quarter turns)
// and scale.
struct ModelCellDraw {
    ViewCell cell;
    int u = kNoModel;
    double facing = 0;
    double scale = 1;
};
// The cells in drawing order; cells that draw nothing outside the editor are
// left out.
std::vector<ModelCellDraw> planNewCells(const GameState& game);

// Colour of the background image quad: the exit flash or the background
// colour, lifted when all three parts are dark.
std::array<double, 3> backgroundImageColour(double exitFlash, const Rgb& background);

// The display mode the cave views draw in: 0 ORIGINAL unless the new-renderer
// flag is set, then 2 for NEW 3D and 1 for NEW 2D.
int32_t caveDisplayMode(const GameState& game);

} // namespace qx7k
