/*
 * Checks the display lists built from the real data files by drawing them into GlTest's 64 x 64
 * framebuffer and reading pixels back. SetUp loads the textures and the model table through one
 * recording asset host, and only then builds the lists, because BuildDisplayLists takes both as
 * input. Each test sets its own drawing state, usually starting from ortho(), and then calls one
 * or more lists. Other checks cover list names being distinct and valid, calls leaving the GL
 * stacks as deep as before, and DrawModelGroup being given bad group and vertex indices.
 */
#include "game/render/display_lists.h"
#include "game/render/model_drawing.h"

#include "gl_test_context.h"
#include "tests/support/recording_asset_host.h"
#include <set>

namespace qx7k {
namespace {

// The real assets: every texture, model and list the game builds at start-up.
class DisplayListsTest : public test::GlTest {
protected:
    void SetUp() override {
        // GlTest::SetUp has to run first: it makes the context current and binds the framebuffer,
        // and every GL call below needs both.
        GlTest::SetUp();
        textures_ = std::make_unique<TextureSlots>(QX7K_DATA_DIR);
        textures_->generateNames();
        textures_->loadFileTextures(host_);
        loadModelTable(models_, QX7K_DATA_DIR, host_);
        BuildDisplayLists(lists_, *textures_, models_);
    }
    // Maps x and y from -1..1 onto the 64 pixels, so x = 0.5 lands at (0.5 + 1) / 2 × 64 = 48;
    // depth runs from -10 to 10. Clearing to zero means any lit pixel comes from the list under
    // test.
    void ortho() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    test::RecordingAssetHost host_;
    std::unique_ptr<TextureSlots> textures_;
    ModelTable models_;
    DisplayLists lists_;
};

TEST_F(DisplayListsTest, EveryListExistsWithoutGlErrors) {
    EXPECT_EQ(host_.gauge, kFileTextureCount + kModelCount);
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The set catches duplicates: two entries sharing one list would leave fewer than 230 distinct
    // names. Entries are checked only from kListCoverSprite on, after the sprite lists.
    std::set<GLuint> names;
    for (GLuint list : lists_.sprite) {
        EXPECT_TRUE(glIsList(list));
        names.insert(list);
    }
    for (int e = kListCoverSprite; e < kDisplayListEntryCount; ++e) {
        EXPECT_TRUE(glIsList(lists_.list(e))) << e;
        names.insert(lists_.list(e));
    }
    EXPECT_EQ(names.size(), 230u);
}

TEST_F(DisplayListsTest, CallingAListLeavesTheStacksAsTheyWere) {
    ortho();
    // Depths are taken after ortho(), so each list must pop exactly what it pushes; ASSERT stops
    // at the first list that does not and names it, before later lists run on a shifted stack.
    const test::StackDepths before = test::currentStackDepths();
    std::vector<GLuint> all(lists_.sprite.begin(), lists_.sprite.end());
    for (int e = kListCoverSprite; e < kDisplayListEntryCount; ++e)
        all.push_back(lists_.list(e));
    for (GLuint list : all) {
        glCallList(list);
        ASSERT_EQ(test::currentStackDepths(), before) << list;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DisplayListsTest, WireCubeLightsItsOutlineOnly) {
    ortho();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2);
    glColor3f(1, 1, 1);
    glCallList(lists_.list(kListWireCube));
    // The cube's edge at x = 0.5 lies at pixel 48 of 64; its middle stays dark.
    EXPECT_GT(pixel(48, 32)[0], 128);
    // (32, 16) lies on the bottom edge: y = -0.5 maps to (-0.5 + 1) / 2 × 64 = 16, counted from
    // the bottom row; (5, 5) lies outside the cube.
    EXPECT_GT(pixel(32, 16)[0], 128);
    EXPECT_EQ(pixel(32, 32)[0], 0);
    EXPECT_EQ(pixel(5, 5)[0], 0);
}

TEST_F(DisplayListsTest, SpriteListDrawsItsCellOfTheSheet) {
    // The steel wall sprite covers its whole cell; sprite 127 is empty.
    ortho();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1, 1, 1);
    glPushMatrix();
    glScaled(2, 2, 1);
    glCallList(lists_.sprite[kSpriteSteelWall]);
    glPopMatrix();
    EXPECT_GT(pixel(32, 32)[3] + pixel(32, 32)[0] + pixel(32, 32)[1] + pixel(32, 32)[2], 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glScaled(2, 2, 1);
    glCallList(lists_.sprite[127]);
    glPopMatrix();
    EXPECT_EQ(pixel(32, 32)[0] + pixel(32, 32)[1] + pixel(32, 32)[2], 0);
}

TEST_F(DisplayListsTest, ModelListsDrawFacingTheCamera) {
    // With back faces culled, a model seen from the front must cover the middle
    // of its cell: the winding faces the camera.
    ortho();
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    for (int e :
         {kListWall, kListSteelWall, kListBoulder, kListDiamond, kListDirt, kListAmoeba, kListPlayerBody}) {
        // Depth is cleared for each model as well, so one model's depth values cannot hide the
        // next.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glScaled(1.6, 1.6, 0.1);
        glCallList(lists_.list(e));
        glPopMatrix();
        const auto p = pixel(32, 34);
        EXPECT_GT(p[0] + p[1] + p[2], 0) << "list " << e;
    }
}

TEST_F(DisplayListsTest, AMissingGroupDrawsNothing) {
    TModelEntry entry;
    ASSERT_TRUE(parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n", 1, entry.model));
    ortho();
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    // Groups -1 and 5 do not exist in this model. The triangle (0,0), (1,0), (0,1) would cover
    // pixel (40, 40), which maps to x = y = 0.25, so a dark pixel there shows nothing was drawn.
    DrawModelGroup(*textures_, entry, -1);
    DrawModelGroup(*textures_, entry, 5);
    EXPECT_EQ(pixel(40, 40)[0], 0);
    // An index past the vertices is skipped, not read (checked under ASan).
    DrawModelGroup(*textures_, entry, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace qx7k
