#include "game/core/element_codes.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(ElementCodes, LibraryIdsToCodes) {
    struct Case {
        int id;
        int32_t code;
    };
    const Case cases[] = {{0, 99999}, {1, 0},   {7, 1},   {10, 19}, {11, 16}, {14, 9},  {18, 4},     {22, 31},
                          {27, 46},   {31, 50}, {34, 69}, {35, 66}, {33, 0},  {38, 0},  {39, 0},     {40, 0},
                          {41, 0},    {42, 0},  {127, 0}, {135, 1}, {169, 0}, {255, 0}, {128, 99999}};
    for (const Case& c : cases)
        EXPECT_EQ(MapCodeToElement(static_cast<uint8_t>(c.id)), c.code) << c.id;
    EXPECT_EQ(NormalizeMapCode(41), 1);
    EXPECT_EQ(NormalizeMapCode(40), 40);
}

TEST(ElementCodes, CodesBackToLibraryIds) {
    for (int id = 0; id <= 37; ++id) {
        const int32_t code = MapCodeToElement(static_cast<uint8_t>(id));
        if (id == 1 || id == 33)
            continue; // space
        EXPECT_EQ(ElementToMapCode(code), id) << id;
    }
    struct Case {
        int32_t code;
        int id;
    };
    const Case cases[] = {{0, 1},  {41, 1},  {45, 1},  {36, 1},  {1051, 1}, {12345, 1}, {99999, 0},
                          {4, 18}, {51, 25}, {66, 35}, {67, 36}, {68, 37},  {69, 34},   {-5, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ElementToMapCode(c.code), c.id) << c.code;
    EXPECT_EQ(LibraryElementName(21), "Voodoo Doll");
    EXPECT_EQ(LibraryElementName(41), "Max");
}

} // namespace
} // namespace qx7k
