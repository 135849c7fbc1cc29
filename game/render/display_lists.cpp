/*
 * Records, once at start-up, every GL display list the frame later calls: sprite-sheet quads, the
 * cover, title and vignette tiles, whole models and model groups from the model table, the
 * explosion quad, the editor marker lines and the wire cube. Each list's GL name is stored in
 * DisplayLists, either in the per-cell sprite array or in the entries table indexed by
 * DisplayListEntry. compileList wraps the recording, and compilePushedList adds a matrix push and
 * pop so a model's own transforms stay inside its list. Texture binds made while recording are
 * replayed with the list, so a current GL context and loaded texture slots are needed first.
 */
#include "display_lists.h"

#include "gl_state.h"
#include "model_drawing.h"

#include <string_view>

namespace qx7k {
namespace {

// Same slot number that DrawTitleBackground binds for the new renderer's title tiles.
constexpr int kVignetteSlot = 14;
constexpr int kExplosionSlot = 10;

// Each list is generated on its own and compiled; `body` records its content.
template <typename Body> GLuint compileList(Body body) {
    // GL_COMPILE only records the commands. Nothing is drawn during building, and the list runs
    // later through glCallList.
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    body();
    glEndList();
    return list;
}

// Without the push and pop, any glScaled or other matrix change recorded in the body would stay on
// the stack after each call.
template <typename Body> GLuint compilePushedList(Body body) {
    return compileList([&] {
        glPushMatrix();
        body();
        glPopMatrix();
    });
}

// The corners run counter-clockwise seen from +z and the normal faces +z, so the quad stays
// front-facing when back faces are culled. (u0, v0) lands on the lower-left corner.
void texturedQuad(double halfSize, double u0, double v0, double u1, double v1) {
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2d(u0, v0);
    glVertex3d(-halfSize, -halfSize, 0);
    glTexCoord2d(u1, v0);
    glVertex3d(halfSize, -halfSize, 0);
    glTexCoord2d(u1, v1);
    glVertex3d(halfSize, halfSize, 0);
    glTexCoord2d(u0, v1);
    glVertex3d(-halfSize, halfSize, 0);
    glEnd();
}

// All points share depth z. With GL_LINES the points pair into separate segments instead of
// chaining, as the cross marker needs.
void lineStrip(std::initializer_list<std::array<double, 2>> points, double z, GLenum mode = GL_LINE_STRIP) {
    glBegin(mode);
    for (const auto& p : points)
        glVertex3d(p[0], p[1], z);
    glEnd();
}

// Every marker vertex gets texcoord (0, 0) and a +z normal. drawEditorMarker unbinds the texture
// before calling these lists, so the lines show the material colour.
void markerMaterial() {
    SetWhiteMaterial(120);
    glTexCoord2f(0, 0);
    glNormal3f(0, 0, 1);
}

// This sits 0.01 beyond the half-unit extent of a cell, such as the wire cube's face at 0.5.
constexpr double kMarkerZ = 0.51;

// Groups are drawn in the order given. Each name is looked up with FindModelGroup in entry.model.
void drawGroups(const TextureSlots& slots, const TModelEntry& entry,
                std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        DrawModelGroup(slots, entry, FindModelGroup(name, entry.model));
}

} // namespace

// The bind is recorded into the list, so each call of a sprite list also rebinds the sheet.
void BuildSpriteQuad(const TextureSlots& slots, int cellIndex, double halfSize) {
    const SheetCell cell = sheetCellTexCoords(cellIndex);
    slots.BindTextureSlot(kSpriteSheetSlot);
    texturedQuad(halfSize, cell.u0, cell.v0, cell.u1, cell.v1);
}

void BuildVignetteQuad(const TextureSlots& slots, double halfSize) {
    slots.BindTextureSlot(kVignetteSlot);
    texturedQuad(halfSize, 0, 0, 1, 1);
}

// Entries 0 and 1 hold the client size and are not written here; only the list entries are filled.
void BuildDisplayLists(DisplayLists& lists, const TextureSlots& slots, const ModelTable& models) {
    auto& e = lists.entries;
    auto model = [&](int entry) -> const TModelEntry& {
        return models.entries[static_cast<std::size_t>(entry)];
    };

    // These parameters run now, not inside a list. Nearest filtering gives the sheet hard pixel
    // edges and keeps each cell from sampling its neighbours.
    slots.BindTextureSlot(kSpriteSheetSlot);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The index i is captured by reference, but compileList runs the body at once, so each list
    // records its own cell, from 0 to kSpriteListCount - 1.
    for (int i = 0; i < kSpriteListCount; ++i)
        lists.sprite[static_cast<std::size_t>(i)] = compileList([&] { BuildSpriteQuad(slots, i, 0.5); });
    // A half size of 0.5 makes a unit quad that fills exactly one cell.
    e[kListCoverSprite] =
        static_cast<int32_t>(compileList([&] { BuildSpriteQuad(slots, kSpriteCoverTile, 0.5); }));
    e[kListTitleSprite] =
        static_cast<int32_t>(compileList([&] { BuildSpriteQuad(slots, kSpriteTitleTile, 0.5); }));
    e[kListVignette] = static_cast<int32_t>(compileList([&] { BuildVignetteQuad(slots, 0.5); }));

    auto put = [&](int entry, GLuint list) {
        e[static_cast<std::size_t>(entry)] = static_cast<int32_t>(list);
    };
    // put stores each GL name as int32_t, the type the entries table holds.
    put(kListWall, compilePushedList([&] { DrawModel(slots, model(kObjWall)); }));
    put(kListSteelWall, compilePushedList([&] { DrawModel(slots, model(kObjSteelWall)); }));
    // The steel wall model is flattened to a fifth of its depth. DrawCaveCover binds the steel
    // slot before calling this list.
    put(kListCoverTile, compilePushedList([&] {
            glScaled(1, 1, 0.2);
            DrawModel(slots, model(kObjSteelWall));
        }));
    put(kListExit, compilePushedList([&] { DrawModel(slots, model(kObjExit)); }));
    put(kListBoulder, compilePushedList([&] { DrawModel(slots, model(kObjBoulder)); }));
    // The wrap parameters are recorded, so every call of the diamond list sets REPEAT on whatever
    // texture is bound at that moment.
    put(kListDiamond, compilePushedList([&] {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            DrawModel(slots, model(kObjDiamond));
        }));
    put(kListDirt, compilePushedList([&] { DrawModel(slots, model(kObjDirt)); }));
    put(kListAmoeba, compilePushedList([&] { DrawModel(slots, model(kObjAmoeba)); }));
    put(kListFirefly, compilePushedList([&] { DrawModel(slots, model(kObjFirefly)); }));

    // Each row holds the model entry, then the lists for wing A, the body and wing B, so both
    // flyers go through the same loop.
    const int flyers[2][4] = {{kObjButterfly, kListButterflyWingA, kListButterflyBody, kListButterflyWingB},
                              {kObjStonefly, kListStoneflyWingA, kListStoneflyBody, kListStoneflyWingB}};
    for (const auto& flyer : flyers) {
        // m refers into models. The lambdas that capture it run immediately inside compileList, so
        // the reference is still valid when they use it.
        const TModelEntry& m = model(flyer[0]);
        put(flyer[1], compilePushedList([&] { drawGroups(slots, m, {kWingGroupA}); }));
        put(flyer[2], compilePushedList([&] { drawGroups(slots, m, {kFlyerBodyGroup}); }));
        put(flyer[3], compilePushedList([&] { drawGroups(slots, m, {kWingGroupB}); }));
    }

    // Same layout as texturedQuad, but it covers the whole explosion texture instead of one sheet
    // cell.
    put(kListExplosion, compilePushedList([&] {
            slots.BindTextureSlot(kExplosionSlot);
            glBegin(GL_QUADS);
            glNormal3f(0, 0, 1);
            glTexCoord2f(0, 0);
            glVertex3f(-0.5f, -0.5f, 0);
            glTexCoord2f(1, 0);
            glVertex3f(0.5f, -0.5f, 0);
            glTexCoord2f(1, 1);
            glVertex3f(0.5f, 0.5f, 0);
            glTexCoord2f(0, 1);
            glVertex3f(-0.5f, 0.5f, 0);
            glEnd();
        }));

    // A body list pairs a head group, with closed or open eyes, with the body group. Arms and legs
    // get separate lists.
    const TModelEntry& player = model(kObjPlayer);
    put(kListPlayerBody, compilePushedList([&] { drawGroups(slots, player, {kHeadGroup, kBodyGroup}); }));
    put(kListPlayerBodyOpenEyes, compilePushedList([&] {
            drawGroups(slots, player, {kHeadOpenEyesGroup, kBodyGroup});
        }));
    put(kListArms, compilePushedList([&] { drawGroups(slots, player, {kArmsGroup}); }));
    put(kListArmsOnHips, compilePushedList([&] { drawGroups(slots, player, {kArmsOnHipsGroup}); }));
    put(kListStrideLeg, compilePushedList([&] { drawGroups(slots, player, {kStrideLegGroup}); }));
    put(kListStandingLeg, compilePushedList([&] { drawGroups(slots, player, {kStandingLegGroup}); }));

    // The two arrows mirror each other in x. Each one is a base line plus a stroke back towards
    // the centre.
    put(kListMarkerArrow, compileList([&] {
            markerMaterial();
            lineStrip({{-0.4, -0.4}, {0.4, -0.4}, {0.1, -0.1}}, kMarkerZ);
        }));
    put(kListMarkerArrowMirrored, compileList([&] {
            markerMaterial();
            lineStrip({{0.4, -0.4}, {-0.4, -0.4}, {-0.1, -0.1}}, kMarkerZ);
        }));
    put(kListMarkerDoubleArrow, compileList([&] {
            markerMaterial();
            lineStrip({{0, -0.47}, {0, 0.47}}, kMarkerZ);
            lineStrip({{-0.2, -0.34}, {0, -0.47}, {0.2, -0.34}}, kMarkerZ);
            lineStrip({{-0.2, 0.34}, {0, 0.47}, {0.2, 0.34}}, kMarkerZ);
        }));
    // Under GL_LINES the four points make two diagonals that cross at the centre.
    put(kListMarkerCross, compileList([&] {
            markerMaterial();
            lineStrip({{0.4, -0.4}, {-0.4, 0.4}, {-0.4, -0.4}, {0.4, 0.4}}, kMarkerZ, GL_LINES);
        }));
    // Two square loops at z = ±0.5, then four vertical edges joining their corners: twelve edges
    // in all.
    put(kListWireCube, compileList([&] {
            glNormal3f(0, 0, 1);
            for (double z : {0.5, -0.5})
                lineStrip({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}, z, GL_LINE_LOOP);
            glBegin(GL_LINES);
            for (double x : {-0.5, 0.5})
                for (double y : {-0.5, 0.5}) {
                    glVertex3d(x, y, 0.5);
                    glVertex3d(x, y, -0.5);
                }
            glEnd();
        }));
}

} // namespace qx7k
