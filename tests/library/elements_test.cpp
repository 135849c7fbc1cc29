#include "elements.h"

#include <gallmond/gallmond.h>
#include <gtest/gtest.h>

#include <string>

namespace gallmond {
namespace {

TEST(Elements, TableIsInIdOrder) {
    ASSERT_EQ(G_CaveElements(), 41u);
    for (unsigned id = 0; id < 41; ++id)
        EXPECT_EQ(CaveElementTable[id].id, id);
    const CaveElement* e = G_AtCaveElement(6);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "HEXPANDINGWALL");
    EXPECT_EQ(e->bdcffCode, 'x');
    EXPECT_EQ(e->oldCode, '%');
    EXPECT_STREQ(G_AtCaveElement(40)->name, "NONE");
    EXPECT_EQ(G_AtCaveElement(41), nullptr);
    EXPECT_EQ(G_AtCaveElement(255), nullptr);
}

TEST(Elements, LookupByMapCharacter) {
    struct Case {
        char code;
        uint8_t format;
        int expected;
    };
    const Case cases[] = {
        {' ', 0, 1},  {'.', 0, 2},  {'.', 1, 1},  {'Z', 0, 41}, {'C', 0, 14}, {'b', 0, 15}, {'?', 0, 27},
        {'?', 1, 25}, {'?', 2, 25}, {'r', 3, 41}, {'@', 0, 0},  {',', 1, 0},  {'"', 1, 4},  {'\\', 2, 13},
        {'w', 1, 22}, {'W', 1, 19}, {'W', 0, 5},  {'$', 1, 32}, {'G', 0, 39}, {'E', 0, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G_GetCEIDFromCode(static_cast<uint8_t>(c.code), c.format), c.expected)
            << "'" << c.code << "' format " << int(c.format);
}

TEST(Elements, LookupByNameOrLabel) {
    struct Case {
        const char* name;
        uint8_t format;
        int expected;
    };
    const Case cases[] = {
        {"diamond", 0, 8},
        {"DIAMOND", 0, 8},
        {"Hexpanding_Wall", 0, 6},
        {"hexpandingwall", 0, 6},
        {"FIREFLYL", 0, 10},
        {"kamien", 1, 7},
        {"KAMIEN", 2, 7},
        {"kamien", 0, 41},
        {"", 1, 22},
        {"", 2, 22},
        {"", 0, 41},
        {"???", 1, 25},
        {"DIAMOND", 3, 41},
        {"hexpanding_wall", 1, 41},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G_GetCEIDFromName(c.name, c.format), c.expected) << c.name << " format " << int(c.format);
    for (uint8_t format : {0, 1, 2, 3})
        EXPECT_EQ(G_GetCEIDFromName(nullptr, format), 41);
    EXPECT_EQ(GetCEIDByName("boulder"), 7);
}

// Letters beyond ASCII are compared as they stand, whatever the locale.
TEST(Elements, CaseFoldingIsAsciiOnly) {
    EXPECT_EQ(G_GetCEIDFromName("DIAMOND\xC9", 0), 41);
    EXPECT_EQ(G_GetCEIDFromName("mur", 1), 3);
}

} // namespace
} // namespace gallmond
