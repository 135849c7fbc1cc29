#include "game/render/frame_math.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(FrameMath, RenderTargetIsHalvedWhileTheScreenFitsInHalf) {
    struct Case {
        int maxTexture, width, height, expected;
    };
    const Case cases[] = {
        {4096, 1024, 768, 2048},   // halved once: 1024 is not below 1024
        {16384, 1920, 1080, 2048}, // three times
        {2048, 2560, 1440, 2048},  // never
        {8192, 768, 1024, 2048},   // the larger side counts, whichever it is
        {1024, 100, 100, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderTargetSize(c.maxTexture, c.width, c.height), c.expected)
            << c.maxTexture << " " << c.width << "x" << c.height;
}

TEST(FrameMath, ClearColourByStateFlashAndBackground) {
    EXPECT_EQ(frameClearColour(GameStateId::Title, 0.5, {255, 255, 255}), (ClearRgba{0, 0, 0, 0}));
    EXPECT_EQ(frameClearColour(GameStateId::Playing, 0.5, {255, 255, 255}), (ClearRgba{0.5, 0.5, 0.25, 0}));
    EXPECT_EQ(frameClearColour(GameStateId::Playing, 0, {128, 64, 0}), (ClearRgba{0.5, 0.25, 0, 0}));
    EXPECT_EQ(frameClearColour(GameStateId::Editor, -0.1, {0, 0, 64}), (ClearRgba{0, 0, 0.25, 0}));
}

TEST(FrameMath, FboPictureIsShrunkInMultiplesOfEight) {
    EXPECT_EQ(fboPictureSize(40, 23, 1920, 1080, 2048, 2048), (PictureSize{640, 368}));
    // 3136 x (1920 / 3136) is 1920 exactly, not 1919.99...: no 8 pixels lost.
    EXPECT_EQ(fboPictureSize(196, 110, 1920, 1080, 2048, 2048), (PictureSize{1920, 1072}));
    // The target, not the screen, limits here; then the height.
    EXPECT_EQ(fboPictureSize(100, 50, 4096, 4096, 1024, 1024), (PictureSize{1024, 512}));
    EXPECT_EQ(fboPictureSize(20, 100, 1920, 1080, 2048, 2048), (PictureSize{216, 1080}));
    EXPECT_EQ(fboPictureSize(10, 10, 0, 0, 2048, 2048), (PictureSize{0, 0}));
}

TEST(FrameMath, RenderTargetClearCoversEveryTexelThePictureReads) {
    struct Case {
        PictureSize picture;
        int32_t target;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        // The picture with the column and row beyond it, the target's last
        // column and row, and its last texel.
        {{640, 368}, 2048, {{0, 0, 641, 369}, {2047, 0, 1, 369}, {0, 2047, 641, 1}, {2047, 2047, 1, 1}}},
        // As wide as the target: its last column is the picture's own.
        {{1024, 512}, 1024, {{0, 0, 1024, 513}, {0, 1023, 1024, 1}}},
        // One short of the target: the column beyond the picture is the last one.
        {{1023, 1023}, 1024, {{0, 0, 1024, 1024}}},
        {{0, 0}, 1024, {{0, 0, 1, 1}, {1023, 0, 1, 1}, {0, 1023, 1, 1}, {1023, 1023, 1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderTargetClearRects(c.picture, c.target, c.target), c.expected)
            << c.picture.width << " x " << c.picture.height << " in " << c.target;
    EXPECT_TRUE(renderTargetClearRects({640, 368}, 0, 0).empty());
}

TEST(FrameMath, BillboardCornersWithAnIdentityCamera) {
    const auto c = billboardCorners({1, 2, 3}, 0.5, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c[0], (Vec3{0.5, 1.5, 3}));
    EXPECT_EQ(c[1], (Vec3{1.5, 1.5, 3}));
    EXPECT_EQ(c[2], (Vec3{1.5, 2.5, 3}));
    EXPECT_EQ(c[3], (Vec3{0.5, 2.5, 3}));
    // A camera turned about z: the square turns with it.
    const auto t = billboardCorners({0, 0, 0}, 1, {0, 1, 0}, {-1, 0, 0});
    EXPECT_EQ(t[0], (Vec3{1, -1, 0}));
    EXPECT_EQ(t[2], (Vec3{-1, 1, 0}));
}

TEST(FrameMath, BillboardVectorsAreTheModelviewRows) {
    std::array<float, 16> m{};
    for (int i = 0; i < 16; ++i)
        m[static_cast<std::size_t>(i)] = static_cast<float>(i);
    const BillboardVectors v = billboardFromModelview(m);
    EXPECT_EQ(v.right, (std::array<float, 3>{0, 4, 8}));
    EXPECT_EQ(v.up, (std::array<float, 3>{1, 5, 9}));
}

TEST(FrameMath, RoundingHalvesToEven) {
    EXPECT_EQ(roundHalfEven(16.5), 16);
    EXPECT_EQ(roundHalfEven(33.5), 34);
    EXPECT_EQ(roundHalfEven(-7.5), -8);
    EXPECT_EQ(roundHalfEven(2.49), 2);
}

TEST(FrameMath, CaveProjectionsOfTheDisplayModes) {
    const CaveProjection flat{false, 0, 22, 0, 17, 0.1, 1000, 0, 0};
    EXPECT_EQ(caveViewProjection(22, 17, 20, 15, 22, 0), flat);
    EXPECT_EQ(caveViewProjection(22, 17, 20, 15, 22, 1), flat);
    // At the cave's depth D the frustum over C2 x R2 from D - 2 shows C columns.
    const CaveProjection perspective = caveViewProjection(22, 17, 20, 15, 22, 2);
    EXPECT_EQ(perspective, (CaveProjection{true, -10, 10, -7.5, 7.5, 20, 50, -11, -8.5}));
    EXPECT_DOUBLE_EQ(perspective.right * 22 / perspective.zNear, 22 / 2.0);
    // A strip of a window and a camera too close for the near plane.
    const CaveProjection strip = caveViewProjection(10, 0, 8, 0, 2, 2);
    EXPECT_EQ(strip.top, 0.5);
    EXPECT_EQ(strip.zNear, 1);
    EXPECT_EQ(caveViewProjection(10, 0, 8, 0, 2, 0).top, 1);
}

} // namespace
} // namespace qx7k
