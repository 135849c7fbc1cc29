/*
 * Draws one cave cell's 3D model in fixed-function GL, taking its look from the helpers in
 * new_view_plan (material, texture motion, figure parts, glows) and calling prebuilt display lists
 * through resources. drawCellModel sends explosion and birth stages to drawExplosion and player
 * poses to drawPlayer. Every other model gets one list, or the flyer and firefly animations, with
 * an optional texture-matrix motion around the call. The texture matrix, blend function, depth
 * mask and colour material are put back after use, so the next cell starts from the caller's
 * state.
 */
#include "model_cells.h"

namespace qx7k {
namespace {

constexpr int kGlowSlot = 15;

// Converts the double colours to GLfloat; all four properties apply to front faces only.
void setMaterial(const MaterialColours& material) {
    auto put = [](GLenum what, const std::array<double, 4>& colour) {
        const GLfloat v[] = {static_cast<GLfloat>(colour[0]), static_cast<GLfloat>(colour[1]),
                             static_cast<GLfloat>(colour[2]), static_cast<GLfloat>(colour[3])};
        glMaterialfv(GL_FRONT, what, v);
    };
    put(GL_AMBIENT, material.ambient);
    put(GL_DIFFUSE, material.diffuse);
    put(GL_SPECULAR, material.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, static_cast<GLfloat>(material.shininess));
}

const Rgb& caveColour(const GameState& game, int index) {
    // index must lie inside the cave palette; it is not range-checked here.
    return game.cave.gra.colors[static_cast<std::size_t>(index)];
}

void callList(const RenderResources& resources, int entry) { glCallList(resources.lists->list(entry)); }

void moveTexture(const TextureMotion& motion) {
    // The calls build translate(tx, ty), then a turn about -z, then a scale about the texture
    // centre (0.5, 0.5), and GL applies them to coordinates in reverse order. Example:
    // centredScale 1.2 maps u = 0 to (0 - 0.5) * 1.2 + 0.5 = -0.1.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslated(motion.tx, motion.ty, 0);
    if (motion.turn != 0)
        glRotated(motion.turn, 0, 0, -1);
    if (motion.centredScale != 1) {
        glTranslated(0.5, 0.5, 0);
        glScaled(motion.centredScale, motion.centredScale, 1);
        glTranslated(-0.5, -0.5, 0);
    }
    glMatrixMode(GL_MODELVIEW);
}

void resetTexture() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void applyPart(const PartTransform& part) {
    // Translate, then turn, then scale, so the scale acts in the part's own turned frame; a zero
    // turn or a unit scale issues no call.
    glTranslated(part.translate[0], part.translate[1], part.translate[2]);
    if (part.turn != 0)
        glRotated(part.turn, part.axis[0], part.axis[1], part.axis[2]);
    if (part.scale != std::array<double, 3>{1, 1, 1})
        glScaled(part.scale[0], part.scale[1], part.scale[2]);
}

void drawGlows(const GameState& game, const RenderResources& resources, const Glows& glows) {
    for (int i = 0; i < glows.count; ++i) {
        const GlowLook& s = glows.glow[static_cast<std::size_t>(i)];
        DrawGlow(game, resources, s.colour, s.alpha, s.halfSize, s.z);
    }
}

// A wing hinged on the body's long axis, on its own matrix.
void wing(const RenderResources& resources, int entry, double turn, double side) {
    glPushMatrix();
    // A side of -1 or 1 flips the hinge axis, so the same turn opens the two wings as mirror
    // images.
    glRotated(turn, 0, side, 0);
    callList(resources, entry);
    glPopMatrix();
}

void drawFlyer(const GameState& game, const RenderResources& resources, int wingA, int body, int wingB) {
    callList(resources, body);
    const double turn = wingTurn(game.machine.tickCount);
    wing(resources, wingA, turn, -1);
    wing(resources, wingB, turn, 1);
}

void drawExplosion(const GameState& game, const RenderResources& resources, const ModelCellDraw& cell,
                   double progress) {
    const int32_t e = cell.cell.element;
    const int32_t t = game.machine.tickCount;
    setCaveMaterial(game, modelMaterial(cell.u, e, cell.scale, t));
    // The flame is shaded by glColor4d alone, with lighting off and colour material on, until both
    // are reset below.
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glPushMatrix();
    // The turn mixes the tick with the grid position, so neighbouring explosions start at
    // different angles.
    glRotated(explosionTurn(t, cell.cell.gridX, cell.cell.gridY), 0, 0, 1);
    const double k = explosionGrowth(e, progress);
    glScaled(k, k, k);
    const Rgb& flame = caveColour(game, 3);
    // Alpha follows growth: k = 1 gives (1 - 0.3) * 0.7 = 0.49, and the largest k, about 1.29,
    // gives about 0.69.
    glColor4d(flame.r / 256.0, flame.g / 256.0, flame.b / 256.0, (k - 0.3) * 0.7);
    // The translucent flame writes no depth, so nothing drawn after it is hidden behind it.
    glDepthMask(GL_FALSE);
    callList(resources, kListExplosion);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glDisable(GL_COLOR_MATERIAL);
    // Glows come after the pop, in the cell's own matrix, with growth k scaling their alpha and
    // size instead.
    drawGlows(game, resources, modelGlows(cell.u, e, t, k));
    const BirthModel birth = birthModelFor(e, progress, cell.scale);
    // Only boulder and diamond stages yield a list; it is drawn unturned and unscaled and fades in
    // through the material's alpha.
    if (birth.list) {
        setCaveMaterial(game, birth.material);
        callList(resources, birth.list);
    }
}

void drawPlayer(const GameState& game, const RenderResources& resources, const ModelCellDraw& cell) {
    const PlayerState& p = game.player;
    setCaveMaterial(game, modelMaterial(cell.u, cell.cell.element, cell.scale, game.machine.tickCount));
    // The game's pushing flag (the cell the player went for is taken) holds
    // the arms forward; its looking-up flag raises them.
    const PlayerFigure f = playerFigureFor(
        {cell.u, cell.cell.element, game.machine.tickCount, p.lastDirection, p.pushing, p.lookingUp, p.pose});
    // Arms and legs are pushed inside the body's matrix, so they follow its bob and turn; each has
    // its own push so their transforms do not add up.
    glPushMatrix();
    applyPart(f.body);
    callList(resources, f.bodyList);
    glPushMatrix();
    applyPart(f.arms);
    callList(resources, f.armsList);
    glPopMatrix();
    for (std::size_t i = 0; i < 2; ++i) {
        glPushMatrix();
        applyPart(f.legs[i]);
        callList(resources, f.legLists[i]);
        glPopMatrix();
    }
    glPopMatrix();
}

} // namespace

void SetMaterialFromColour(bool diffuseFromSecond, const Rgb& colour1, const Rgb& colour2, double shininess,
                           double brightness, double alpha) {
    setMaterial(materialFromColour(diffuseFromSecond, colour1, colour2, shininess, brightness, alpha));
}

void setCaveMaterial(const GameState& game, const MaterialChoice& choice) {
    SetMaterialFromColour(choice.diffuseFromSecond, caveColour(game, choice.colour1),
                          caveColour(game, choice.colour2), choice.shininess, choice.brightness,
                          choice.alpha);
}

void DrawGlow(const GameState& game, const RenderResources& resources, int colourIndex, double alpha,
              double halfSize, double z) {
    if (!game.optionOn(kOptionLighting))
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    resources.textures->BindTextureSlot(kGlowSlot);
    // Both colours are the glow colour, and diffuse takes the second-colour formula, so the alpha
    // reaches every component.
    SetMaterialFromColour(true, caveColour(game, colourIndex), caveColour(game, colourIndex), 1, 1, alpha);
    glColor4d(0, 0, 0, 0);
    // Additive and without depth writes, so overlapping glows brighten each other and never hide
    // what is drawn later.
    glDepthMask(GL_FALSE);
    // Lit like a face turned to the camera, whatever normal a model left.
    glNormal3f(0, 0, 1);
    DrawBillboard(0, 0, z, halfSize, 0, resources.billboard);
    // Back to standard alpha blending and depth writes, the state the rest of the cell drawing
    // expects.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void drawCellModel(const GameState& game, const RenderResources& resources, const ModelCellDraw& cell,
                   double progress) {
    const int32_t e = cell.cell.element;
    // This is tested before the player check: a hatching player's choice carries an explosion
    // element, so it draws as an explosion.
    if (isExplosionStage(e)) {
        drawExplosion(game, resources, cell, progress);
        return;
    }
    if (isPlayerModel(cell.u)) {
        drawPlayer(game, resources, cell);
        return;
    }
    const int32_t t = game.machine.tickCount;
    setCaveMaterial(game, modelMaterial(cell.u, e, cell.scale, t));
    const TextureMotion motion = modelTextureMotion(cell.u, t, cell.cell.gridX, cell.cell.gridY, cell.facing);
    // Only animated textures touch the texture matrix, and they reset it after the list, so the
    // next cell starts from identity.
    if (motion.moves)
        moveTexture(motion);
    switch (cell.u) {
    case kModelBoulder:
        callList(resources, kListBoulder);
        break;
    case kModelSteel:
        callList(resources, kListSteelWall);
        break;
    case kModelDiamond:
        callList(resources, kListDiamond);
        break;
    case kModelWall:
    case kModelMagicWall:
        callList(resources, kListWall);
        break;
    case kModelButterfly:
        drawFlyer(game, resources, kListButterflyWingA, kListButterflyBody, kListButterflyWingB);
        break;
    case kModelStonefly:
        drawFlyer(game, resources, kListStoneflyWingA, kListStoneflyBody, kListStoneflyWingB);
        break;
    case kModelFirefly: {
        const double s = fireflyPulse(t);
        glPushMatrix();
        glScaled(s, s, s);
        callList(resources, kListFirefly);
        glPopMatrix();
        break;
    }
    case kModelDirt:
        callList(resources, kListDirt);
        break;
    case kModelAmoeba:
    case kModelSlime:
        callList(resources, kListAmoeba);
        break;
    case kModelExitFrame:
        callList(resources, kListExit);
        break;
    // Models with no list here draw nothing; modelGlows also returns no glow for them.
    default:
        break;
    }
    if (motion.moves)
        resetTexture();
    drawGlows(game, resources, modelGlows(cell.u, e, t, 1));
}

} // namespace qx7k
