#include "model_cells.h"

namespace qx7k {
namespace {

constexpr int kGlowSlot = 15;

void setMaterial(const MaterialColours& m) {
    auto put = [](GLenum what, const std::array<double, 4>& c) {
        const GLfloat v[] = {static_cast<GLfloat>(c[0]), static_cast<GLfloat>(c[1]),
                             static_cast<GLfloat>(c[2]), static_cast<GLfloat>(c[3])};
        glMaterialfv(GL_FRONT, what, v);
    };
    put(GL_AMBIENT, m.ambient);
    put(GL_DIFFUSE, m.diffuse);
    put(GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, static_cast<GLfloat>(m.shininess));
}

const Rgb& caveColour(const GameState& g, int i) { return g.gra.colors[static_cast<std::size_t>(i)]; }

void callList(const RenderResources& r, int entry) { glCallList(r.lists->list(entry)); }

void moveTexture(const TextureMotion& m) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslated(m.tx, m.ty, 0);
    if (m.turn != 0)
        glRotated(m.turn, 0, 0, -1);
    if (m.centredScale != 1) {
        glTranslated(0.5, 0.5, 0);
        glScaled(m.centredScale, m.centredScale, 1);
        glTranslated(-0.5, -0.5, 0);
    }
    glMatrixMode(GL_MODELVIEW);
}

void resetTexture() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void applyPart(const PartTransform& p) {
    glTranslated(p.translate[0], p.translate[1], p.translate[2]);
    if (p.turn != 0)
        glRotated(p.turn, p.axis[0], p.axis[1], p.axis[2]);
    if (p.scale != std::array<double, 3>{1, 1, 1})
        glScaled(p.scale[0], p.scale[1], p.scale[2]);
}

void drawGlows(const GameState& g, const RenderResources& r, const Glows& glows) {
    for (int i = 0; i < glows.count; ++i) {
        const GlowLook& s = glows.glow[static_cast<std::size_t>(i)];
        DrawGlow(g, r, s.colour, s.alpha, s.halfSize, s.z);
    }
}

// A wing hinged on the body's long axis, on its own matrix.
void wing(const RenderResources& r, int entry, double turn, double side) {
    glPushMatrix();
    glRotated(turn, 0, side, 0);
    callList(r, entry);
    glPopMatrix();
}

void drawFlyer(const GameState& g, const RenderResources& r, int wingA, int body, int wingB) {
    callList(r, body);
    const double turn = wingTurn(g.tickCount);
    wing(r, wingA, turn, -1);
    wing(r, wingB, turn, 1);
}

void drawExplosion(const GameState& g, const RenderResources& r, const ModelCellDraw& c, double q) {
    const int32_t e = c.cell.element;
    const int32_t t = g.tickCount;
    setCaveMaterial(g, modelMaterial(c.u, e, c.scale, t));
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glPushMatrix();
    glRotated(explosionTurn(t, c.cell.gridX, c.cell.gridY), 0, 0, 1);
    const double k = explosionGrowth(e, q);
    glScaled(k, k, k);
    const Rgb& flame = caveColour(g, 3);
    glColor4d(flame.r / 256.0, flame.g / 256.0, flame.b / 256.0, (k - 0.3) * 0.7);
    glDepthMask(GL_FALSE);
    callList(r, kListExplosion);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glDisable(GL_COLOR_MATERIAL);
    drawGlows(g, r, modelGlows(c.u, e, t, k));
    const BirthModel birth = birthModelFor(e, q, c.scale);
    if (birth.list) {
        setCaveMaterial(g, birth.material);
        callList(r, birth.list);
    }
}

void drawPlayer(const GameState& g, const RenderResources& r, const ModelCellDraw& c) {
    const PlayerState& p = g.player;
    setCaveMaterial(g, modelMaterial(c.u, c.cell.element, c.scale, g.tickCount));
    // The game's pushing flag (the cell the player went for is taken) holds
    // the arms forward; its looking-up flag raises them.
    const PlayerFigure f =
        playerFigureFor({c.u, c.cell.element, g.tickCount, p.lastDirection, p.pushing, p.lookingUp, p.pose});
    glPushMatrix();
    applyPart(f.body);
    callList(r, f.bodyList);
    glPushMatrix();
    applyPart(f.arms);
    callList(r, f.armsList);
    glPopMatrix();
    for (std::size_t i = 0; i < 2; ++i) {
        glPushMatrix();
        applyPart(f.legs[i]);
        callList(r, f.legLists[i]);
        glPopMatrix();
    }
    glPopMatrix();
}

} // namespace

void SetMaterialFromColour(bool diffuseFromSecond, const Rgb& c1, const Rgb& c2, double shininess,
                           double brightness, double alpha) {
    setMaterial(materialFromColour(diffuseFromSecond, c1, c2, shininess, brightness, alpha));
}

void setCaveMaterial(const GameState& g, const MaterialChoice& s) {
    SetMaterialFromColour(s.diffuseFromSecond, caveColour(g, s.colour1), caveColour(g, s.colour2),
                          s.shininess, s.brightness, s.alpha);
}

void DrawGlow(const GameState& g, const RenderResources& r, int k, double alpha, double halfSize, double z) {
    if (!g.optionOn(kOptionLighting))
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    r.textures->BindTextureSlot(kGlowSlot);
    SetMaterialFromColour(true, caveColour(g, k), caveColour(g, k), 1, 1, alpha);
    glColor4d(0, 0, 0, 0);
    glDepthMask(GL_FALSE);
    // Lit like a face turned to the camera, whatever normal a model left.
    glNormal3f(0, 0, 1);
    DrawBillboard(0, 0, z, halfSize, 0, r.billboard);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void drawCellModel(const GameState& g, const RenderResources& r, const ModelCellDraw& c, double q) {
    const int32_t e = c.cell.element;
    if (isExplosionStage(e)) {
        drawExplosion(g, r, c, q);
        return;
    }
    if (isPlayerModel(c.u)) {
        drawPlayer(g, r, c);
        return;
    }
    const int32_t t = g.tickCount;
    setCaveMaterial(g, modelMaterial(c.u, e, c.scale, t));
    const TextureMotion motion = modelTextureMotion(c.u, t, c.cell.gridX, c.cell.gridY, c.facing);
    if (motion.moves)
        moveTexture(motion);
    switch (c.u) {
    case kModelBoulder:
        callList(r, kListBoulder);
        break;
    case kModelSteel:
        callList(r, kListSteelWall);
        break;
    case kModelDiamond:
        callList(r, kListDiamond);
        break;
    case kModelWall:
    case kModelMagicWall:
        callList(r, kListWall);
        break;
    case kModelButterfly:
        drawFlyer(g, r, kListButterflyWingA, kListButterflyBody, kListButterflyWingB);
        break;
    case kModelStonefly:
        drawFlyer(g, r, kListStoneflyWingA, kListStoneflyBody, kListStoneflyWingB);
        break;
    case kModelFirefly: {
        const double s = fireflyPulse(t);
        glPushMatrix();
        glScaled(s, s, s);
        callList(r, kListFirefly);
        glPopMatrix();
        break;
    }
    case kModelDirt:
        callList(r, kListDirt);
        break;
    case kModelAmoeba:
    case kModelSlime:
        callList(r, kListAmoeba);
        break;
    case kModelExitFrame:
        callList(r, kListExit);
        break;
    default:
        break;
    }
    if (motion.moves)
        resetTexture();
    drawGlows(g, r, modelGlows(c.u, e, t, 1));
}

} // namespace qx7k
