/*
 * colourFromBgr reads the low byte as red and the third as blue, e.g. 0xDFBFAF gives 175, 191,
 * 223, and ignores higher bits.
 */
#include "editor/ui/colour.h"

#include <gtest/gtest.h>

namespace qx7k::editor {
namespace {

TEST(ColourTest, BlueIsTheHighByte) {
    EXPECT_EQ(colourFromBgr(0xDFBFAF), QColor(175, 191, 223));
    EXPECT_EQ(colourFromBgr(0x0000D0), QColor(208, 0, 0));
    EXPECT_EQ(colourFromBgr(0x00A000), QColor(0, 160, 0));
    EXPECT_EQ(colourFromBgr(0xFFFFFFFF), QColor(255, 255, 255)) << "bits above 24 are ignored";
}

} // namespace
} // namespace qx7k::editor
