/*
 * Exercises the reader that turns one cave of the older comma-separated text format into a
 * CaveData. Each test builds a cave text and hands it to ProcessCaveDataAsOldQX7K through
 * readCave. It then checks the parameters, the base map layer, the import remarks, the log files
 * and the text left over for the next cave. The reader shortens the string it is given in place,
 * so comparing what remains shows where it stopped. Several tests switch on logging through
 * CaveSetData before the read and compare the log file afterwards.
 */
#include "cave_data.h"
#include "cave_set_data.h"
#include "colors.h"
#include "elements.h"
#include "keywords.h"
#include "old_format_fixtures.h"
#include "test_support.h"
#include "text_file.h"

#include <gallmond/gallmond.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gallmond::test {
namespace {

using OldFormatReaderTest = LibraryTest;

// A 4 x 2 cave with every part: header, colours, three optional values, a
// random-fill array, the three per-level lists and the map, followed by the
// next cave's description.
std::string fullCave() {
    // Header fields run width 4, height 2, diamonds 12, diamond value 5, magic wall time 100,
    // amoeba growth 4, slime 8, cave time 150 and the intermission marker. kOldTail supplies the
    // optional values 7,650,150, the array "+++o*" and the three five-value lists that
    // ReadsEveryPartOfACave expects.
    return std::string("\n4,2,12,5,100,4,8,150,b,\n") + kOldColours + kOldTail +
           "{\n"
           "#.o*\n"
           ",Z&W\n"
           "\n(Next cave)\n}rest";
}

// Header, colours, the given middle part, then a map of width x height dirt.
std::string caveWith(const std::string& header, const std::string& middle, int width, int height) {
    // The header gets its newline here, so callers pass it without one; the middle part must carry
    // its own separators.
    std::string text = header + "\n" + kOldColours + middle + "{\n";
    for (int y = 0; y < height; ++y)
        text += std::string(static_cast<std::size_t>(std::max(width, 0)), '+') + "\n";
    return text;
}

// Holds the cave, the text after the reader has consumed its part, and the reader's return code,
// so a test can inspect all three.
struct Read {
    std::unique_ptr<CaveData> cave;
    std::string rest;
    int result;
    // Dereferences cave without a check; readCave always creates one.
    CaveParamsExt& p() const { return cave->AtParams(); }
};

// The text is moved into rest and rest is passed to the reader, so after the call rest holds only
// what was not consumed.
Read readCave(std::string text, const char* description = nullptr, int32_t index = 0) {
    Read r{std::make_unique<CaveData>(context(), index), std::move(text), 0};
    // The description is set before the read because the reader's reset keeps it (see
    // DescriptionSurvivesTheResetButOtherStateDoesNot).
    if (description)
        r.cave->AtParams().SetText(CK_Description, description);
    r.result = r.cave->ProcessCaveDataAsOldQX7K(r.rest);
    return r;
}

// Expected form of a colour read from the text: a custom colour id with explicit components,
// already scaled the way the reader scales them.
CaveColor custom(int32_t red, int32_t green, int32_t blue) {
    CaveColor c = makeCaveColor(GALLMOND_CCID_CUSTOM);
    c.red = red;
    c.green = green;
    c.blue = blue;
    return c;
}

// Copies a per-level array of kLevels entries into a vector, so a whole array is compared in one
// EXPECT_EQ and printed on failure.
template <typename T> std::vector<T> levels(const T (&values)[kLevels]) {
    return std::vector<T>(std::begin(values), std::end(values));
}

// Views the CaveParamsBlock base of the parameters as raw bytes, for the byte-for-byte comparison
// in LfAndCrLfTextsReadAlike.
const uint8_t* blockBytes(const CaveParamsExt& params) {
    return reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&params));
}

TEST_F(OldFormatReaderTest, ReadsEveryPartOfACave) {
    const Read r = readCave(fullCave());
    const CaveParamsExt& p = r.p();
    EXPECT_EQ(r.result, 0);
    // Each size grows by 2 for the steel-wall border: 4 x 2 becomes 6 x 4, and the visible area
    // covers all of it, 0..5 by 0..3.
    EXPECT_EQ(p.width, 6u);
    EXPECT_EQ(p.height, 4u);
    EXPECT_EQ(p.visibleX1, 0u);
    EXPECT_EQ(p.visibleY1, 0u);
    EXPECT_EQ(p.visibleX2, 5u);
    EXPECT_EQ(p.visibleY2, 3u);
    // The per-level lists replace the header's single diamond count 12; the header's 100 for the
    // magic wall is instead spread over all five levels.
    EXPECT_EQ(levels(p.diamondsRequired), (std::vector<uint32_t>{6, 7, 8, 9, 10}));
    EXPECT_EQ(p.diamondValue, 5u);
    EXPECT_EQ(p.extraDiamondValue, 10u);
    EXPECT_EQ(levels(p.magicWallTime), std::vector<uint32_t>(5, 100));
    EXPECT_EQ(p.magicWallConvertsAmoeba, 0);
    EXPECT_EQ(p.amoebaGrowthSlow, 4.0f);
    EXPECT_EQ(p.amoebaGrowthFast, 4.0f);
    EXPECT_EQ(levels(p.amoebaTime), std::vector<uint32_t>(5, 999));
    EXPECT_EQ(levels(p.slimePermeability), std::vector<float>(5, 8.0f));
    EXPECT_EQ(p.slimeMode, 0);
    // The third list, 11..15, replaces the header's cave time 150.
    EXPECT_EQ(levels(p.caveTime), (std::vector<uint32_t>{11, 12, 13, 14, 15}));
    EXPECT_EQ(p.intermission, 1);
    EXPECT_EQ(levels(p.randSeed), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // Delay 7, bonus 650 and threshold 150 come from the three optional values in kOldTail.
    EXPECT_EQ(levels(p.caveDelay), std::vector<uint32_t>(5, 7));
    EXPECT_EQ(p.bonusLife, 650u);
    EXPECT_EQ(levels(p.amoebaThreshold), std::vector<uint32_t>(5, 150));
    EXPECT_EQ(levels(p.timeValue), std::vector<uint32_t>(5, 1));
    EXPECT_EQ(p.oldFormat, 1);
    EXPECT_EQ(p.caveScheduling, 0);
    EXPECT_EQ(p.palTiming, 0);
    EXPECT_EQ(levels(p.frameTime), std::vector<uint32_t>(5, 200));
    EXPECT_EQ(p.importDirty, 0);

    // The array "+++o*" reads as three dirt, a boulder and a diamond, and its first entry becomes
    // the initial fill.
    ASSERT_TRUE(p.oldRandomFill().has_value());
    EXPECT_EQ(*p.oldRandomFill(), (std::vector<uint8_t>{E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND}));
    EXPECT_EQ(p.initialFill, E_DIRT);
    EXPECT_EQ(fillList(p), (std::vector<std::pair<int, int>>{{E_DIAMOND, 102}, {E_BOULDER, 51}}));

    const MapLayer& base = r.cave->AtMapData().base();
    EXPECT_EQ(picture(base, 6, 4), "WWWWWW\n"
                                   "WW rdW\n"
                                   "W@@aXW\n"
                                   "WWWWWW\n");
    // ',' and the unrecognised code 'Z' both read as a random cell with flag 1; '&' reads as
    // amoeba.
    EXPECT_EQ(base[cellIndex(1, 2)], (MapCell{E_VIRTUALRAND, 1}));
    EXPECT_EQ(base[cellIndex(2, 2)], (MapCell{E_VIRTUALRAND, 1}));
    EXPECT_EQ(base[cellIndex(3, 2)], (MapCell{E_AMOEBA, 0}));
    // Column 0 is border, so map column x of the text lands at cell x + 1.
    EXPECT_EQ(base[cellIndex(0, 1)], (MapCell{E_STEELWALL, 0}));
    EXPECT_EQ(r.cave->AtMapData().getObjectCount(), 0u);

    // What is left starts with the next cave's description; the source text
    // stops just before it.
    EXPECT_EQ(r.rest, "(Next cave)\n}rest");
    // Position 1 skips the leading newline of fullCave, which is not part of the kept source text.
    EXPECT_EQ(p.oldSourceText(), fullCave().substr(1, fullCave().find('(') - 1));
}

TEST_F(OldFormatReaderTest, HeaderWithoutArrayOrLists) {
    const Read r = readCave(caveWith("20,10,12,5,100,4,8,150,b,", "", 20, 10));
    const CaveParamsExt& p = r.p();
    // Without an array or lists, 20 x 10 becomes 22 x 12, and the header's single values fill
    // every level.
    EXPECT_EQ(p.width, 22u);
    EXPECT_EQ(p.height, 12u);
    EXPECT_EQ(p.visibleX2, 21u);
    EXPECT_EQ(p.visibleY2, 11u);
    EXPECT_EQ(levels(p.diamondsRequired), std::vector<uint32_t>(5, 12));
    EXPECT_EQ(levels(p.caveTime), std::vector<uint32_t>(5, 150));
    // With no array there are no seeds either: every level's seed is 0 and no fill elements are
    // made.
    EXPECT_EQ(levels(p.randSeed), std::vector<int32_t>(5, 0));
    EXPECT_EQ(p.amoebaGrowthSlow, 4.0f);
    EXPECT_EQ(p.intermission, 1);
    EXPECT_FALSE(p.oldRandomFill().has_value());
    EXPECT_EQ(p.GetRandomFillElements(), 0u);
    // (20, 10) is the last map cell and (21, 11) the bottom-right border corner.
    EXPECT_EQ(r.cave->AtMapData().base()[cellIndex(20, 10)], (MapCell{E_DIRT, 0}));
    EXPECT_EQ(r.cave->AtMapData().base()[cellIndex(21, 11)], (MapCell{E_STEELWALL, 0}));
    // Nothing follows the map, so the whole text is consumed.
    EXPECT_TRUE(r.rest.empty());
}

TEST_F(OldFormatReaderTest, IntermissionMarker) {
    // Only 'b' or 'B' marks an intermission; any other marker, including an empty field, gives 0.
    const std::pair<const char*, uint8_t> cases[] = {{"b", 1}, {"B", 1}, {"a", 0}, {"0", 0}, {"", 0}};
    for (const auto& [marker, expected] : cases) {
        const Read r = readCave(caveWith(std::string("2,1,1,1,1,1,1,1,") + marker + ",", "", 2, 1));
        EXPECT_EQ(r.p().intermission, expected) << marker;
        // Width 2 reading as 4 shows the rest of the header still parses when the marker field is
        // empty.
        EXPECT_EQ(r.p().width, 4u) << marker;
    }
}

TEST_F(OldFormatReaderTest, ColoursAreScaledAndLimited) {
    // Components are multiplied by 4 and limited to 0..255: 64 gives 256, limited to 255; -1 gives
    // 0; 63 gives 252.
    const std::string colours = "64,-1,63,1,2,3,4,5,6,7,8,9,11,12,13,14,15,16,\n";
    const Read r = readCave("2,1,1,1,1,1,1,1,x,\n" + colours + "{\n++\n");
    const CaveParamsExt& p = r.p();
    const CaveColor c1 = custom(255, 0, 252), c3 = custom(16, 20, 24), c4 = custom(28, 32, 36);
    // Six triples fill seven slots: the first triple goes to slots 0 and 1, the rest to slots
    // 2..6. With no extra colours, slots 7, 8 and 9 repeat slots 4, 3 and 3.
    const CaveColor expected[10] = {
        c1, c1, custom(4, 8, 12), c3, c4, custom(44, 48, 52), custom(56, 60, 64), c4, c3, c3};
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(p.colors[slot], expected[slot]) << slot;
    EXPECT_STREQ(caveColorName(p.colors[2]), "Custom");
}

TEST_F(OldFormatReaderTest, OptionalValuesByCount) {
    CSD_SetupLogFileName("t.log");
    // With this flag set the reader logs how it took the optional values; without it only
    // unrecognised counts are logged (see the next test).
    CSD_SetGlobalFlag(GF_LogOldFormatValues, 1);
    struct Case {
        std::string values;
        uint32_t delay, bonus, threshold;
        bool extraColours;
        const char* line;
    };
    // Recognised counts are 0, 3, 9 and 12. For 0 the defaults stay (delay 8, bonus 500, threshold
    // 200); 3 sets delay, bonus and threshold; 9 gives three extra colour triples; 12 gives both.
    // Any other count is logged as unrecognised and changes nothing. Line breaks inside the values
    // make no difference.
    const Case cases[] = {
        {"", 8, 500, 200, false, nullptr},
        {"7,650,150,\n", 7, 650, 150, false,
         "found 3 optional values: cave delay, bonus life, amoeba threshold"},
        {"8,500,200,", 8, 500, 200, false,
         "found 3 optional values: cave delay, bonus life, amoeba threshold"},
        {"1,2,3,4,5,6,7,8,9,", 8, 500, 200, true, "found 9 optional values: 3x 3 optional color values"},
        {"1,2,3,\n4,5,6,\n7,8,9,\n7,650,150,", 7, 650, 150, true,
         "found 12 optional values: 3x 3 optional color values and cave delay, bonus life, amoeba threshold"},
        {"7,650,150,9,9,", 8, 500, 200, false, "unrecognized 5 optional values"},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,", 8, 500, 200, false, "unrecognized 17 optional values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // The log is removed before each case, so only this read's lines are compared.
        std::filesystem::remove("t.log");
        const Read r = readCave(caveWith("2,1,1,1,1,1,1,1,x,", c.values, 2, 1));
        const CaveParamsExt& p = r.p();
        EXPECT_EQ(levels(p.caveDelay), std::vector<uint32_t>(5, c.delay));
        EXPECT_EQ(p.bonusLife, c.bonus);
        EXPECT_EQ(levels(p.amoebaThreshold), std::vector<uint32_t>(5, c.threshold));
        if (c.extraColours) {
            // The extra triples 1,2,3 / 4,5,6 / 7,8,9 are scaled by 4 into slots 7..9.
            EXPECT_EQ(p.colors[7], custom(4, 8, 12));
            EXPECT_EQ(p.colors[8], custom(16, 20, 24));
            EXPECT_EQ(p.colors[9], custom(28, 32, 36));
        } else {
            EXPECT_EQ(p.colors[7], p.colors[4]);
            EXPECT_EQ(p.colors[9], p.colors[3]);
        }
        EXPECT_FALSE(p.oldRandomFill().has_value());
        EXPECT_EQ(levels(p.randSeed), std::vector<int32_t>(5, 0));
        EXPECT_EQ(p.width, 4u);
        const std::string log = readFile(dir() / "t.log");
        if (c.line)
            EXPECT_EQ(log, std::string(kStamp) + "[]." + c.line + "\r\n");
        else
            EXPECT_EQ(log, "");
    }
}

TEST_F(OldFormatReaderTest, OptionalValuesAreQuietWithoutTheirFlagButUnrecognisedCountsAlwaysLog) {
    CSD_SetupLogFileName("t.log");
    readCave(caveWith("2,1,1,1,1,1,1,1,x,", "7,650,150,", 2, 1));
    EXPECT_EQ(readFile(dir() / "t.log"), "");
    // Two values are not a recognised count, so they are logged although the flag is off.
    readCave(caveWith("2,1,1,1,1,1,1,1,x,", "7,650,", 2, 1));
    EXPECT_EQ(readFile(dir() / "t.log"), std::string(kStamp) + "[].unrecognized 2 optional values\r\n");
}

// A sign is an element code: it ends the optional values and starts the array.
TEST_F(OldFormatReaderTest, SignedValueStartsTheRandomFillArray) {
    // The 7 before the sign is not a complete optional set, so the delay stays at the default 8.
    // The -3 gives the array's single element E_FIREFLYr and is also read as the first seed 3,
    // with 4, 5, 6 and 7 following.
    const Read r = readCave(caveWith("2,1,1,1,1,1,1,1,x,", "7,-3,4,5,6,7,\n", 2, 1));
    const CaveParamsExt& p = r.p();
    ASSERT_TRUE(p.oldRandomFill().has_value());
    EXPECT_EQ(*p.oldRandomFill(), std::vector<uint8_t>{E_FIREFLYr});
    EXPECT_EQ(p.initialFill, E_FIREFLYr);
    // That one-entry array yields no random fill elements.
    EXPECT_EQ(p.GetRandomFillElements(), 0u);
    EXPECT_EQ(levels(p.randSeed), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(levels(p.caveDelay), std::vector<uint32_t>(5, 8));
    EXPECT_EQ(p.width, 4u);
}

TEST_F(OldFormatReaderTest, EveryMapCode) {
    // The 31 codes map in order to element ids 0 up to E_BOULDERf, then '$' to
    // E_STEELWALLDESTRUCTABLE, then 'Z', '}', '(' and '0' to element 0.
    const std::string codes = ",.+=\"#%o*&/|-\\<^>vSW~IwXx?$Z}(0";
    const int w = static_cast<int>(codes.size());
    // The header width 31 equals the code count, so a single row fills the map.
    const Read r = readCave("31,1,1,1,1,1,1,1,x,\n" + std::string(kOldColours) + "{\n" + codes + "\n");
    std::vector<uint8_t> expected;
    for (int id = 0; id <= E_BOULDERf; ++id)
        expected.push_back(static_cast<uint8_t>(id));
    expected.insert(expected.end(), {E_STEELWALLDESTRUCTABLE, 0, 0, 0, 0});
    ASSERT_EQ(expected.size(), codes.size());
    const MapLayer& base = r.cave->AtMapData().base();
    for (int x = 0; x < w; ++x) {
        const MapCell cell = base[cellIndex(static_cast<uint32_t>(x) + 1, 1)];
        EXPECT_EQ(cell.element, expected[static_cast<std::size_t>(x)]) << codes[static_cast<std::size_t>(x)];
        // Only cells that read as element 0 carry flag 1.
        EXPECT_EQ(cell.flag, expected[static_cast<std::size_t>(x)] == 0 ? 1 : 0) << x;
    }
}

TEST_F(OldFormatReaderTest, BlanksBetweenMapCellsAreSkipped) {
    // Cells are counted, not lines: with width 3 the first row collects 'o', '*' and '#' across
    // three text lines. The blank line after the sixth cell is consumed, so reading stops at
    // "next".
    const Read r =
        readCave("3,2,1,1,1,1,1,1,x,\n" + std::string(kOldColours) + "{  o \n*\n\n #\n.o*\n\nnext");
    EXPECT_EQ(picture(r.cave->AtMapData().base(), 5, 4), "WWWWW\n"
                                                         "WrdWW\n"
                                                         "W rdW\n"
                                                         "WWWWW\n");
    EXPECT_EQ(r.rest, "next");
}

TEST_F(OldFormatReaderTest, LargestCaveFillsTheWholeMap) {
    // 198 is the largest size that is kept unchanged; with the border it gives the full 200 x 200
    // map, and no clamp marks the import dirty.
    const Read r = readCave(caveWith("198,198,1,1,1,1,1,1,x,", "", 198, 198));
    const MapLayer& base = r.cave->AtMapData().base();
    EXPECT_EQ(r.p().width, 200u);
    EXPECT_EQ(r.p().height, 200u);
    EXPECT_EQ(r.p().visibleX2, 199u);
    EXPECT_EQ(base[cellIndex(199, 5)], (MapCell{E_STEELWALL, 0}));
    EXPECT_EQ(base[cellIndex(5, 199)], (MapCell{E_STEELWALL, 0}));
    EXPECT_EQ(base[cellIndex(198, 198)], (MapCell{E_DIRT, 0}));
    EXPECT_EQ(r.p().importDirty, 0);
}

TEST_F(OldFormatReaderTest, HostileSizesAreClampedAndRemarked) {
    struct Case {
        int w, h;
        uint32_t width, height;
        const char* remark;
    };
    const Case cases[] = {
        {5000, 3, 200, 5, "CaveSizeOutOfRange.Width[5000].Clamped[198]"},
        {-3, 3, 2, 5, "CaveSizeOutOfRange.Width[-3].Clamped[0]"},
        {3, 250, 5, 200, "CaveSizeOutOfRange.Height[250].Clamped[198]"},
        {3, -2147483647, 5, 2, "CaveSizeOutOfRange.Height[-2147483647].Clamped[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remark);
        // The singleton's flag is cleared first, so each case shows that its own clamp sets it.
        CaveSetData::Instance().importDirty = 0;
        const std::string header = std::to_string(c.w) + "," + std::to_string(c.h) + ",1,1,1,1,1,1,x,";
        // caveWith's map is cut at 198 cells; a negative size gives no map rows at all.
        const Read r = readCave(caveWith(header, "", std::min(c.w, 198), std::min(c.h, 198)));
        EXPECT_EQ(r.p().width, c.width);
        EXPECT_EQ(r.p().height, c.height);
        EXPECT_EQ(r.p().visibleX2, c.width - 1);
        // Each clamp leaves exactly one import remark that names the field, the value read and the
        // value used.
        ASSERT_EQ(r.cave->GetRemarksCount(RK_Import), 1u);
        EXPECT_STREQ(r.cave->GetRemark(RK_Import, 0), c.remark);
        EXPECT_EQ(r.p().importDirty, 1);
        EXPECT_EQ(CaveSetData::Instance().importDirty, 1);
        // The far corner of the clamped cave is still border.
        EXPECT_EQ(r.cave->AtMapData().base()[cellIndex(c.width - 1, c.height - 1)],
                  (MapCell{E_STEELWALL, 0}));
    }
}

TEST_F(OldFormatReaderTest, LfAndCrLfTextsReadAlike) {
    const Read lf = readCave(fullCave(), "Desc");
    const Read crlf = readCave(toCrLf(fullCave()), "Desc");
    // CR LF line ends make no difference to the parameter bytes, the map, the kept source text or
    // the fill list.
    EXPECT_EQ(std::memcmp(blockBytes(lf.p()), blockBytes(crlf.p()), sizeof(CaveParamsBlock)), 0);
    EXPECT_TRUE(lf.cave->AtMapData().base() == crlf.cave->AtMapData().base());
    EXPECT_EQ(lf.p().oldSourceText(), crlf.p().oldSourceText());
    EXPECT_EQ(fillList(lf.p()), fillList(crlf.p()));
    // The part left unread keeps its CR LF.
    EXPECT_EQ(crlf.rest, "(Next cave)\r\n}rest");
}

TEST_F(OldFormatReaderTest, DescriptionSurvivesTheResetButOtherStateDoesNot) {
    auto cave = std::make_unique<CaveData>(context(), 2);
    CaveParamsExt& p = cave->AtParams();
    p.SetText(CK_Description, "My cave");
    p.SetText(CK_Name, "Stale");
    // Name, fill elements, hatching delay and demo data are set to stale values, to show that the
    // reader's reset clears them.
    p.PushRandomFillElement()->element = E_WALL;
    p.hatchingDelay[0] = 5;
    p.SetDemoData("demo");
    std::string text = fullCave();
    cave->ProcessCaveDataAsOldQX7K(text);
    EXPECT_STREQ(p.GetText(CK_Description), "My cave");
    EXPECT_EQ(p.GetText(CK_Name), nullptr);
    // 21 is the value the reset gives, not the stale 5.
    EXPECT_EQ(p.hatchingDelay[0], 21u);
    EXPECT_EQ(p.getDemoData(), nullptr);
    // The stale E_WALL entry is gone; only the entries from the array remain.
    EXPECT_EQ(fillList(p), (std::vector<std::pair<int, int>>{{E_DIAMOND, 102}, {E_BOULDER, 51}}));

    const Read nameless = readCave(fullCave());
    // With no description set beforehand, none appears after the read.
    EXPECT_EQ(nameless.p().GetText(CK_Description), nullptr);
}

TEST_F(OldFormatReaderTest, SourceTextWithoutAFollowingDescriptionDropsTheLastCharacter) {
    const std::string text = caveWith("2,1,1,1,1,1,1,1,x,", "", 2, 1) + "}more";
    // Leading blanks before the header are skipped, and reading stops at the '}' after the map.
    const Read r = readCave("  " + text);
    EXPECT_EQ(r.p().oldSourceText(), text.substr(0, text.size() - 1));
    EXPECT_EQ(r.rest, "}more");
}

TEST_F(OldFormatReaderTest, EmptyTextIsRefused) {
    CSD_SetupLogFileName("t.log");
    const Read r = readCave("", "kept");
    // Empty input is refused with an error log line, and the cave is left as constructed:
    // oldFormat 0, description kept, width unchanged.
    EXPECT_EQ(r.result, GALLMOND_BAD_ARGUMENT);
    EXPECT_EQ(errorLog(), std::string(kStamp) + "CaveData::ProcessCaveDataAsOldQX7K().data.empty()\r\n");
    EXPECT_EQ(r.p().oldFormat, 0);
    EXPECT_STREQ(r.p().GetText(CK_Description), "kept");
    EXPECT_EQ(r.p().width, 40u);
}

TEST_F(OldFormatReaderTest, EchoOfTheCaveSection) {
    CSD_SetupLogFileName("t.log");
    CaveSetData::Instance().CurrentFileName = "a.MAP";
    // With the section trace on, the reader logs the file name and cave index, then a line holding
    // only the stamp.
    CaveSetData::Instance().params().SetSectionTrace(1, 1);
    readCave(fullCave(), nullptr, 3);
    EXPECT_EQ(readFile(dir() / "t.log"),
              std::string(kStamp) + "[a.MAP].ImportingCave.Index[3]\r\n" + kStamp + "\r\n");
}

TEST_F(OldFormatReaderTest, MissingMapIsLoggedInBothLogs) {
    CSD_SetupLogFileName("t.log");
    CaveSetData::Instance().CurrentFileName = "a.MAP";
    // There is no '{', so the map is missing while the text goes on to a next description.
    const Read r = readCave("3,2,1,1,1,1,1,1,x,\n" + std::string(kOldColours) +
                            "+o\n1,2,3,4,5,\n6,7,8,9,10,\n11,12,13,14,15,\n(Next)\n}x");
    const std::string line = std::string(kStamp) + "[a.MAP].NoMapData\r\n";
    // NoMapData goes to both the log file and the error log.
    EXPECT_EQ(readFile(dir() / "t.log"), line);
    EXPECT_EQ(errorLog(), line);
    // The sizes stay exactly as the header gives them, without the border's 2, and visibleX2
    // follows width - 1.
    EXPECT_EQ(r.p().width, 3u);
    EXPECT_EQ(r.p().height, 2u);
    EXPECT_EQ(r.p().visibleX2, 2u);
    EXPECT_EQ(r.rest, "(Next)\n}x");
    // Unlike a text that simply ends (see ListsPastTheEndOfTheTextReadAsZeros), this case leaves
    // no remark and does not mark the import dirty.
    EXPECT_EQ(r.cave->GetRemarksCount(RK_Import), 0u);
    EXPECT_EQ(r.p().importDirty, 0);
}

TEST_F(OldFormatReaderTest, MapEndingEarlyGivesRandomCellsAndARemark) {
    // The map stops after 4 of the 6 cells.
    const Read r = readCave("3,2,1,1,1,1,1,1,x,\n" + std::string(kOldColours) + "{\no*o\n*");
    EXPECT_EQ(picture(r.cave->AtMapData().base(), 5, 4), "WWWWW\n"
                                                         "WrdrW\n"
                                                         "Wd@@W\n"
                                                         "WWWWW\n");
    // The missing cells become random cells with flag 1, and the remark counts them as 2.
    EXPECT_EQ(r.cave->AtMapData().base()[cellIndex(3, 2)], (MapCell{E_VIRTUALRAND, 1}));
    ASSERT_EQ(r.cave->GetRemarksCount(RK_Import), 1u);
    EXPECT_STREQ(r.cave->GetRemark(RK_Import, 0), "UnexpectedEndOfData.MissingMapCells[2]");
    EXPECT_EQ(r.p().importDirty, 1);
    EXPECT_TRUE(r.rest.empty());
}

// A text that ends before or inside the per-level lists: each list is read all
// the same, its numbers past the end as 0, in place of the header's single
// values (diamonds 12, cave time 150). The markers stand in the lists only.
TEST_F(OldFormatReaderTest, ListsPastTheEndOfTheTextReadAsZeros) {
    const std::string text = fullCave();
    using Seeds = std::vector<int32_t>;
    using Values = std::vector<uint32_t>;
    const Values zeros(5, 0);
    const struct {
        const char* endsBefore;
        Seeds seeds;
        Values diamonds, times;
        std::vector<uint8_t> array;
    } cases[] = {
        {"+++o*", Seeds(5, 0), zeros, zeros, {}},
        {"1,2,3,4,5,\n", Seeds(5, 0), zeros, zeros, {E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND}},
        {"3,4,5,\n", {1, 2, 0, 0, 0}, zeros, zeros, {E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND}},
        {"8,9,10", {1, 2, 3, 4, 5}, {6, 7, 0, 0, 0}, zeros, {E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND}},
        {"13,14,15,\n",
         {1, 2, 3, 4, 5},
         {6, 7, 8, 9, 10},
         {11, 12, 0, 0, 0},
         {E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND}},
        {"{",
         {1, 2, 3, 4, 5},
         {6, 7, 8, 9, 10},
         {11, 12, 13, 14, 15},
         {E_DIRT, E_DIRT, E_DIRT, E_BOULDER, E_DIAMOND}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endsBefore);
        // Everything before the first occurrence of the marker is kept.
        const Read r = readCave(text.substr(0, text.find(c.endsBefore)));
        const CaveParamsExt& p = r.p();
        EXPECT_EQ(levels(p.randSeed), c.seeds);
        EXPECT_EQ(levels(p.diamondsRequired), c.diamonds);
        EXPECT_EQ(levels(p.caveTime), c.times);
        ASSERT_TRUE(p.oldRandomFill().has_value());
        EXPECT_EQ(*p.oldRandomFill(), c.array);
        EXPECT_EQ(p.width, 4u);
        ASSERT_EQ(r.cave->GetRemarksCount(RK_Import), 1u);
        // Every cut before the map gives the NoMapData remark and marks the import dirty.
        EXPECT_STREQ(r.cave->GetRemark(RK_Import, 0), "UnexpectedEndOfData.NoMapData");
        EXPECT_EQ(p.importDirty, 1);
        EXPECT_TRUE(r.rest.empty());
    }
}

TEST_F(OldFormatReaderTest, EveryTruncationReadsSafely) {
    const std::string text = fullCave();
    const std::size_t mapEnd = text.find('(');
    // Every prefix of fullCave from 1 character up to one short of the whole text is read.
    for (std::size_t length = 1; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        const Read r = readCave(text.substr(0, length));
        EXPECT_EQ(r.result, 0);
        EXPECT_LE(r.p().width, 200u);
        EXPECT_LE(r.p().height, 200u);
        EXPECT_EQ(r.p().oldFormat, 1);
        // Cut before the last map cell: the cave is marked.
        const bool early = length < text.find("W\n", text.find('{')) + 1;
        EXPECT_EQ(r.p().importDirty, early ? 1 : 0);
        // Up to the start of the next description the whole prefix is consumed.
        if (length <= mapEnd) {
            EXPECT_TRUE(r.rest.empty());
        }
    }
}

// Whatever the bytes, the reader consumes something on every call, never
// leaves the map and never makes a cave larger than the map.
TEST_F(OldFormatReaderTest, RandomTextsAreReadSafely) {
    std::mt19937 random(7);
    // Commas repeat in the alphabet to make value lists more likely.
    const std::string alphabet = "0123456789,,,,-+{}() \n\r.o*#Sbx";
    for (int round = 0; round < 100; ++round) {
        // Lengths range from 1 to 2000 characters.
        std::string text(random() % 2000 + 1, ' ');
        // Every third round uses arbitrary bytes; the others draw only from the alphabet.
        const bool anyByte = round % 3 == 0;
        for (char& c : text)
            c = anyByte ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()];
        // The reader is called again on what remains. If a call consumed nothing, this loop would
        // never end, so ASSERT_LT stops the test instead.
        while (!text.empty()) {
            const std::size_t before = text.size();
            CaveData cave(context(), round);
            ASSERT_EQ(cave.ProcessCaveDataAsOldQX7K(text), 0);
            ASSERT_LT(text.size(), before);
            EXPECT_LE(cave.AtParams().width, 200u);
            EXPECT_LE(cave.AtParams().height, 200u);
            // Every element id in a random-fill array must be below kElementCount.
            for (uint8_t id : cave.AtParams().oldRandomFill().value_or(std::vector<uint8_t>{}))
                EXPECT_LT(id, kElementCount);
        }
    }
}

} // namespace
} // namespace gallmond::test
