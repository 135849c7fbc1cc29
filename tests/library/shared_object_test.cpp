// Loads libGallmond.so with dlopen, as another program would, and reaches the
// library only through exports resolved by name.
#include "tests/support/temp_folder.h"

#include <gallmond/gallmond.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

// Every export; the game links the ones marked "linked".
const char* const kExports[] = {
    // G_
    "G_CaveElements",
    "G_AtCaveElement",
    "G_GetCEIDFromCode",
    "G_GetCEIDFromName",
    "G_CaveColors",
    "G_AtCaveColor",
    "G_MatchPredefinedCaveColor",
    "G_SetupCaveColorFromOther",
    "G_SetupCaveColorFromID",
    "G_SetupCaveColorFromHexString",
    // CSD_
    "CSD_SetupLogFileName",
    "CSD_ClearLogFile",
    "CSD_Log",
    "CSD_Reset",
    "CSD_IsImportDirty",
    "CSD_ValidateCavesInternalData",
    "CSD_Import",
    "CSD_Export",
    "CSD_ExportSingleCaveData",
    "CSD_GetCaves",
    "CSD_InsertCave",
    "CSD_RemoveCave",
    "CSD_MoveCave",
    "CSD_CopyCave",
    "CSD_SetGlobalFlag",
    "CSD_GetGlobalFlag",
    "CSD_GetCaveCRC",
    "CSD_GetCurrentCRCVersion",
    "CSD_AtParams",
    "CSD_AtCaveParams",
    "CSD_AtMapData",
    "CSD_SetName",
    "CSD_SetDate",
    "CSD_SetAuthor",
    "CSD_SetWWW",
    "CSD_SetDesc",
    "CSD_SetCharset",
    "CSD_SetFontset",
    "CSD_SetDifficulty",
    "CSD_GetName",
    "CSD_GetDate",
    "CSD_GetAuthor",
    "CSD_GetWWW",
    "CSD_GetDesc",
    "CSD_GetCharset",
    "CSD_GetFontset",
    "CSD_GetTitleScreen",
    "CSD_GetTitleScreenScroll",
    "CSD_GetDifficulty",
    // CP_
    "CP_SetName",
    "CP_SetDate",
    "CP_SetAuthor",
    "CP_SetWWW",
    "CP_SetDesc",
    "CP_SetStory",
    "CP_SetDifficulty",
    "CP_GetName",
    "CP_GetDate",
    "CP_GetAuthor",
    "CP_GetWWW",
    "CP_GetDesc",
    "CP_GetStory",
    "CP_GetDifficulty",
    "CP_Reset",
    "CP_IsImportDirty",
    "CP_GetRandomFillElements",
    "CP_AtRandomFillElement",
    "CP_InsertRandomFillElement",
    "CP_RemoveRandomFillElement",
    "CP_PushRandomFillElement",
    "CP_PopRandomFillElement",
    "CP_ClearRandomFillElements",
    "CP_AmoebaMoves",
    "CP_SlimeLetsThrough",
    "CP_TransformFromOldQX7K",
    "CP_SetDemoData",
    "CP_ConvertObjectsToMap",
    "CP_ConvertMapToObjects",
    "CP_GetRemarksCount",
    "CP_GetRemark",
    // MD_
    "MD_Clear",
    "MD_SetElement",
    "MD_ClearElement",
    "MD_AtElement",
    "MD_GetElementCount",
};
// Pins the table at 85 names, so adding or removing an export means updating both the table and
// this count.
static_assert(std::size(kExports) == 85);

// Every test in the suite shares one handle, opened once before the first test and not closed
// here, so library state left by one test is still there in the next.
class SharedObject : public qx7k::test::TempFolderTest {
protected:
    // RTLD_NOW binds every symbol at load, so a library with an unresolved reference fails here.
    // RTLD_LOCAL keeps its symbols out of the global namespace, so dlsym on the handle is the only
    // way in. On failure the handle stays null and each test's first assertion prints dlerror().
    static void SetUpTestSuite() { handle = dlopen(GALLMOND_SO, RTLD_NOW | RTLD_LOCAL); }

    // Each test runs in a folder of its own: the error log is relative to it.
    void SetUp() override { enter(); }

    // Casts whatever dlsym returns to the requested function type. Nothing checks that the type
    // matches the export's real signature, and calling a name that did not resolve means calling a
    // null pointer.
    template <typename F> F resolve(const char* name) { return reinterpret_cast<F>(dlsym(handle, name)); }

    static void* handle;
};

void* SharedObject::handle = nullptr;

TEST_F(SharedObject, ResolvesEveryExportByName) {
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    // An internal C++ symbol of the library must not be reachable by name, so only the C-style
    // names are visible.
    EXPECT_EQ(dlsym(handle, "_ZN8gallmond11CaveSetData8InstanceEv"), nullptr);
}

// The neutral results of bad arguments, reached only through resolved names.
TEST_F(SharedObject, BadArgumentsGetNeutralResults) {
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto getCaves = resolve<uint32_t (*)()>("CSD_GetCaves");
    const auto insertCave = resolve<void (*)(uint32_t)>("CSD_InsertCave");
    const auto atCaveParams = resolve<CaveParamsBlock* (*)(uint32_t)>("CSD_AtCaveParams");
    const auto atMapData = resolve<MapDataHandle* (*)(uint32_t, int32_t, uint8_t)>("CSD_AtMapData");
    const auto setElement =
        resolve<int32_t (*)(MapDataHandle*, uint32_t, uint32_t, uint8_t, uint8_t)>("MD_SetElement");
    const auto atElement = resolve<MapCell* (*)(MapDataHandle*, uint32_t, uint32_t, uint8_t)>("MD_AtElement");

    // Holds only because no earlier test in this suite inserts caves into the shared library
    // instance.
    EXPECT_EQ(getCaves(), 0u) << "a fresh library has no caves";
    // Inserting at 0 and then at 1 gives two caves, and the second one's block is taken next.
    insertCave(0);
    insertCave(1);
    CaveParamsBlock* second = atCaveParams(1);
    ASSERT_NE(second, nullptr);
    // A third insert at 0 moves the second cave to index 2, and the test expects the same block
    // address there.
    insertCave(0);
    EXPECT_EQ(atCaveParams(2), second) << "a handle survives an insert in front of its cave";
    // Index 3 is one past the last of the three caves.
    EXPECT_EQ(atCaveParams(3), nullptr);

    MapDataHandle* map = atMapData(0, 0, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(atMapData(0, 0, 255), map) << "the third argument is not used";
    // A second argument of 5 and a cave index of 9 are each rejected with null.
    EXPECT_EQ(atMapData(0, 5, 0), nullptr);
    EXPECT_EQ(atMapData(9, 0, 0), nullptr);
    const MapCell before = *atElement(map, 0, 0, 1);
    // Element 41, x 200 and y 200 are each refused with the result 6, as is a null map further
    // down.
    EXPECT_EQ(setElement(map, 0, 0, 41, 1), 6);
    EXPECT_EQ(setElement(map, 200, 0, 3, 1), 6);
    EXPECT_EQ(setElement(map, 0, 200, 3, 1), 6);
    EXPECT_EQ(*atElement(map, 0, 0, 1), before);
    EXPECT_EQ(atElement(map, 200, 0, 0), nullptr);
    EXPECT_EQ(atElement(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(setElement(nullptr, 0, 0, 3, 1), 6);

    const auto remarkCount = resolve<uint32_t (*)(CaveParamsBlock*, uint8_t)>("CP_GetRemarksCount");
    const auto remark = resolve<const char* (*)(CaveParamsBlock*, uint8_t, uint32_t)>("CP_GetRemark");
    // Asking for the index equal to the count is one past the last remark.
    EXPECT_EQ(remark(second, 0, remarkCount(second, 0)), nullptr);
    EXPECT_EQ(remarkCount(second, 4), 0u);
    EXPECT_EQ(remark(nullptr, 0, 0), nullptr);
    EXPECT_EQ(resolve<RandomFillEntry* (*)(CaveParamsBlock*, uint32_t)>("CP_AtRandomFillElement")(second, 0),
              nullptr);
    // Each out-of-range query here (flag 305, cave 99) gives a zero or error result instead of
    // failing.
    EXPECT_EQ(resolve<uint8_t (*)(uint32_t)>("CSD_GetGlobalFlag")(305), 0);
    EXPECT_EQ(resolve<uint32_t (*)(uint32_t, uint32_t)>("CSD_GetCaveCRC")(99, 1), 0u);
    EXPECT_EQ(resolve<int32_t (*)(uint32_t, const char*, uint8_t, int32_t)>("CSD_ExportSingleCaveData")(
                  99, "x.bd", 0, 0),
              6);
    EXPECT_EQ(resolve<const CaveElement* (*)(uint8_t)>("G_AtCaveElement")(41), nullptr);
    EXPECT_EQ(resolve<uint8_t (*)(const char*, uint8_t)>("G_GetCEIDFromName")(nullptr, 0), 41);
    CaveColor record{};
    // An id of 200 and a null hex string both give 17. The record is named "MAX" in the first case
    // and "Custom" in the second, and G_AtCaveColor(99) yields id 17 as well.
    EXPECT_EQ(resolve<uint8_t (*)(CaveColor*, uint8_t)>("G_SetupCaveColorFromID")(&record, 200), 17);
    EXPECT_STREQ(caveColorName(record), "MAX");
    EXPECT_EQ(
        resolve<uint8_t (*)(CaveColor*, const char*)>("G_SetupCaveColorFromHexString")(&record, nullptr), 17);
    EXPECT_STREQ(caveColorName(record), "Custom");
    EXPECT_EQ(resolve<CaveColor (*)(uint8_t)>("G_AtCaveColor")(99).id, 17);
    // Leaves no caves behind for later tests that share this loaded library.
    resolve<void (*)()>("CSD_Reset")();
}

TEST_F(SharedObject, LogsAndColoursThroughTheExports) {
    ASSERT_NE(handle, nullptr) << dlerror();
    // A null file name is written as an error line to Gallmond.error.log in the current folder,
    // which SetUp made private to this test.
    resolve<void (*)(const char*)>("CSD_SetupLogFileName")(nullptr);
    const std::string log = qx7k::test::readFile("Gallmond.error.log");
    // Expects exactly one line: a two-digit date, a time, " > ", the message, and a CR LF end.
    EXPECT_TRUE(std::regex_match(
        log,
        std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d > CaveSetData::SetupLogFileName\(\)\.!FileName\r\n)")))
        << log;

    const CaveColor red = resolve<CaveColor (*)(uint8_t)>("G_AtCaveColor")(2);
    EXPECT_STREQ(caveColorName(red), "Red");
    EXPECT_EQ(red.red, 137);
    EXPECT_EQ(red.green, 64);
    EXPECT_EQ(red.blue, 54);

    CaveColor c{};
    // "#894036" is 0x89 = 137, 0x40 = 64 and 0x36 = 54, the same components as colour 2. The call
    // therefore returns 2 and fills the record identically to G_AtCaveColor(2).
    EXPECT_EQ(resolve<uint8_t (*)(CaveColor*, const char*)>("G_SetupCaveColorFromHexString")(&c, "#894036"),
              2);
    EXPECT_EQ(c, red);
}

} // namespace
