#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qx7k {
namespace {

TEST(WindowFit, TheClientAndItsFrameFitTheWorkArea) {
    struct Case {
        const char* what;
        WindowRect area;
        FrameMargins frame;
        int width, height;
        WindowRect expected;
    };
    const Case cases[] = {
        {"fits: kept, centred", {0, 0, 1280, 1024}, {}, 648, 480, {316, 272, 648, 480}},
        {"fits exactly", {0, 0, 1280, 1024}, {}, 1280, 1024, {0, 0, 1280, 1024}},
        // 1024 + 24 + 4 rows do not fit 1024: the height goes down to 992 (a
        // multiple of 8), and the frame is centred in what is left.
        {"frame too tall", {0, 0, 1280, 1024}, {4, 24, 4, 4}, 1272, 1024, {4, 26, 1272, 992}},
        // A panel takes the top 32 rows of the screen.
        {"below a panel", {0, 32, 1920, 1048}, {4, 24, 4, 4}, 1280, 1024, {320, 58, 1280, 1016}},
        {"both too large", {0, 0, 1280, 1024}, {2, 20, 2, 2}, 1600, 1200, {4, 21, 1272, 1000}},
        // Odd sizes that fit stay as asked: a user's resize snaps them later.
        {"odd size that fits", {0, 0, 1280, 1024}, {}, 641, 479, {319, 272, 641, 479}},
        {"never below the minimum", {0, 0, 200, 100}, {}, 648, 480, {0, 0, 240, 160}},
    };
    for (const Case& c : cases) {
        const WindowRect client = fitClientIntoWorkArea(c.area, c.frame, c.width, c.height, 240, 160);
        EXPECT_EQ(client, c.expected)
            << c.what << ": " << client.x << "," << client.y << " " << client.width << " x " << client.height;
        if (c.area.width >= 240 && c.area.height >= 160) {
            EXPECT_TRUE(frameInsideWorkArea(c.area, c.frame, client)) << c.what;
        }
    }
}

TEST(WindowFit, AFrameOverAnyEdgeIsOutside) {
    const WindowRect area{0, 32, 1280, 992};
    const FrameMargins frame{4, 24, 4, 4};
    EXPECT_TRUE(frameInsideWorkArea(area, frame, {4, 56, 1272, 964}));
    EXPECT_FALSE(frameInsideWorkArea(area, frame, {3, 56, 1272, 964})); // left
    EXPECT_FALSE(frameInsideWorkArea(area, frame, {4, 55, 1272, 964})); // top, under the panel
    EXPECT_FALSE(frameInsideWorkArea(area, frame, {5, 56, 1272, 964})); // right
    EXPECT_FALSE(frameInsideWorkArea(area, frame, {4, 56, 1272, 965})); // bottom
}

// Sizes reported by the window system in turn, and what each makes FormResize ask for.
TEST(WindowFit, EachReportedSizeIsCorrectedOnceAndARefusalIsNotAskedAgain) {
    struct Step {
        ClientSize reported;
        std::optional<ClientSize> asked;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"granted corrections, then sizes that correct to the same figures",
         {{{500, 1200}, ClientSize{496, 992}},
          {{496, 992}, std::nullopt},
          {{503, 1100}, ClientSize{496, 992}},
          {{496, 992}, std::nullopt},
          {{500, 700}, ClientSize{496, 696}},
          {{496, 696}, std::nullopt},
          {{501, 700}, ClientSize{496, 696}},
          {{496, 696}, std::nullopt},
          {{501, 700}, ClientSize{496, 696}}}},
        {"already corrected", {{{800, 600}, std::nullopt}, {{240, 160}, std::nullopt}}},
        {"never below the minimum", {{{100, 90}, ClientSize{240, 160}}, {{250, 170}, ClientSize{248, 168}}}},
        {"the report of the same size again before the answer",
         {{{801, 603}, ClientSize{800, 600}}, {{801, 603}, std::nullopt}, {{800, 600}, std::nullopt}}},
        // A manager that keeps its own size answers with the size it had.
        {"refused: not asked again until another size comes",
         {{{500, 700}, ClientSize{496, 696}},
          {{500, 700}, std::nullopt},
          {{500, 700}, std::nullopt},
          {{510, 700}, ClientSize{504, 696}},
          {{500, 700}, ClientSize{496, 696}}}},
    };
    for (const Case& c : cases) {
        ResizeCorrection correction;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const std::optional<ClientSize> asked = correction.reported(step.reported, {240, 160});
            EXPECT_EQ(asked, step.asked)
                << c.what << ", report " << i << ": " << step.reported.width << " x " << step.reported.height;
        }
    }
}

} // namespace
} // namespace qx7k
