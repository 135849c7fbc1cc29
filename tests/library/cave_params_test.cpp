/*
 * Tests for CaveParamsExt, whose CaveParamsBlock base the game reads as raw bytes at fixed
 * offsets, and for the CP_ functions that take it as a handle. The bytes and at helpers read the
 * block by offset through memcpy, so layout and defaults are checked without naming fields.
 * Further tests cover Reset defaults per scheduling value, text slots, the random-fill entry list
 * with its probability map and logged checks, Copy, colour counting, the check that all levels
 * play alike, used-element marking, and the neutral results of exports given a null handle.
 */
#include "cave_params.h"
#include "colors.h"
#include "elements.h"
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <cstring>
#include <vector>

namespace gallmond::test {
namespace {

using CaveParamsTest = LibraryTest;

// Casting to the base first makes the pointer the block's own start; the first test checks that
// this is also the record's address.
const uint8_t* bytes(const CaveParamsExt& params) {
    return reinterpret_cast<const uint8_t*>(static_cast<const CaveParamsBlock*>(&params));
}

// Copying through memcpy reads a value at any offset without alignment or aliasing trouble; T must
// be trivially copyable.
template <typename T> T at(const CaveParamsExt& params, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes(params) + offset, sizeof value);
    return value;
}

// The game reads these bytes in place at fixed positions.
TEST_F(CaveParamsTest, BlockIsTheHeadOfTheRecordAtFixedPositions) {
    CaveParamsExt p(context());
    // The block must sit at offset zero of the record, or the fixed positions below would not
    // hold.
    EXPECT_EQ(static_cast<const void*>(static_cast<CaveParamsBlock*>(&p)), static_cast<const void*>(&p));
    EXPECT_EQ(at<uint32_t>(p, 8), 40u);
    EXPECT_EQ(at<uint32_t>(p, 12), 22u);
    EXPECT_EQ(at<uint32_t>(p, 28), 21u);
    EXPECT_EQ(at<uint32_t>(p, 60 + 4 * 4), 999u);
    EXPECT_EQ(at<uint8_t>(p, 80), 2);
    EXPECT_EQ(at<float>(p, 148), 0.03125f);
    EXPECT_EQ(at<float>(p, 152), 0.25f);
    EXPECT_EQ(at<uint32_t>(p, 204), 500u);
    EXPECT_EQ(at<uint8_t>(p, 208 + 20 * 9), 0);
    EXPECT_EQ(at<float>(p, 408), 0.08f);
    EXPECT_EQ(at<float>(p, 440 + 4 * 2), 1.0f);
    EXPECT_EQ(at<uint8_t>(p, 460), 1);
    EXPECT_EQ(at<uint32_t>(p, 484), 200u);
    EXPECT_EQ(at<float>(p, 512), 1.0f);
    EXPECT_EQ(at<uint32_t>(p, 516 + 4 * 4), 5u);
    EXPECT_EQ(at<uint32_t>(p, 536), 0u);
    EXPECT_EQ(at<uint32_t>(p, 540), 21u);
    EXPECT_EQ(at<uint32_t>(p, 560), 2u);
    // The word at 536 is zero while there is no demo and becomes nonzero once demo data is set.
    p.SetDemoData("demo");
    EXPECT_NE(at<uint32_t>(p, 536), 0u);
    // Reset stores its scheduling argument as a signed byte, so -1 reads back as -1.
    p.Reset(-1);
    EXPECT_EQ(at<int8_t>(p, 461), -1);
}

TEST_F(CaveParamsTest, ResetDefaultsPerScheduling) {
    struct Row {
        int s;
        int instant, reward, amoebaNow, amoebaWaits, mwConverts, mwWaits, dummyCollects, dummyPenalty, pal;
    };
    // Each row gives the scheduling value, then the nine flags Reset must produce for it. For
    // example, 4 gives reward life, amoeba and magic wall waiting for hatching, a
    // diamond-collecting dummy with penalty, and PAL timing, while 9 and -1 match 0.
    const Row rows[] = {
        {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 1, 0, 0, 0, 1},  {2, 1, 0, 0, 0, 0, 0, 0, 0, 1},
        {3, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {4, 0, 1, 0, 1, 0, 1, 1, 1, 1},  {5, 1, 0, 1, 0, 1, 0, 0, 0, 1},
        {6, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {7, 0, 1, 0, 1, 0, 1, 1, 1, 1},  {8, 0, 1, 0, 1, 0, 1, 1, 1, 1},
        {9, 0, 1, 1, 0, 0, 0, 0, 0, 0}, {-1, 0, 1, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        CaveParamsExt p(context());
        // A text and a random-fill entry are set first to show that Reset clears both.
        p.SetText(0, "name");
        p.PushRandomFillElement()->element = 3;
        p.Reset(static_cast<int8_t>(r.s));
        SCOPED_TRACE(r.s);
        EXPECT_EQ(p.intermissionInstantLife, r.instant);
        EXPECT_EQ(p.intermissionRewardLife, r.reward);
        EXPECT_EQ(p.amoebaImmediately, r.amoebaNow);
        EXPECT_EQ(p.amoebaWaitsForHatching, r.amoebaWaits);
        EXPECT_EQ(p.magicWallConvertsAmoeba, r.mwConverts);
        EXPECT_EQ(p.magicWallWaitsForHatching, r.mwWaits);
        EXPECT_EQ(p.dummyCollectsDiamonds, r.dummyCollects);
        EXPECT_EQ(p.dummyPenalty, r.dummyPenalty);
        EXPECT_EQ(p.palTiming, r.pal);
        EXPECT_EQ(p.dummyDestructable, 1);
        EXPECT_EQ(p.dummyAlwaysKillsPlayer, 0);
        EXPECT_EQ(p.caveScheduling, r.s);
        EXPECT_EQ(p.colorCount(), 3u);
        EXPECT_EQ(p.GetRandomFillElements(), 0u);
        EXPECT_EQ(p.GetText(0), nullptr);
        // After any Reset the time for each of the five levels is its number, 1 to 5.
        for (int level = 0; level < 5; ++level)
            EXPECT_EQ(p.timeValue[level], static_cast<uint32_t>(level + 1));
    }
}

// Reset(0) must clear everything in the block, including width and demo data left over from
// Reset(5), so that the block matches a fresh record byte for byte.
TEST_F(CaveParamsTest, FreshRecordEqualsResetToZero) {
    CaveParamsExt fresh(context());
    CaveParamsExt reset(context());
    reset.Reset(5);
    reset.width = 77;
    reset.SetDemoData("x");
    reset.Reset(0);
    EXPECT_EQ(std::memcmp(bytes(fresh), bytes(reset), sizeof(CaveParamsBlock)), 0);
    EXPECT_EQ(fresh.getDemoData(), nullptr);
    EXPECT_EQ(fresh.palTiming, 0);
    EXPECT_EQ(fresh.colorCount(), 3u);
}

TEST_F(CaveParamsTest, TextsAreNullUntilSetAndIgnoreEmpty) {
    CaveParamsExt p(context());
    EXPECT_EQ(p.GetText(58), nullptr);
    // Setting an empty string or null leaves the earlier text in place.
    p.SetText(58, "story");
    p.SetText(58, "");
    p.SetText(58, nullptr);
    EXPECT_STREQ(p.GetText(58), "story");
    CP_SetName(&p, "Cave A");
    EXPECT_STREQ(CP_GetName(&p), "Cave A");
    EXPECT_EQ(CP_GetDifficulty(&p), nullptr);
    CP_SetDifficulty(&p, "hard");
    // CP_SetDifficulty writes the same slot that GetText(59) reads.
    EXPECT_STREQ(p.GetText(59), "hard");
}

// Returns the entry's address so tests can compare it with later lookups.
RandomFillEntry* push(CaveParamsExt& params, uint8_t element, int32_t probability) {
    RandomFillEntry* e = params.PushRandomFillElement();
    e->element = element;
    e->probability = probability;
    return e;
}

TEST_F(CaveParamsTest, EqualProbabilitiesKeepTheLaterEntryAndAreLogged) {
    CSD_SetupLogFileName("t.log");
    // With global flag 303 set, UpdateRandomFillElementsMap logs what it finds wrong.
    CSD_SetGlobalFlag(303, 1);
    CaveParamsExt p(context());
    push(p, 5, 200);
    RandomFillEntry* second = push(p, 7, 200);
    p.UpdateRandomFillElementsMap();
    // Both entries share probability 200, so they fall on one map key; the later entry wins, and
    // the log gives the new and previous probabilities.
    ASSERT_EQ(p.probabilityMap().size(), 1u);
    EXPECT_EQ(p.probabilityMap().at(200), second);
    EXPECT_EQ(readFile(dir() / "t.log"),
              std::string(kStamp) + "[].CaveParamsExt::UpdateRandomFillElementsMap().InvalidRandomFill."
                                    "Probability[200].Last[200]\r\n");
}

// With probabilities 150, 100, 180, 50 and 255, the third rises above the second, so the log names
// 180 after 100. The rise from 50 to 255 falls on the fifth entry, outside the four checked, and
// is not logged.
TEST_F(CaveParamsTest, FallingCheckCoversTheFirstFourValidEntries) {
    CSD_SetupLogFileName("t.log");
    CaveParamsExt p(context());
    for (int32_t probability : {150, 100, 180, 50, 255})
        push(p, 3, probability);
    // Element 41 and probability 0 both make an entry invalid, so the map holds only the five good
    // entries.
    push(p, 41, 10); // invalid: no element
    push(p, 4, 0);   // invalid: no probability
    p.UpdateRandomFillElementsMap();
    EXPECT_EQ(readFile(dir() / "t.log"), "") << "flag 303 is off";
    EXPECT_EQ(p.probabilityMap().size(), 5u);

    CSD_SetGlobalFlag(303, 1);
    p.UpdateRandomFillElementsMap();
    EXPECT_EQ(readFile(dir() / "t.log"),
              std::string(kStamp) + "[].CaveParamsExt::UpdateRandomFillElementsMap().InvalidRandomFill."
                                    "Probability[180].Last[100]\r\n");
}

TEST_F(CaveParamsTest, ExtendedFlagFollowsTheListLengthAtUpdateOnly) {
    CaveParamsExt p(context());
    for (int i = 0; i < 5; ++i)
        push(p, 3, 10 * (5 - i));
    // The flag is not updated by pushing; only UpdateRandomFillElementsMap sets it, here because
    // five entries are listed.
    EXPECT_EQ(p.extendedQX7K, 0);
    p.UpdateRandomFillElementsMap();
    EXPECT_EQ(p.extendedQX7K, 1);
    p.PopRandomFillElement();
    EXPECT_EQ(p.GetRandomFillElements(), 4u);
    // Popping back to four entries leaves the flag set until the next update.
    EXPECT_EQ(p.extendedQX7K, 1);
}

// The game writes through entry addresses it keeps, across later inserts.
TEST_F(CaveParamsTest, EntryAddressesStayValidWhileInTheList) {
    CaveParamsExt p(context());
    RandomFillEntry* first = push(p, 3, 100);
    for (int i = 0; i < 10; ++i)
        push(p, 4, 10);
    // Inserting at 0 adds an empty entry (element 41, probability 0) and moves the first entry to
    // index 1 without moving its storage, so the write through first shows up there.
    RandomFillEntry* inserted = CP_InsertRandomFillElement(&p, 0);
    EXPECT_EQ(inserted->element, 41);
    EXPECT_EQ(inserted->probability, 0);
    first->probability = 123;
    EXPECT_EQ(CP_AtRandomFillElement(&p, 1), first);
    EXPECT_EQ(CP_AtRandomFillElement(&p, 1)->probability, 123);
    EXPECT_EQ(CP_GetRandomFillElements(&p), 12u);

    // An index past the end appends. Index 13 in a list of 13 is out of range, so At returns null
    // and Remove does nothing.
    RandomFillEntry* appended = CP_InsertRandomFillElement(&p, 500);
    EXPECT_EQ(appended, CP_AtRandomFillElement(&p, 12));
    EXPECT_EQ(CP_AtRandomFillElement(&p, 13), nullptr);
    CP_RemoveRandomFillElement(&p, 13);
    EXPECT_EQ(CP_GetRandomFillElements(&p), 13u);
    CP_RemoveRandomFillElement(&p, 0);
    EXPECT_EQ(CP_AtRandomFillElement(&p, 0), first);
    CP_ClearRandomFillElements(&p);
    // Popping an empty list changes nothing.
    CP_PopRandomFillElement(&p);
    EXPECT_EQ(CP_GetRandomFillElements(&p), 0u);
}

TEST_F(CaveParamsTest, CopyGivesIndependentDemoTextsAndEntries) {
    auto source = std::make_unique<CaveParamsExt>(context());
    source->Reset(2);
    source->SetDemoData("ddrr");
    source->SetText(0, "Source");
    source->width = 60;
    push(*source, 8, 30);
    source->setOldRandomFill(std::vector<uint8_t>{1, 2, 3});

    CaveParamsExt destination(context());
    destination.SetText(1, "only here");
    destination.SetDemoData("old");
    destination.reserved = 0;
    // Copy takes every scalar, replaces all texts (so the destination's own slot 1 becomes null),
    // copies the entries into new storage with a map pointing at them, and copies the old random
    // fill.
    destination.Copy(*source);
    EXPECT_EQ(destination.width, 60u);
    EXPECT_EQ(destination.caveScheduling, 2);
    EXPECT_STREQ(destination.GetText(0), "Source");
    EXPECT_EQ(destination.GetText(1), nullptr);
    ASSERT_EQ(destination.GetRandomFillElements(), 1u);
    EXPECT_NE(destination.AtRandomFillElement(0), source->AtRandomFillElement(0));
    EXPECT_EQ(destination.probabilityMap().at(30), destination.AtRandomFillElement(0));
    ASSERT_TRUE(destination.oldRandomFill().has_value());
    EXPECT_EQ(destination.oldRandomFill()->size(), 3u);

    // Destroying the source must not affect the destination's demo text, which the destination
    // holds on its own.
    source.reset();
    EXPECT_STREQ(destination.getDemoData(), "ddrr");
    EXPECT_NE(destination.demoRef, 0u);
}

TEST_F(CaveParamsTest, CopyOntoItselfChangesNothing) {
    CaveParamsExt p(context());
    p.SetText(0, "Same");
    p.SetDemoData("demo");
    RandomFillEntry* entry = push(p, 8, 30);
    const std::vector<uint8_t> before(bytes(p), bytes(p) + sizeof(CaveParamsBlock));
    // Copying onto itself must not release texts, demo or entries before reading them; the block
    // bytes, the text, the demo and the entry's address all stay as they were.
    p.Copy(p);
    EXPECT_EQ(std::vector<uint8_t>(bytes(p), bytes(p) + sizeof(CaveParamsBlock)), before);
    EXPECT_STREQ(p.GetText(0), "Same");
    EXPECT_STREQ(p.getDemoData(), "demo");
    EXPECT_EQ(p.AtRandomFillElement(0), entry);
}

TEST_F(CaveParamsTest, ColourCount) {
    CaveParamsExt p(context());
    EXPECT_EQ(p.colorCount(), 3u);
    // colorCount changes only after UpdateColors and depends on the ids in the colour slots: id 2
    // in slot 0 gives 5, and then id 5 in slot 6 gives 7.
    p.SetColorFromID(0, 2);
    p.UpdateColors();
    EXPECT_EQ(p.colorCount(), 5u);
    p.SetColorFromID(0, 0);
    p.SetColorFromID(6, 5);
    p.UpdateColors();
    EXPECT_EQ(p.colorCount(), 7u);

    p.SetColorFromID(6, 0);
    // After UpdateColors, a colour set by value alone is matched to a named id, here id 1,
    // "White".
    p.SetColor(3, makeCaveColor(16, 0xFFFFFF));
    p.UpdateColors();
    EXPECT_EQ(p.AtColor(3).id, 1);
    EXPECT_STREQ(caveColorName(p.AtColor(3)), "White");
    EXPECT_EQ(p.colorCount(), 3u);
}

TEST_F(CaveParamsTest, LevelsIdentical) {
    MapLayer play{};
    CaveParamsExt p(context());
    const int32_t seeds[5] = {1, 2, 3, 4, 5};
    std::copy(std::begin(seeds), std::end(seeds), p.randSeed);
    // All five seeds differ, but with no flagged cell the seeds do not decide anything, so the
    // levels count as identical.
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 1) << "no random cell: the seeds do not matter";

    play[cellIndex(39, 21)].flag = 1;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 0);
    play[cellIndex(39, 21)].flag = 0;
    // x = 39 lies inside the cave and x = 40 outside it, so only the first flag makes the levels
    // differ.
    play[cellIndex(40, 21)].flag = 1; // outside the cave's width
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 1);

    // Once slime is used, a per-level C64 permeability value that differs makes the levels differ,
    // until slimeMode 0 makes the check compare the probabilities instead.
    p.usedElements()[E_SLIME] = 1;
    p.slimePermeabilityC64[2] = 7;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 0);
    p.slimeMode = 0;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 1) << "probability form compares the probabilities";

    // Which timing array is compared depends on the scheduling. Under 0 only frame times count,
    // and under 1 only cave delays; diamondsRequired is compared in both.
    p.caveDelay[1] = 3;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 1) << "scheduling 0 compares frame times, not cave delays";
    p.caveScheduling = 1;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 0);
    p.caveDelay[1] = 8;
    p.frameTime[4] = 1;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 1);
    p.diamondsRequired[0] = 10;
    p.CheckLevelsIdentical(play);
    EXPECT_EQ(p.sameOnAllLevels, 0);
}

TEST_F(CaveParamsTest, UsedElementsMarkValidRandomFillEntries) {
    CaveParamsExt p(context());
    push(p, E_DIAMOND, 20);
    push(p, E_BOULDER, 0);
    // Element 200 is not marked anywhere and the zero-probability boulder is not marked, so only
    // the diamond counts.
    push(p, 200, 20);
    p.MarkUsedElements();
    EXPECT_EQ(p.usedElements()[E_DIAMOND], 1);
    EXPECT_EQ(p.usedElements()[E_BOULDER], 0);
    EXPECT_EQ(std::count(p.usedElements().begin(), p.usedElements().end(), 1), 1);
}

TEST_F(CaveParamsTest, NullHandlesGetNeutralResults) {
    // With a null handle, every setter does nothing and every getter returns null or zero.
    CP_SetName(nullptr, "x");
    CP_Reset(nullptr, 0);
    CP_RemoveRandomFillElement(nullptr, 0);
    CP_PopRandomFillElement(nullptr);
    CP_ClearRandomFillElements(nullptr);
    CP_SetDemoData(nullptr, "x");
    EXPECT_EQ(CP_GetName(nullptr), nullptr);
    EXPECT_EQ(CP_IsImportDirty(nullptr), 0);
    EXPECT_EQ(CP_GetRandomFillElements(nullptr), 0u);
    EXPECT_EQ(CP_AtRandomFillElement(nullptr, 0), nullptr);
    EXPECT_EQ(CP_InsertRandomFillElement(nullptr, 0), nullptr);
    EXPECT_EQ(CP_PushRandomFillElement(nullptr), nullptr);
    EXPECT_EQ(CP_AmoebaMoves(nullptr, 1), 0);
    EXPECT_EQ(CP_SlimeLetsThrough(nullptr, 0), 0);
}

TEST_F(CaveParamsTest, ResetThroughTheExportTakesTheByteAsSigned) {
    CaveParamsExt p(context());
    // The export reads its byte as signed, so 255 acts as Reset(-1): scheduling -1 with PAL timing
    // off.
    CP_Reset(&p, 255);
    EXPECT_EQ(p.caveScheduling, -1);
    EXPECT_EQ(p.palTiming, 0);
    CP_Reset(&p, 4);
    EXPECT_EQ(p.dummyCollectsDiamonds, 1);
}

} // namespace
} // namespace gallmond::test
