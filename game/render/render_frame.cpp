/*
 * Runs one frame through fixed-function GL: DrawFrame resets the matrix and calls RenderFrame,
 * which sets the viewport, projection, camera and a single directional light, clears, then draws
 * the title background or the cave view (with particles and cover outside the editor), and the
 * overlay last. BeginOrtho2D and EndOrtho2D push and pop a pixel projection and must be paired.
 * DrawBillboard borrows the texture matrix and wrap modes, leaving them at identity and repeat.
 * MakeThumbnailTexture renders the cave miniature and records its sizes for the statistics
 * thumbnail.
 */
#include "render_frame.h"

#include "frame_layers.h"

#include "game/assets/asset_host.h"
#include "game/core/cave_thumbnail.h"

#include <algorithm>

namespace qx7k {
namespace {

void setClearColour(const ClearRgba& colour) {
    glClearColor(static_cast<GLfloat>(colour.r), static_cast<GLfloat>(colour.g),
                 static_cast<GLfloat>(colour.b), static_cast<GLfloat>(colour.a));
}

} // namespace

void InitGlState(int32_t width, int32_t height) {
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
}

void setAssetLoadGlState() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_NORMALIZE);
    glLineWidth(2);
    glEdgeFlag(GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void ResizeViewport(int32_t width, int32_t height) {
    // A minimised window reports 0 x 0: neither side may divide by zero.
    const int32_t w = std::max(width, 1);
    const int32_t h = std::max(height, 1);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, static_cast<double>(w) / h, 0.1, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetAmbientLight(double red, double green, double blue) {
    const GLfloat ambient[] = {static_cast<GLfloat>(red), static_cast<GLfloat>(green),
                               static_cast<GLfloat>(blue), 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void SetupCameraAndLights(const GameState& game, RenderResources& resources, const FrameTarget& target) {
    ResizeViewport(target.clientWidth, target.clientHeight);
    // The display lists are optional; when present, their client-size entries track each frame's
    // size.
    if (resources.lists) {
        resources.lists->entries[kEntryClientWidth] = target.clientWidth;
        resources.lists->entries[kEntryClientHeight] = target.clientHeight;
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // The title keeps the identity modelview that ResizeViewport left. Other states look along -z
    // from view.distance at the centre of the visible area: visibleWidth2 = 37 and visibleHeight2
    // = 21 give (20, -12).
    if (game.machine.state != GameStateId::Title) {
        const double x = (game.cave.gra.visibleWidth2 + 3) / 2.0;
        const double y = -(game.cave.gra.visibleHeight2 + 3) / 2.0;
        gluLookAt(x, y, game.view.distance, x, y, 0, 0, 1, 0);
    }
    SetAmbientLight(0, 0, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // A w of 0 makes the light directional, coming from (-100, 200, 50). GL transforms the
    // position by the modelview set above, so the light turns with the camera.
    const GLfloat position[] = {-100, 200, 50, 0};
    const GLfloat light[] = {1, 1, 0.9f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light);
    glDisable(GL_FOG);
    glClearColor(0, 0, 0, 0);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // The billboard vectors are read after the camera is placed, so they match only this frame's
    // view.
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    resources.billboard = billboardFromModelview(m);
}

void RenderFrame(const GameState& game, RenderResources& resources, const FrameTarget& target) {
    SetupCameraAndLights(game, resources, target);
    setClearColour(frameClearColour(game.machine.state, game.screen.exitFlash, game.cave.gra.colors[0]));
    // Each clear is a pass over every pixel, dear for a renderer on the CPU: the
    // title tests no depth, and the flat view through the render target clears
    // the window itself before it draws into it.
    const bool title = game.machine.state == GameStateId::Title;
    if (title)
        glClear(GL_COLOR_BUFFER_BIT);
    else if (flatViewPicture(game, resources).width == 0)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Full ambient for the drawing, after the black ambient of the camera set-up.
    SetAmbientLight(1, 1, 1);
    if (title) {
        DrawTitleBackground(game, resources);
    } else {
        if (game.optionOn(kOptionNewRenderer))
            DrawCaveView3D(game, resources);
        else
            DrawCaveViewOriginal(game, resources, target);
        if (game.machine.state != GameStateId::Editor) {
            if (game.optionOn(kOptionParticles))
                DrawParticles(game, resources);
            SetAmbientLight(1, 1, 1);
            DrawCaveCover(game, resources);
        }
    }
    // The overlay comes last so it lies over everything the state drew.
    drawOverlayLayer(game, resources);
}

void DrawFrame(const GameState& game, RenderResources& resources, const FrameTarget& target) {
    // No clear here: RenderFrame clears after the camera set-up, before it draws.
    glLoadIdentity();
    RenderFrame(game, resources, target);
}

void BeginOrtho2D(const FrameTarget& target) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Top 0 and bottom clientHeight make y grow downward; depth -1..1 keeps drawing at z = 0
    // inside the volume.
    glOrtho(0, target.clientWidth, target.clientHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Pops projection, then modelview, and ends in modelview mode; it must follow exactly one
// BeginOrtho2D.
void EndOrtho2D() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawBillboard(double x, double y, double z, double halfSize, double angle,
                   const BillboardVectors& vectors) {
    const Vec3 right{vectors.right[0], vectors.right[1], vectors.right[2]};
    const Vec3 up{vectors.up[0], vectors.up[1], vectors.up[2]};
    const auto corners = billboardCorners({x, y, z}, halfSize, right, up);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Turns the texture about its centre: move (0.5, 0.5) to the origin, rotate, move back, so the
    // image spins in place rather than about a corner.
    glTranslated(0.5, 0.5, 0);
    glRotated(angle, 0, 0, 1);
    glTranslated(-0.5, -0.5, 0);
    // CLAMP while drawing keeps the corners that the turn moves outside 0..1 from showing a
    // repeated copy.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    static constexpr double kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i < 4; ++i) {
        glTexCoord2d(kTexCoords[i][0], kTexCoords[i][1]);
        glVertex3d(corners[i][0], corners[i][1], corners[i][2]);
    }
    glEnd();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void MakeThumbnailTexture(GameState& game, RenderResources& resources, AssetHost& host) {
    const RgbImage image = DrawCaveThumbnail(game, game.cave.gra.currentCave, false);
    // Cleared first: with an empty image or no texture slots, the record keeps zero sizes.
    resources.thumbnail = {};
    if (image.width <= 0 || image.height <= 0 || !resources.textures)
        return;
    const ThumbnailImage texture =
        makeThumbnailImage(image.pixels.data(), image.width, image.height, image.width * 3);
    resources.textures->MakeThumbnailTexture(texture, host);
    ThumbnailRecord& t = resources.thumbnail;
    t.extentU = texture.extentU;
    t.extentV = texture.extentV;
    t.width = image.width;
    t.height = image.height;
    t.fittedWidth = image.width;
    t.fittedHeight = image.height;
    // Only the fitted pair is changed; width and height keep the image's own size.
    FitRectKeepAspect(t.fittedWidth, t.fittedHeight, 90, 37);
}

} // namespace qx7k
