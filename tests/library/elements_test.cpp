/*
 * Checks the cave-element table and its three lookups: by id, where an entry's position equals its
 * id; by one-byte map code; and by name. The code and name lookups take a numbered map format, and
 * a code or label can mean a different element in each format.
 */
#include "elements.h"

#include <gallmond/gallmond.h>
#include <gtest/gtest.h>

#include <string>

namespace gallmond {
namespace {

TEST(Elements, TableIsInIdOrder) {
    // The table holds exactly kElementCount entries, with entry id at index id. kNoElement and 255
    // fall outside it, so G_AtCaveElement gives null for them.
    ASSERT_EQ(G_CaveElements(), kElementCount);
    for (unsigned id = 0; id < kElementCount; ++id)
        EXPECT_EQ(CaveElementTable[id].id, id);
    const CaveElement* e = G_AtCaveElement(E_HEXPANDINGWALL);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "HEXPANDINGWALL");
    EXPECT_EQ(e->bdcffCode, 'x');
    EXPECT_EQ(e->oldCode, '%');
    EXPECT_STREQ(G_AtCaveElement(E_NONE)->name, "NONE");
    EXPECT_EQ(G_AtCaveElement(kNoElement), nullptr);
    EXPECT_EQ(G_AtCaveElement(255), nullptr);
}

TEST(Elements, LookupByMapCharacter) {
    struct Case {
        char code;
        uint8_t format;
        int expected;
    };
    // One character can mean different elements per format: '.' is dirt in format 0 but space in
    // format 1, '?' is a diamond birth in 0 but a falling boulder in 1 and 2, and format 3 gives
    // kNoElement.
    const Case cases[] = {
        {' ', 0, E_SPACE},         {'.', 0, E_DIRT},
        {'.', 1, E_SPACE},         {'Z', 0, kNoElement},
        {'C', 0, E_BUTTERFLYl},    {'b', 0, E_BUTTERFLYu},
        {'?', 0, E_DIAMONDBIRTH1}, {'?', 1, E_BOULDERf},
        {'?', 2, E_BOULDERf},      {'r', 3, kNoElement},
        {'@', 0, E_VIRTUALRAND},   {',', 1, E_VIRTUALRAND},
        {'"', 1, E_MAGICWALL},     {'\\', 2, E_FIREFLYd},
        {'w', 1, E_HIDDENOUTBOX},  {'W', 1, E_OUTBOX},
        {'W', 0, E_STEELWALL},     {'$', 1, E_STEELWALLDESTRUCTABLE},
        {'G', 0, E_GRAVESTONE},    {'E', 0, E_STEELWALLDESTRUCTABLE},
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
    // Format 0 matches names regardless of case and ignores underscores. Formats 1 and 2 use their
    // own labels, where an empty label is the hidden outbox. Format 3 finds nothing.
    const Case cases[] = {
        {"diamond", 0, E_DIAMOND},
        {"DIAMOND", 0, E_DIAMOND},
        {"Hexpanding_Wall", 0, E_HEXPANDINGWALL},
        {"hexpandingwall", 0, E_HEXPANDINGWALL},
        {"FIREFLYL", 0, E_FIREFLYl},
        {"kamien", 1, E_BOULDER},
        {"KAMIEN", 2, E_BOULDER},
        {"kamien", 0, kNoElement},
        {"", 1, E_HIDDENOUTBOX},
        {"", 2, E_HIDDENOUTBOX},
        {"", 0, kNoElement},
        {"???", 1, E_BOULDERf},
        {"DIAMOND", 3, kNoElement},
        {"hexpanding_wall", 1, kNoElement},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G_GetCEIDFromName(c.name, c.format), c.expected) << c.name << " format " << int(c.format);
    // A null name gives kNoElement in every format, including 3.
    for (uint8_t format : {0, 1, 2, 3})
        EXPECT_EQ(G_GetCEIDFromName(nullptr, format), kNoElement);
    EXPECT_EQ(GetCEIDByName("boulder"), E_BOULDER);
}

// Letters beyond ASCII are compared as they stand, whatever the locale.
TEST(Elements, CaseFoldingIsAsciiOnly) {
    // The byte 0xC9 folds to no ASCII letter, so the name stops matching, while lower-case ASCII
    // in format 1 still folds.
    EXPECT_EQ(G_GetCEIDFromName("DIAMOND\xC9", 0), kNoElement);
    EXPECT_EQ(G_GetCEIDFromName("mur", 1), E_WALL);
}

} // namespace
} // namespace gallmond
