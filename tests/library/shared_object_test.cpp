// Loads libGallmond.so with dlopen, as another program would, and reaches the
// library only through exports resolved by name.
#include <gallmond/gallmond.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

const char* const kExports[] = {
    "CSD_SetupLogFileName",
    "CSD_ClearLogFile",
    "CSD_Log",
    "CSD_SetGlobalFlag",
    "CSD_GetGlobalFlag",
    "CSD_AtParams",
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
};

class SharedObject : public ::testing::Test {
protected:
    static void SetUpTestSuite() { handle_ = dlopen(GALLMOND_SO, RTLD_NOW | RTLD_LOCAL); }

    template <typename F> F resolve(const char* name) { return reinterpret_cast<F>(dlsym(handle_, name)); }

    static void* handle_;
};

void* SharedObject::handle_ = nullptr;

TEST_F(SharedObject, ResolvesEveryExportByName) {
    ASSERT_NE(handle_, nullptr) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
    EXPECT_EQ(dlsym(handle_, "_ZN8gallmond11CaveSetData8InstanceEv"), nullptr);
}

TEST_F(SharedObject, LogsAndColoursThroughTheExports) {
    ASSERT_NE(handle_, nullptr) << dlerror();
    const auto previous = std::filesystem::current_path();
    std::string dir = (std::filesystem::temp_directory_path() / "gallmond-so-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::filesystem::current_path(dir);

    resolve<void (*)(const char*)>("CSD_SetupLogFileName")(nullptr);
    std::ifstream in("Gallmond.error.log", std::ios::binary);
    const std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(std::regex_match(
        log,
        std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d > CaveSetData::SetupLogFileName\(\)\.!FileName\r\n)")))
        << log;

    const CaveColor red = resolve<CaveColor (*)(uint8_t)>("G_AtCaveColor")(2);
    EXPECT_STREQ(CaveColorName(red), "Red");
    EXPECT_EQ(red.red, 137);
    EXPECT_EQ(red.green, 64);
    EXPECT_EQ(red.blue, 54);

    CaveColor c{};
    EXPECT_EQ(resolve<uint8_t (*)(CaveColor*, const char*)>("G_SetupCaveColorFromHexString")(&c, "#894036"),
              2);
    EXPECT_EQ(c, red);

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

} // namespace
