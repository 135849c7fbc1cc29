/*
 * Tests the profile list and each profile's per-set cave statistics: how they are encoded, read
 * back from damaged files, saved, copied aside before a damaged file is overwritten, and updated
 * as caves are played. The fixtures build a GameState over a library whose cave count and checksum
 * hooks are fakes driven by global tables, so a test sets gCaveCount and gChecksums before loading
 * statistics. LoggedProfilesTest also captures the library log, so a test can check which failure
 * was reported, and ShutdownTest runs once per way the game can be closed. The last group plays
 * real games over a BDCFF set through StatsHost, which forwards the game's hooks to
 * LoadSetStatsForProfile and RecordCaveResult. In these tests a recorded result reaches its
 * statistics file at once, so file contents are checked right after RecordCaveResult.
 */
#include "core_test_support.h"
#include "game/config/config_defaults.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"
#include "game/core/game_tick.h"
#include "game/core/profiles.h"
#include "tests/support/pipe_in_place.h"

#include <limits>
#include <sys/stat.h>

namespace qx7k {
// Lets GoogleTest print a LevelStats in failure messages: the checksum in hex, then the stream is
// put back into decimal so the counts and bests that follow are not printed in hex; matches is
// cast to int so it prints as a number.
void PrintTo(const LevelStats& stats, std::ostream* os) {
    *os << "{checksum " << std::hex << stats.checksum << std::dec << ", matches " << int(stats.matches)
        << ", played " << stats.played << ", finished " << stats.finished << ", best " << stats.bestTime
        << "/" << stats.bestDiamonds << "/" << stats.bestScore << "}";
}
} // namespace qx7k

namespace qx7k::test {
namespace {

namespace fs = std::filesystem;

// "02000000 0102" -> the bytes.
std::string hex(std::string_view text) {
    // Reads pairs of hex digits into bytes and skips spaces, so the expected file images below can
    // be written in readable groups.
    std::string out;
    // Holds the first digit of a pair, or -1 when no digit is pending; a lone digit at the end is
    // dropped.
    int high = -1;
    for (const char c : text) {
        if (c == ' ')
            continue;
        // Digits map directly; letters are folded to lowercase by setting bit 0x20, so 'F' and 'f'
        // both give 15. For "7F": high becomes 7, then 15 arrives and the byte is 7 * 16 + 15 =
        // 127.
        const int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            // The first digit of a pair is the high nibble.
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return out;
}

// The checksum the fake library answers: a table per (cave, version); caves
// and versions not in it give 0.
std::map<std::pair<uint32_t, uint32_t>, uint32_t> gChecksums;
// Every (cave, version) pair asked for, in order, so a test can check which version a load used
// and that each cave was asked once.
std::vector<std::pair<uint32_t, uint32_t>> gChecksumCalls;
// What the CSD_GetCaves hook reports; SetUp makes it 2, and tests change it before loading to give
// the set more or fewer caves.
uint32_t gCaveCount = 0;

// Notes the call, then answers from the table. With an empty table every answer is 0, so levels
// stored with checksum 0 match the cave.
uint32_t fakeCaveCrc(uint32_t cave, uint32_t version) {
    gChecksumCalls.emplace_back(cave, version);
    const auto found = gChecksums.find({cave, version});
    return found == gChecksums.end() ? 0 : found->second;
}
uint32_t fakeCaves() { return gCaveCount; }

// What a file holds of the statistics: the matches flags are not stored.
CaveStats stored(CaveStats cave) {
    // matches is recomputed on each load and is not written to the file, so values compared with
    // decoded ones have it cleared first.
    for (LevelStats& level : cave.levels)
        level.matches = false;
    return cave;
}
std::vector<CaveStats> stored(std::vector<CaveStats> caves) {
    for (CaveStats& cave : caves)
        cave = stored(cave);
    return caves;
}
// The current checksum version handed to the code under test: fresh levels and the old format ask
// for checksums under version 1.
uint32_t fakeCurrentVersion() { return 1; }

// A game state over a library whose cave count and checksums the test sets.
class ProfilesTest : public CoreTest {
protected:
    // The global tables outlive each test, so they are reset here before a game state can query
    // them.
    void SetUp() override {
        CoreTest::SetUp();
        gChecksums.clear();
        gChecksumCalls.clear();
        gCaveCount = 2;
        // Starts from the real library's hooks and replaces only the three that decide cave count
        // and checksums; the game state is made after they are in api_.
        api_ = linkedLibrary();
        api_.CSD_GetCaveCRC = fakeCaveCrc;
        api_.CSD_GetCaves = fakeCaves;
        api_.CSD_GetCurrentCRCVersion = fakeCurrentVersion;
        g_ = std::make_unique<GameState>(api_, host_, sound_);
        host_.attachTo(*g_);
    }
    void TearDown() override {
        // The game state is destroyed first: it was built over host_ and sound_, which belong to
        // the base fixture torn down next.
        g_.reset();
        CoreTest::TearDown();
    }

    GameState& g() { return *g_; }
    ProfileStats& stats() { return g_->profiles; }
    // Takes a 0-based cave index, while RecordCaveResult takes the cave number from 1; at() fails
    // the test instead of reading past the end.
    LevelStats& level(int cave, int levelIndex) { return stats().caves.at(cave).levels.at(levelIndex); }

    // A finished cave: 150 seconds at the start, 100 left, 40 diamonds, 500 points.
    void finishedCave() {
        // Gives a time of 150 - 100 = 50 seconds and a score of 1500 - 1000 = 500; a hatching
        // counter of 0 means the player hatched, which is what makes the cave count as played.
        g().cave.caveResult.timeAtStart = 150;
        g().cave.caveResult.timeLeft = 100;
        g().cave.caveResult.diamondsCollected = 40;
        g().cave.caveResult.scoreAtStart = 1000;
        g().cave.caveResult.scoreAtEnd = 1500;
        g().player.hatchingCounter = 0;
    }

    LibraryApi api_{};
    std::unique_ptr<GameState> g_;
};

// ---------------------------------------------------------------- profile list

TEST_F(ProfilesTest, ProfileListBytes) {
    // Saving writes straight to kProfileListFile, so the bytes on disk can be compared in full.
    g().profiles.list = {{"Ann", "Bob"}, 1, false};
    ASSERT_TRUE(SaveProfileList(g()));
    // The expected image is a name count, then each name as its length and its bytes, then the
    // selected index.
    EXPECT_EQ(readFile(kProfileListFile), hex("02000000 03000000 416E6E 03000000 426F62 01000000"));

    g().profiles.list = {{""}, 0, false};
    // encodeProfileList gives the same image without touching the disk.
    EXPECT_EQ(encodeProfileList(g().profiles.list), hex("01000000 02000000 0102 00000000"));
}

TEST_F(ProfilesTest, ProfileListRoundTrip) {
    // The names include an empty one and one with bytes above 0x7F; all of them must come back
    // byte for byte.
    const ProfileList written{{"Zoe", "", "\xAF\xF3\xB3w", "a_b"}, 3, false};
    g().profiles.list = written;
    ASSERT_TRUE(SaveProfileList(g()));
    g().profiles.list = {};
    // Set before loading to show that a list with names leaves the remember option as it was.
    g().config.options[kOptionRememberProfile] = 1;
    LoadProfileList(g());
    EXPECT_EQ(g().profiles.list.names, written.names);
    EXPECT_EQ(g().profiles.list.selected, 3);
    EXPECT_TRUE(g().profiles.list.loaded);
    EXPECT_EQ(g().config.options[kOptionRememberProfile], 1) << "a list with names keeps the option";
}

TEST_F(ProfilesTest, DamagedProfileListsKeepTheNamesReadAndClearRemember) {
    // Length-prefixed names used to assemble the damaged images below.
    const std::string ann = "03000000 416E6E";
    const std::string bob = "03000000 426F62";
    const std::vector<std::string> none;
    const std::vector<std::string> annOnly{"Ann"};
    const std::vector<std::string> both{"Ann", "Bob"};
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"empty file", "", none},
        {"count only", hex("01000000"), none},
        {"cut inside a name", hex("01000000 03000000 416E"), none},
        {"cut inside the third name", hex("03000000" + ann + bob + "03000000 43"), both},
        {"cut inside the second length", hex("02000000" + ann + "0300"), annOnly},
        {"no selected index", hex("01000000" + ann), annOnly},
        {"huge count", hex("FFFFFF7F" + ann + "00000000"), annOnly},
        {"huge count, names and an index", hex("FFFFFF7F" + ann + bob + "01000000"), both},
        {"negative count", hex("FDFFFFFF" + ann + "00000000"), none},
        {"negative name length", hex("01000000 FEFFFFFF 00000000"), none},
        {"name longer than the file", hex("01000000 FFFFFF7F 416E6E 00000000"), none},
        {"a bad name past the damage", hex("03000000" + ann + "03000000 2F2E2E"), annOnly},
    };
    // Each case starts from a list unlike the expected one, so a load that kept old state would
    // fail the checks.
    for (const auto& c : cases) {
        writeFile(kProfileListFile, c.bytes);
        g().profiles.list = {{"old"}, 2, false};
        g().config.options[kOptionRememberProfile] = 1;
        LoadProfileList(g());
        EXPECT_EQ(g().profiles.list.names, c.names) << c.what;
        // In every damaged case the selection falls back to 0, even where an index could still be
        // read, as in the case of a huge count with names and an index.
        EXPECT_EQ(g().profiles.list.selected, 0) << c.what;
        EXPECT_TRUE(g().profiles.list.loaded) << c.what;
        EXPECT_TRUE(g().profiles.list.damaged) << c.what;
        // Remembering a profile is switched off after a damaged list, so the player is asked to
        // pick one.
        EXPECT_EQ(g().config.options[kOptionRememberProfile], 0) << c.what << ": the player chooses again";
    }
    // A missing list is not damage, but with no names to pick from remembering is still switched
    // off.
    fs::remove(kProfileListFile);
    g().config.options[kOptionRememberProfile] = 1;
    LoadProfileList(g());
    EXPECT_TRUE(g().profiles.list.names.empty()) << "missing file";
    EXPECT_FALSE(g().profiles.list.damaged) << "missing file";
    EXPECT_EQ(g().config.options[kOptionRememberProfile], 0) << "missing file";
}

std::vector<std::string> gLogLines;
// Notes each library log line, with "error " in front when the error flag is set; the middle byte
// is not used.
void recordLog(const char* text, uint8_t, uint8_t error) {
    gLogLines.push_back(std::string(error ? "error " : "") + text);
}

// The library's log lines noted in gLogLines.
class LoggedProfilesTest : public ProfilesTest {
protected:
    // The base SetUp already made a game state without the log hook, so it is rebuilt over api_
    // with CSD_Log set; the lines logged while building are then cleared.
    void SetUp() override {
        ProfilesTest::SetUp();
        api_.CSD_Log = recordLog;
        g_ = std::make_unique<GameState>(api_, host_, sound_);
        host_.attachTo(*g_);
        gLogLines.clear();
    }

    // A file where the statistics folder belongs: nothing can be written into
    // it, not even by root.
    static void blockStatsFolder() {
        // A regular file at the folder's path makes every write under it fail, since a path
        // component is not a directory.
        fs::remove_all(kStatsFolder);
        std::ofstream(kStatsFolder, std::ios::binary) << "in the way";
    }
    static void unblockStatsFolder() { fs::remove(kStatsFolder); }
};
using DamagedProfileListTest = LoggedProfilesTest;

// Adding a profile to a list cut short keeps the names read; the first write
// over the damaged file keeps it beside the list, once.
TEST_F(DamagedProfileListTest, DamagedListIsKeptBesideBeforeItsFirstRewrite) {
    // The count says three names but the third is cut short, so Ann and Bob are read and the list
    // is damaged.
    const std::string damaged = hex("03000000 03000000 416E6E 03000000 426F62 03000000 43");
    writeFile(kProfileListFile, damaged);
    LoadProfileList(g());
    // Adding Cid selects it: it is third in sorted order, index 2.
    ASSERT_EQ(addProfile(g().profiles.list, "Cid"), AddProfileResult::Added);
    ASSERT_TRUE(SaveProfileList(g()));
    // The backup holds the damaged bytes exactly, and the copy is logged once.
    EXPECT_EQ(readFile(kProfileListBackupFile), damaged);
    EXPECT_EQ(readFile(kProfileListFile), encodeProfileList(ProfileList{{"Ann", "Bob", "Cid"}, 2, false}));
    EXPECT_EQ(gLogLines,
              std::vector<std::string>{"error Profiles.DamagedList.KeptAs[Stats/Profiles.kfg.bak]"});

    // The first save wrote a whole list, so with the backup removed a second save makes no new
    // copy and logs nothing.
    fs::remove(kProfileListBackupFile);
    ASSERT_TRUE(SaveProfileList(g()));
    EXPECT_FALSE(fs::exists(kProfileListBackupFile)) << "the list on disk is whole now";
    EXPECT_EQ(gLogLines.size(), 1u);

    // A clean list is written over without a copy.
    LoadProfileList(g());
    // Loading the whole list clears the damaged flag, so later saves overwrite it without a copy.
    EXPECT_FALSE(g().profiles.list.damaged);
    ASSERT_TRUE(SaveProfileList(g()));
    EXPECT_FALSE(fs::exists(kProfileListBackupFile));
}

TEST_F(DamagedProfileListTest, ADamagedListThatCannotBeKeptIsNotWrittenOver) {
    const std::string damaged = hex("02000000 03000000 416E6E");
    writeFile(kProfileListFile, damaged);
    // A folder with content at the backup's path makes the copy impossible.
    fs::create_directories(fs::path(kProfileListBackupFile) / "in the way");
    LoadProfileList(g());
    addProfile(g().profiles.list, "Bob");
    // The damaged list cannot be kept, so the shutdown leaves it as it is and logs the refusal.
    saveProfilesAtShutdown(g());
    EXPECT_EQ(readFile(kProfileListFile), damaged);
    EXPECT_EQ(gLogLines, std::vector<std::string>{
                             "error Profiles.DamagedList.CannotKeep[Stats/Profiles.kfg.bak].NotWritten"});

    fs::remove_all(kProfileListBackupFile);
    // The list stays marked damaged, so once the backup path is free the next save makes the copy
    // and then writes.
    ASSERT_TRUE(SaveProfileList(g())) << "the next write tries again";
    EXPECT_EQ(readFile(kProfileListBackupFile), damaged);
    // Bob is selected, index 1 in sorted order.
    EXPECT_EQ(readFile(kProfileListFile), encodeProfileList(ProfileList{{"Ann", "Bob"}, 1, false}));
}

// A named pipe where the list belongs: read without waiting, as a damaged
// list, and moved aside whole by the first write, which cannot copy it.
TEST_F(DamagedProfileListTest, APipeInTheListsPlaceIsADamagedListMovedAsideByTheFirstWrite) {
    {
        // PipeInPlace puts a named pipe at the list's path for this block; the list is read as
        // empty and damaged, and the first save moves the pipe aside, so afterwards the backup
        // path is a pipe.
        const test::PipeInPlace pipe(kProfileListFile);
        g().profiles.list = {{"old"}, 0, false};
        g().config.options[kOptionRememberProfile] = 1;
        LoadProfileList(g());
        EXPECT_FALSE(pipe.blocked()) << "the list waited for a writer of the pipe";
        EXPECT_TRUE(g().profiles.list.names.empty());
        EXPECT_TRUE(g().profiles.list.damaged);
        EXPECT_EQ(g().config.options[kOptionRememberProfile], 0);
        ASSERT_EQ(addProfile(g().profiles.list, "Ann"), AddProfileResult::Added);
        ASSERT_TRUE(SaveProfileList(g()));
        EXPECT_FALSE(pipe.blocked());
    }
    EXPECT_TRUE(fs::is_fifo(kProfileListBackupFile));
    EXPECT_EQ(readFile(kProfileListFile), encodeProfileList(ProfileList{{"Ann"}, 0, false}));
    EXPECT_EQ(gLogLines,
              std::vector<std::string>{"error Profiles.DamagedList.KeptAs[Stats/Profiles.kfg.bak]"});
}

TEST_F(ProfilesTest, SelectedIndexOutsideTheListBecomesZero) {
    // Three one-letter names; each case appends a different stored selected index.
    const std::string three = "03000000 01000000 41 01000000 42 01000000 43";
    // Only an index inside the three names is kept; an index at or past the count, or a negative
    // one, becomes 0.
    for (const auto& [stored, expected] : std::vector<std::pair<std::string, int32_t>>{
             {"02000000", 2}, {"03000000", 0}, {"05000000", 0}, {"FFFFFFFF", 0}, {"00000080", 0}}) {
        writeFile(kProfileListFile, hex(three + stored));
        LoadProfileList(g());
        ASSERT_EQ(g().profiles.list.names.size(), 3u);
        EXPECT_EQ(g().profiles.list.selected, expected) << stored;
    }
}

TEST_F(ProfilesTest, ShutdownWritesTheListOnlyWhenItWasLoaded) {
    // A list that was never loaded is not written at shutdown, so a file that was never read is
    // not replaced.
    g().profiles.list = {{"Ann"}, 0, false};
    saveProfilesAtShutdown(g());
    EXPECT_FALSE(fs::exists(kProfileListFile));
    // With the folder gone, loading still marks the list loaded, and the shutdown creates the
    // folder and writes an empty list: a count of 0 and index 0.
    fs::remove_all(kStatsFolder);
    LoadProfileList(g());
    saveProfilesAtShutdown(g());
    EXPECT_EQ(readFile(kProfileListFile), hex("00000000 00000000")) << "the folder is made when missing";
}

TEST_F(ProfilesTest, SortedOrderFoldsAsciiCaseOnly) {
    // A mix of cases and one name starting with a byte above 0x7F.
    const ProfileList list{{"bob", "Cid", "ann", "Bob", "\xA3ukasz", "zed"}, 0, false};
    // ASCII letters are compared case-folded, so "Bob" and "bob" sit together, with "Bob" first;
    // the byte above 0x7F is not folded and sorts after "zed".
    EXPECT_EQ(sortedProfileNames(list),
              (std::vector<std::string>{"ann", "Bob", "bob", "Cid", "zed", "\xA3ukasz"}));
    // The index counts in sorted order: sorted index 2 is "bob", while stored index 2 is "ann".
    EXPECT_EQ(*sortedProfileName(list, 2), "bob");
    // An index equal to the count (6) or negative gives nullptr.
    EXPECT_EQ(sortedProfileName(list, 6), nullptr);
    EXPECT_EQ(sortedProfileName(list, -1), nullptr);
}

TEST_F(ProfilesTest, AddingNames) {
    ProfileList list{{"Bob"}, 0, false};
    // Surrounding spaces are trimmed and the comparison ignores case, so "  bob " is a duplicate
    // of "Bob" and nothing is added.
    EXPECT_EQ(addProfile(list, "  bob "), AddProfileResult::Duplicate);
    EXPECT_EQ(list.names, std::vector<std::string>{"Bob"});

    list.names.push_back("ann");
    // " Cid\t" is trimmed and appended at the end of names; the selection is its place in sorted
    // order (ann, Bob, Cid), so 2.
    EXPECT_EQ(addProfile(list, " Cid\t"), AddProfileResult::Added);
    EXPECT_EQ(list.names, (std::vector<std::string>{"Bob", "ann", "Cid"}));
    EXPECT_EQ(list.selected, 2) << "Cid is third in sorted order";
    // "Al" sorts before "ann", so the selection moves to 0.
    EXPECT_EQ(addProfile(list, "Al"), AddProfileResult::Added);
    EXPECT_EQ(list.selected, 0);

    // Empty and blank names are Empty; path separators, "..", control characters, DEL and names
    // longer than kMaxProfileNameLength are Unusable; exactly kMaxProfileNameLength characters, a
    // leading dot, and bytes above 0x7F are accepted.
    const struct {
        std::string typed;
        AddProfileResult result;
    } cases[] = {
        {"", AddProfileResult::Empty},
        {"   ", AddProfileResult::Empty},
        {"a/b", AddProfileResult::Unusable},
        {"a\\b", AddProfileResult::Unusable},
        {"..", AddProfileResult::Unusable},
        {"x..y", AddProfileResult::Unusable},
        {"tab\there", AddProfileResult::Unusable},
        {"del\x7F", AddProfileResult::Unusable},
        {std::string(kMaxProfileNameLength + 1, 'x'), AddProfileResult::Unusable},
        {std::string(kMaxProfileNameLength, 'x'), AddProfileResult::Added},
        {"a_b %1", AddProfileResult::Added},
        {"\xAF\xF3\xB3w", AddProfileResult::Added},
        {".dot", AddProfileResult::Added},
    };
    // Each case runs on a fresh list, which holds one name only when the result is Added.
    for (const auto& c : cases) {
        ProfileList empty;
        EXPECT_EQ(addProfile(empty, c.typed), c.result) << c.typed;
        EXPECT_EQ(empty.names.size(), c.result == AddProfileResult::Added ? 1u : 0u) << c.typed;
    }
}

// A name as the window hands it over: one that the profile list's
// Windows-1250 cannot hold is refused naming the character and its place,
// before any other check; any other goes on as Windows-1250 bytes.
TEST_F(ProfilesTest, ATypedNameTheCodePageCannotHoldIsRefusedNamingTheCharacter) {
    // Names arrive as UTF-16, as the window gives them, and are converted before addProfile's own
    // checks.
    const struct {
        std::u16string typed;
        AddProfileResult result;
        std::string refusal;
        std::vector<std::string> names;
    } cases[] = {
        {u"abc\u65E5\u672C",
         AddProfileResult::Unsavable,
         "The name contains a character that cannot be saved: U+65E5 (character 4).",
         {}},
        {u" x\U0001F600",
         AddProfileResult::Unsavable,
         "The name contains a character that cannot be saved: U+1F600 (character 3).",
         {}},
        {u"../\u0100",
         AddProfileResult::Unsavable,
         "The name contains a character that cannot be saved: U+0100 (character 4).",
         {}},
        {u" \u017B\u00F3\u0142w ", AddProfileResult::Added, "", {"\xAF\xF3\xB3w"}},
        {u"../x", AddProfileResult::Unusable, "", {}},
        {u"  ", AddProfileResult::Empty, "", {}},
    };
    // The refusal starts as "stale" to show that every call writes it, leaving it empty when the
    // name is not refused for its code page.
    for (const auto& c : cases) {
        ProfileList list;
        std::string refusal = "stale";
        EXPECT_EQ(addTypedProfile(list, c.typed, refusal), c.result) << c.refusal;
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(list.names, c.names) << c.refusal;
    }
}

// Names are Windows-1250: every letter of the code page counts the same in
// either case, and nothing but letters meets another character.
TEST_F(ProfilesTest, NamesDifferingOnlyInTheCaseOfAnyLetterAreTheSame) {
    // Both sides are raw code-page bytes; same tells whether they name one profile.
    const struct {
        const char* existing;
        const char* typed;
        bool same;
    } cases[] = {
        {"\xB3ukasz", "\xA3UKASZ", true},               // lukasz with a stroke
        {"\xAF\xF3\xB3w", "\xBF\xD3\xA3W", true},       // zolw, dotted z, acute o, stroked l
        {"\x8A\xE1rka", "\x9A\xC1RKA", true},           // caron s, acute a
        {"\x8D\xBC\xC5\xD8", "\x9D\xBE\xE5\xF8", true}, // caron t, caron l, acute l, caron r
        {"\xDE\xAA\xC3\xD5", "\xFE\xBA\xE3\xF5", true}, // cedilla t and s, breve a, double acute o
        {"\xB9", "a", false},                           // a with ogonek is not a
        {"\xD7", "\xF7", false},                        // times and division signs are no letters
        {"\xDF", "SS", false},
        {"\xB5", "M", false}, // micro sign
    };
    for (const auto& c : cases) {
        // sameProfileName and addProfile must agree: a typed name is a Duplicate exactly when the
        // two are the same.
        EXPECT_EQ(sameProfileName(c.existing, c.typed), c.same) << c.typed;
        ProfileList list{{c.existing}, 0, false};
        EXPECT_EQ(addProfile(list, c.typed), c.same ? AddProfileResult::Duplicate : AddProfileResult::Added)
            << c.typed;
    }
}

TEST_F(ProfilesTest, RemovingNames) {
    ProfileList list{{"Ann", "Bob", "Cid"}, 2, false};
    // Removal compares exactly, unlike adding, so "bob" does not remove "Bob".
    EXPECT_FALSE(removeProfile(list, "bob")) << "exact comparison";
    EXPECT_TRUE(removeProfile(list, "Bob"));
    EXPECT_EQ(list.names, (std::vector<std::string>{"Ann", "Cid"}));
    // Removing Bob leaves two names, so the selected index 2 is past the end and becomes 0.
    EXPECT_EQ(list.selected, 0) << "index 2 is past the end now";
    list.selected = 1;
    EXPECT_TRUE(removeProfile(list, "Ann"));
    // With one name left, index 1 is past the end and becomes 0 again.
    EXPECT_EQ(list.selected, 0);
    EXPECT_TRUE(removeProfile(list, "Cid"));
    EXPECT_TRUE(list.names.empty());
    // An emptied list encodes as a count of 0 and index 0.
    EXPECT_EQ(encodeProfileList(list), hex("00000000 00000000"));
}

// ------------------------------------------------------------ statistics files

TEST_F(ProfilesTest, StatisticsFileNames) {
    // A BDCFF set adds "_BD" before the extension, so the two formats of one set use separate
    // files.
    EXPECT_EQ(statsFilePath("Ann", "caves", CaveSetFormat::BDCFF), "Stats/Ann_caves_BD.qxprof");
    EXPECT_EQ(statsFilePath("Ann", "caves", CaveSetFormat::OldQX7K), "Stats/Ann_caves.qxprof");
    // '_' inside a part is escaped, so the '_' that joins profile and set is the only bare one and
    // ("a_b", "c") cannot meet ("a", "b_c").
    EXPECT_NE(statsFilePath("a_b", "c", CaveSetFormat::OldQX7K),
              statsFilePath("a", "b_c", CaveSetFormat::OldQX7K));
    // For the same reason a set named "y_BD" cannot take the file of the BDCFF set "y".
    EXPECT_NE(statsFilePath("x", "y_BD", CaveSetFormat::OldQX7K),
              statsFilePath("x", "y", CaveSetFormat::BDCFF));
    // '%' is escaped too, so a name that already looks escaped cannot collide with the name it
    // would decode to.
    EXPECT_NE(statsFilePath("a%5Fb", "c", CaveSetFormat::OldQX7K),
              statsFilePath("a_b", "c", CaveSetFormat::OldQX7K));
    // '/' and '\' become %2F and %5C; bytes above 0x7F and control bytes are written as % and two
    // uppercase hex digits.
    EXPECT_EQ(statsFilePath("../../etc", "a\\b", CaveSetFormat::OldQX7K), "Stats/..%2F..%2Fetc_a%5Cb.qxprof");
    EXPECT_EQ(statsFilePath("\xAF\x01", "s", CaveSetFormat::OldQX7K), "Stats/%AF%01_s.qxprof");
    // Whatever the profile and set, the file stays directly inside Stats.
    for (const auto& profile : {"..", "../x", "a/../../b"})
        EXPECT_EQ(fs::path(statsFilePath(profile, "..", CaveSetFormat::OldQX7K)).parent_path(), "Stats")
            << profile;
}

TEST_F(ProfilesTest, StatisticsFileBytes) {
    std::vector<CaveStats> caves(1);
    // The fields in order: checksum, matches, played, finished, bestTime, bestDiamonds, bestScore.
    caves[0].levels[0] = {0x0212ABCD, 1, 3, 1, 50, 40, 500};
    caves[0].levels[4].played = -2;
    const std::string bytes = encodeProfileStats(caves);
    // A 4-byte cave count, then 220 bytes per cave: five levels of 44 bytes, each a 4-byte
    // checksum and five 8-byte numbers.
    ASSERT_EQ(bytes.size(), 4u + 220u);
    // A default level: zeros except bestTime, which holds kNoBestTime.
    const std::string defaults = "00000000 0000000000000000 0000000000000000 E703000000000000 "
                                 "0000000000000000 0000000000000000";
    // The first 4 + 44 + 44 bytes: the count, level 0 (checksum, played 3, finished 1, bestTime
    // 50, bestDiamonds 40, bestScore 500, with matches not written), then level 1 at its defaults.
    EXPECT_EQ(bytes.substr(0, 4 + 44 + 44), hex("01000000"
                                                "CDAB1202 0300000000000000 0100000000000000 "
                                                "3200000000000000 2800000000000000 F401000000000000" +
                                                defaults));
    // Level 4 starts at 4 + 4 * 44 = 180: checksum 0, then played -2 written as it is held.
    EXPECT_EQ(bytes.substr(4 + 176, 12), hex("00000000 FEFFFFFFFFFFFFFF"));

    std::vector<CaveStats> back(1);
    // Decoding brings the negative played count up to 0 and leaves matches false.
    decodeProfileStats(bytes, back);
    caves[0].levels[0].matches = false; // not stored
    caves[0].levels[4].played = 0;      // brought into range
    EXPECT_EQ(back, caves);
}

// A file holding the largest 64-bit counts: the next result must not overflow
// (the sanitizer build stops on that), nor give a negative count.
TEST_F(ProfilesTest, CountsStayInRangeAndSaturate) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    std::vector<CaveStats> file(2);
    // File values at both ends of the 64-bit range, a best time of -1 and one of 1000, beyond what
    // a level can give.
    file[0].levels[0] = {0, 0, kMax, kMax, 40, 7, 900};
    file[0].levels[1] = {0, 0, -3, kMin, -1, -40, kMin};
    file[0].levels[2] = {0, 0, 5, 2, 1000, kMax, kMax - 1};
    writeFile("Stats/Ann_set.qxprof", encodeProfileStats(file));
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    // Loading brings counts down to kMaxStatsCount; matches is 1 because checksum 0 equals the
    // fake's answer of 0.
    EXPECT_EQ(level(0, 0), (LevelStats{0, 1, kMaxStatsCount, kMaxStatsCount, 40, 7, 900}));
    // Negative counts and bests become 0; a best time of -1 becomes kNoBestTime.
    EXPECT_EQ(level(0, 1), (LevelStats{0, 1, 0, 0, kNoBestTime, 0, 0}));
    // A best time of 1000 is read as none, and the bests come down to their caps.
    EXPECT_EQ(level(0, 2), (LevelStats{0, 1, 5, 2, kNoBestTime, kMaxBestDiamonds, kMaxBestScore}));

    finishedCave();
    // A finished result on saturated counts leaves them at the cap; the 50 seconds of finishedCave
    // do not beat the best time of 40.
    RecordCaveResult(g(), 1, 0, true);
    EXPECT_EQ(level(0, 0).played, kMaxStatsCount);
    EXPECT_EQ(level(0, 0).finished, kMaxStatsCount);
    EXPECT_EQ(level(0, 0).bestTime, 40);
    std::vector<CaveStats> saved(2);
    decodeProfileStats(readFile("Stats/Ann_set.qxprof"), saved);
    // The saturated value is what gets written back.
    EXPECT_EQ(saved[0].levels[0].played, kMaxStatsCount);

    // Counts grown in play stop at the same place.
    level(0, 3).played = kMaxStatsCount - 1;
    // One below the cap: three finished results bring played and finished to kMaxStatsCount and no
    // further.
    level(0, 3).finished = kMaxStatsCount - 1;
    for (int i = 0; i < 3; ++i)
        RecordCaveResult(g(), 1, 3, true);
    EXPECT_EQ(level(0, 3).played, kMaxStatsCount);
    EXPECT_EQ(level(0, 3).finished, kMaxStatsCount);
}

// Results whose write failed are written by the shutdown, or before another
// set's statistics replace them.
TEST_F(ProfilesTest, UnsavedResultsAreWrittenLater) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    // A folder at the file's path makes the save fail while the result stays in memory.
    fs::create_directories("Stats/Ann_set.qxprof");
    finishedCave();
    RecordCaveResult(g(), 1, 0, true);
    // unsaved marks results that were recorded but not written.
    EXPECT_TRUE(stats().unsaved);
    fs::remove("Stats/Ann_set.qxprof");
    // The shutdown retries the pending write and clears unsaved once the file is written.
    saveProfilesAtShutdown(g());
    EXPECT_FALSE(stats().unsaved);
    std::vector<CaveStats> saved(2);
    decodeProfileStats(readFile("Stats/Ann_set.qxprof"), saved);
    EXPECT_EQ(saved[0].levels[0].finished, 1);

    fs::remove("Stats/Ann_set.qxprof");
    // A failed write followed by a change of set: LoadSetStatsForProfile writes the pending file
    // of the set it leaves before loading the next.
    fs::create_directories("Stats/Ann_set.qxprof");
    RecordCaveResult(g(), 1, 1, false);
    fs::remove("Stats/Ann_set.qxprof");
    LoadSetStatsForProfile(g(), "other", CaveSetFormat::OldQX7K);
    saved.assign(2, CaveStats{});
    decodeProfileStats(readFile("Stats/Ann_set.qxprof"), saved);
    EXPECT_EQ(saved[0].levels[1].played, 1);
    EXPECT_FALSE(stats().unsaved);
    fs::remove("Stats/Ann_set.qxprof");
    // Nothing is pending, so the shutdown writes nothing.
    saveProfilesAtShutdown(g());
    EXPECT_FALSE(fs::exists("Stats/Ann_set.qxprof")) << "nothing left to write";
}

// A result that cannot be written is logged and shown on the status line (a
// box would stop the game), and stays in memory until a later save writes it.
TEST_F(LoggedProfilesTest, AFailedStatisticsSaveIsReportedAndKept) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    // The folder is blocked after loading, so loading works and only the save fails.
    blockStatsFolder();
    finishedCave();
    RecordCaveResult(g(), 1, 0, true);
    EXPECT_TRUE(stats().unsaved);
    EXPECT_EQ(level(0, 0).finished, 1);
    // A failed save is shown on the status line and logged.
    EXPECT_EQ(g().screen.statusMessage, kStatsSaveErrorStatus);
    EXPECT_GT(g().screen.statusTime, 0);
    EXPECT_EQ(gLogLines, std::vector<std::string>{"error Profiles.NotSaved[Stats/Ann_set.qxprof]"});
    // host_.errors stays empty: no error box is shown during play.
    EXPECT_TRUE(host_.errors.empty());

    unblockStatsFolder();
    g().screen.statusTime = 0;
    // The next result's save also writes the earlier one; cave 2 is index 1.
    RecordCaveResult(g(), 2, 0, false);
    EXPECT_FALSE(stats().unsaved);
    // The status time was reset to 0 and a successful save leaves it there.
    EXPECT_EQ(g().screen.statusTime, 0) << "a save that worked says nothing";
    std::vector<CaveStats> saved(2);
    decodeProfileStats(readFile("Stats/Ann_set.qxprof"), saved);
    EXPECT_EQ(saved[0].levels[0].finished, 1);
    EXPECT_EQ(saved[1].levels[0].played, 1);
}

// Loading another set does not drop results that could not be written: they
// come back with their set and are written once the folder can take them.
TEST_F(LoggedProfilesTest, UnsavedResultsOutliveAChangeOfSet) {
    LoadProfileStats(g(), "Ann", "one", CaveSetFormat::OldQX7K);
    blockStatsFolder();
    finishedCave();
    RecordCaveResult(g(), 1, 0, true);
    g().screen.statusTime = 0;
    // The retry before the change fails too and is shown again; set two's own statistics are
    // loaded.
    LoadSetStatsForProfile(g(), "two", CaveSetFormat::OldQX7K);
    EXPECT_EQ(g().screen.statusMessage, kStatsSaveErrorStatus) << "the retry before the change failed too";
    EXPECT_GT(g().screen.statusTime, 0);
    EXPECT_EQ(level(0, 0).finished, 0) << "the other set's own";

    // Returning to set one brings back its pending results, with matches recomputed and unsaved
    // still set.
    LoadSetStatsForProfile(g(), "one", CaveSetFormat::OldQX7K);
    EXPECT_EQ(level(0, 0).finished, 1);
    EXPECT_EQ(level(0, 0).matches, 1);
    EXPECT_TRUE(stats().unsaved);

    unblockStatsFolder();
    // With the folder usable, the shutdown writes set one; set two never had a result, so no file
    // is made for it.
    saveProfilesAtShutdown(g());
    EXPECT_TRUE(host_.errors.empty());
    std::vector<CaveStats> saved(2);
    decodeProfileStats(readFile("Stats/Ann_one.qxprof"), saved);
    EXPECT_EQ(saved[0].levels[0].finished, 1);
    EXPECT_FALSE(fs::exists("Stats/Ann_two.qxprof")) << "nothing was recorded there";
}

// One closing case: its name for the test name, how the game closes, and the error boxes expected
// in host_.errors.
struct ShutdownCase {
    const char* name;
    ClosedBy closedBy;
    std::vector<std::string> boxes;
};

// PrintToStringParamName prints through this, so each instance is named after its case.
void PrintTo(const ShutdownCase& shutdownCase, std::ostream* out) { *out << shutdownCase.name; }

class ShutdownTest : public LoggedProfilesTest, public ::testing::WithParamInterface<ShutdownCase> {};

// The shutdown is the last chance: what still cannot be written is logged and,
// when the user closes, told in an error box, one per kind. A stop from outside
// (a logout) has no one to answer a box: the log alone keeps it.
TEST_P(ShutdownTest, TellsWhatItCouldNotWrite) {
    // The list is loaded, so the shutdown tries to write it too; with the folder blocked, both the
    // list and the statistics fail.
    LoadProfileList(g());
    ASSERT_EQ(addProfile(g().profiles.list, "Ann"), AddProfileResult::Added);
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    blockStatsFolder();
    // Leaves a result pending so the statistics have something to write at shutdown.
    RecordCaveResult(g(), 1, 0, false);
    // Only the shutdown's log lines are compared: the list first, then the statistics.
    gLogLines.clear();
    saveProfilesAtShutdown(g(), GetParam().closedBy);
    EXPECT_EQ(host_.errors, GetParam().boxes);
    EXPECT_EQ(gLogLines, (std::vector<std::string>{"error Profiles.NotSaved[Stats/Profiles.kfg]",
                                                   "error Profiles.NotSaved[Stats/Ann_set.qxprof]"}));
    // A failed shutdown leaves both the list and the pending results in memory.
    EXPECT_EQ(g().profiles.list.names, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(stats().unsaved);
}

// Once with the user closing, where each kind of failure gets a box, and once stopped from
// outside, where only the log keeps it.
INSTANTIATE_TEST_SUITE_P(EveryCloser, ShutdownTest,
                         ::testing::Values(ShutdownCase{"ClosedByTheUser",
                                                        ClosedBy::User,
                                                        {kProfileListSaveErrorMessage,
                                                         kStatsSaveErrorMessage}},
                                           ShutdownCase{"StoppedFromOutside", ClosedBy::Stop, {}}),
                         ::testing::PrintToStringParamName());

TEST_F(ProfilesTest, RoundTripThroughTheFile) {
    // Three caves, so the file holds three.
    gCaveCount = 3;
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
    ASSERT_EQ(stats().caves.size(), 3u);
    // Level 3 of cave index 2 carries values different from the defaults, so the round trip is
    // visible.
    level(2, 3) = {7, 1, 11, 5, 33, 99, kMaxBestScore};
    ASSERT_TRUE(SaveProfileStats(g()));
    // 4 + 3 * 220 = 664 bytes.
    EXPECT_EQ(fs::file_size("Stats/Ann_caves.qxprof"), 4u + 3 * 220u);
    stats().caves.clear();
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
    const LevelStats& back = level(2, 3);
    EXPECT_EQ(back.checksum, 7u);
    EXPECT_EQ(back.played, 11);
    EXPECT_EQ(back.finished, 5);
    EXPECT_EQ(back.bestTime, 33);
    EXPECT_EQ(back.bestDiamonds, 99);
    EXPECT_EQ(back.bestScore, kMaxBestScore);
    EXPECT_EQ(stats().profile, "Ann");
    EXPECT_EQ(stats().setName, "caves");
    EXPECT_EQ(stats().suffix, "");
    // The same profile and set in BDCFF format reads the "_BD" file, which is absent here, so cave
    // index 2 is at its defaults.
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::BDCFF);
    EXPECT_EQ(stats().suffix, "_BD");
    EXPECT_EQ(stored(stats().caves[2]), CaveStats{}) << "another file for the BDCFF set";
}

TEST_F(ProfilesTest, MoreCavesInTheFileThanInTheSet) {
    std::vector<CaveStats> three(3);
    // Each cave's level 1 gets played 10, 11 or 12, so the value tells which cave was read.
    for (int c = 0; c < 3; ++c)
        three[c].levels[1].played = 10 + c;
    writeFile("Stats/Ann_caves.qxprof", encodeProfileStats(three));
    gCaveCount = 2;
    // Only the set's two caves are kept, and cave index 1 holds 11.
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
    ASSERT_EQ(stats().caves.size(), 2u);
    EXPECT_EQ(level(1, 1).played, 11);
    ASSERT_TRUE(SaveProfileStats(g()));
    const std::string saved = readFile("Stats/Ann_caves.qxprof");
    // Saving writes only the set's caves: 4 + 2 * 220 = 444 bytes with a count of 2, so the third
    // cave's data is not written back.
    EXPECT_EQ(saved.size(), 4u + 440u);
    EXPECT_EQ(saved.substr(0, 4), hex("02000000"));
}

TEST_F(ProfilesTest, FewerCavesOrACutFileKeepWhatWasRead) {
    std::vector<CaveStats> one(1);
    // Level l gets checksum l + 1 and fields 10 + l up to 50 + l, so every read value shows where
    // it came from.
    for (int l = 0; l < 5; ++l)
        one[0].levels[l] = {uint32_t(l + 1), 0, 10 + l, 20 + l, 30 + l, 40 + l, 50 + l};
    const std::string full = encodeProfileStats(one);
    gCaveCount = 3;
    writeFile("Stats/Ann_caves.qxprof", full);
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
    ASSERT_EQ(stats().caves.size(), 3u);
    // 50 + 4 = 54: the whole cave was read; the caves the file lacks stay at their defaults.
    EXPECT_EQ(level(0, 4).bestScore, 54);
    EXPECT_EQ(stored(stats().caves[1]), CaveStats{});
    EXPECT_EQ(stored(stats().caves[2]), CaveStats{});

    // Cut after "played" of level 2: its checksum and played count stay, the rest default.
    writeFile("Stats/Ann_caves.qxprof", full.substr(0, 4 + 2 * 44 + 4 + 8));
    // 4 + 2 * 44 + 4 + 8 = 104 bytes: the count, levels 0 and 1 whole, then level 2's checksum and
    // played only.
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
    // Level 1 was whole, so its best score is 51.
    EXPECT_EQ(level(0, 1).bestScore, 51);
    // Level 2 keeps the checksum and played count it read; the fields after the cut take defaults.
    EXPECT_EQ(level(0, 2).checksum, 3u);
    EXPECT_EQ(level(0, 2).played, 12);
    EXPECT_EQ(level(0, 2).finished, 0);
    EXPECT_EQ(level(0, 2).bestTime, kNoBestTime);
    EXPECT_EQ(level(0, 3).played, 0);
}

TEST_F(ProfilesTest, DamagedStatisticsGiveDefaults) {
    // An empty file, counts that cannot be right, a count cut short, and a count followed by one
    // byte of data.
    for (const std::string& bytes : {std::string(), hex("FFFFFFFF 01000000"), hex("FFFFFF7F 01000000"),
                                     hex("010000"), hex("02000000 01")}) {
        writeFile("Stats/Ann_caves.qxprof", bytes);
        LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
        // The caves are always sized from the set's count (2 here), whatever the file held.
        ASSERT_EQ(stats().caves.size(), 2u);
        EXPECT_EQ(stats().caves[0].levels[0].played, 0);
        EXPECT_EQ(stored(stats().caves[1]), CaveStats{});
    }
    fs::remove("Stats/Ann_caves.qxprof");
    // A folder at the file's path: loading gives defaults, saving fails and leaves the folder in
    // place.
    fs::create_directory("Stats/Ann_caves.qxprof");
    LoadProfileStats(g(), "Ann", "caves", CaveSetFormat::OldQX7K);
    EXPECT_EQ(stats().caves.size(), 2u) << "a folder in the file's place";
    EXPECT_FALSE(SaveProfileStats(g()));
    EXPECT_TRUE(fs::is_directory("Stats/Ann_caves.qxprof"));
}

// Bests past what any cave can give come down to the most it can give, as
// negative ones come up to 0: the statistics screen never shows more. Only a
// value brought into range marks the file damaged.
TEST_F(ProfilesTest, BestsPastWhatACaveCanGiveComeDownToIt) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Each case writes the bests into an encoded file and reads them back.
    const struct {
        const char* what;
        int64_t diamonds, score, keptDiamonds, keptScore;
        bool clean;
    } cases[] = {
        {"real", 40, 900, 40, 900, true},
        {"the most a cave gives", kMaxBestDiamonds, kMaxBestScore, kMaxBestDiamonds, kMaxBestScore, true},
        {"one more", kMaxBestDiamonds + 1, kMaxBestScore + 1, kMaxBestDiamonds, kMaxBestScore, false},
        {"19 digits", kMax, kMax, kMaxBestDiamonds, kMaxBestScore, false},
        {"negative", -1, -1, 0, 0, false},
    };
    for (const auto& c : cases) {
        std::vector<CaveStats> file(2);
        file[1].levels[3].bestDiamonds = c.diamonds;
        file[1].levels[3].bestScore = c.score;
        std::vector<CaveStats> read(2);
        // Decoding reports true only when nothing had to be brought into range.
        EXPECT_EQ(decodeProfileStats(encodeProfileStats(file), read), c.clean) << c.what;
        EXPECT_EQ(read[1].levels[3].bestDiamonds, c.keptDiamonds) << c.what;
        EXPECT_EQ(read[1].levels[3].bestScore, c.keptScore) << c.what;
    }
}

// A statistics file that did not read cleanly is kept beside it, once, before
// the first result is written over it; one that read cleanly is not.
TEST_F(LoggedProfilesTest, ADamagedStatisticsFileIsKeptBesideBeforeItIsWrittenOver) {
    // The backup path is the statistics file's path with ".bak" added.
    const std::string path = statsFilePath("Ann", "set", CaveSetFormat::OldQX7K);
    const std::string backup = path + ".bak";
    std::vector<CaveStats> two(2);
    // Non-default values, so the clean encoding can be told from defaults.
    two[1].levels[2] = {0, 0, 4, 2, 80, 30, 700};
    const std::string clean = encodeProfileStats(two);
    std::vector<CaveStats> tooGood = two;
    // One past the score cap is damage.
    tooGood[1].levels[2].bestScore = kMaxBestScore + 1;
    // Fewer or more caves than the set are not damage; a cut, a bad count, a best out of range or
    // trailing bytes are.
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"empty", "", true},
        {"count only", hex("02000000"), true},
        {"cut inside a level", clean.substr(0, 100), true},
        {"negative count", hex("FEFFFFFF") + clean.substr(4), true},
        {"a best no cave gives", encodeProfileStats(tooGood), true},
        {"bytes after its caves", clean + "x", true},
        {"whole", clean, false},
        {"fewer caves than the set", encodeProfileStats(std::vector<CaveStats>(1)), false},
        {"more caves than the set", encodeProfileStats(std::vector<CaveStats>(3)), false},
    };
    for (const auto& c : cases) {
        // The backup of the previous case is removed, so each case shows its own copy.
        fs::remove(backup);
        writeFile(path, c.bytes);
        gLogLines.clear();
        LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
        finishedCave();
        RecordCaveResult(g(), 1, 0, true);
        // A backup exists only for damaged files.
        EXPECT_EQ(fs::exists(backup), c.damaged) << c.what;
        if (c.damaged) {
            EXPECT_EQ(readFile(backup), c.bytes) << c.what;
            EXPECT_EQ(
                gLogLines,
                std::vector<std::string>{"error Profiles.DamagedStats.KeptAs[Stats/Ann_set.qxprof.bak]"})
                << c.what;
        } else {
            EXPECT_TRUE(gLogLines.empty()) << c.what;
        }
        std::vector<CaveStats> saved(2);
        // After the result is recorded, the file on disk is whole.
        EXPECT_TRUE(decodeProfileStats(readFile(path), saved)) << c.what;
        EXPECT_EQ(saved[0].levels[0].finished, 1) << c.what;

        fs::remove(backup);
        // The file was rewritten whole, so a second result makes no new copy.
        RecordCaveResult(g(), 1, 0, true);
        EXPECT_FALSE(fs::exists(backup)) << c.what << ": the file on disk is whole now";
    }
}

// A named pipe where a statistics file belongs: read without waiting, as a
// damaged file, and moved aside whole by the first result.
TEST_F(LoggedProfilesTest, APipeInAStatisticsFilesPlaceIsMovedAsideByTheFirstResult) {
    const std::string path = statsFilePath("Ann", "set", CaveSetFormat::OldQX7K);
    {
        // A named pipe at the file's path for this block.
        const test::PipeInPlace pipe(path);
        LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
        EXPECT_FALSE(pipe.blocked()) << "the statistics waited for a writer of the pipe";
        // The pipe gives no data, so the statistics are defaults, compared without matches.
        EXPECT_EQ(stored(stats().caves), stored(std::vector<CaveStats>(2)));
        finishedCave();
        RecordCaveResult(g(), 1, 0, true);
        EXPECT_FALSE(pipe.blocked());
    }
    // The pipe was moved aside rather than copied, so the backup is the pipe itself.
    EXPECT_TRUE(fs::is_fifo(path + ".bak"));
    std::vector<CaveStats> saved(2);
    EXPECT_TRUE(decodeProfileStats(readFile(path), saved));
    EXPECT_EQ(saved[0].levels[0].finished, 1);
    EXPECT_EQ(gLogLines,
              std::vector<std::string>{"error Profiles.DamagedStats.KeptAs[Stats/Ann_set.qxprof.bak]"});
}

// A damaged file that cannot be kept is not written over, neither by the
// result nor later as the pending file of a set left; once it can be kept, it is.
TEST_F(LoggedProfilesTest, ADamagedStatisticsFileThatCannotBeKeptIsNotWrittenOver) {
    const std::string path = statsFilePath("Ann", "one", CaveSetFormat::OldQX7K);
    // A count of 2 with one byte of cave data: a file cut short.
    const std::string damaged = hex("02000000 01");
    writeFile(path, damaged);
    // A folder with content at the backup's path makes the copy impossible.
    fs::create_directories(fs::path(path + ".bak") / "in the way");
    LoadProfileStats(g(), "Ann", "one", CaveSetFormat::OldQX7K);
    finishedCave();
    RecordCaveResult(g(), 1, 0, true);
    // The file is left alone, the result stays pending and shown on the status line, and two lines
    // are logged: the copy that could not be made, then the save that did not happen.
    EXPECT_EQ(readFile(path), damaged);
    EXPECT_TRUE(stats().unsaved);
    EXPECT_EQ(g().screen.statusMessage, kStatsSaveErrorStatus);
    EXPECT_EQ(gLogLines, (std::vector<std::string>{
                             "error Profiles.DamagedStats.CannotKeep[Stats/Ann_one.qxprof.bak].NotWritten",
                             "error Profiles.NotSaved[Stats/Ann_one.qxprof]"}));

    // Leaving the set retries the pending write, and the file is again not overwritten.
    LoadSetStatsForProfile(g(), "two", CaveSetFormat::OldQX7K);
    EXPECT_EQ(readFile(path), damaged) << "nor as the pending file of the set left";

    fs::remove_all(path + ".bak");
    // With the backup path free, the shutdown makes the copy, writes the pending result and shows
    // no box.
    saveProfilesAtShutdown(g());
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_EQ(readFile(path + ".bak"), damaged);
    std::vector<CaveStats> saved(2);
    decodeProfileStats(readFile(path), saved);
    EXPECT_EQ(saved[0].levels[0].finished, 1);
}

TEST_F(ProfilesTest, SavingNeedsAProfileAndASet) {
    // An empty profile name: nothing is saved.
    LoadProfileStats(g(), "", "caves", CaveSetFormat::BDCFF);
    EXPECT_FALSE(SaveProfileStats(g()));
    LoadProfileStats(g(), "Ann", "", CaveSetFormat::BDCFF);
    EXPECT_FALSE(SaveProfileStats(g()));
    // Neither attempt put anything in Stats.
    EXPECT_FALSE(fs::exists(kStatsFolder) && !fs::is_empty(kStatsFolder));
}

// ----------------------------------------------------------------- checksums

TEST_F(ProfilesTest, BdcffCheckUsesTheStoredVersion) {
    std::vector<CaveStats> file(2);
    // Levels 0 and 3 of both caves were recorded under one checksum whose top byte holds version
    // 2.
    for (auto& cave : file)
        cave.levels[0].checksum = cave.levels[3].checksum = 0x0212ABCD;
    writeFile("Stats/Ann_set_BD.qxprof", encodeProfileStats(file));
    // Cave 0 gives the same checksum under version 2 and cave 1 a different one.
    gChecksums[{0, 2}] = 0x0212ABCD; // cave 0 unchanged, cave 1 changed
    gChecksums[{1, 2}] = 0x02000001;
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::BDCFF);
    // One call per cave, with the version taken from the stored checksum, not the current version
    // 1.
    EXPECT_EQ(gChecksumCalls, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {1, 2}}));
    EXPECT_TRUE(level(0, 0).matches);
    EXPECT_TRUE(level(0, 3).matches);
    // Level 1 holds checksum 0, which is not cave 0's checksum.
    EXPECT_FALSE(level(0, 1).matches) << "never recorded under this checksum";
    EXPECT_FALSE(level(1, 0).matches);
    EXPECT_FALSE(level(1, 3).matches);
}

TEST_F(ProfilesTest, BdcffNeverPlayedCaveMatches) {
    // A fresh cave stores checksum 0, version 0, and the fake answers 0 for it, so it matches; the
    // version-1 entry is not used.
    gChecksums[{0, 1}] = 0x01000005;
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::BDCFF);
    for (int l = 0; l < 5; ++l)
        EXPECT_TRUE(level(0, l).matches) << "version 0 gives the checksum 0";
}

TEST_F(ProfilesTest, OldFormatTakesTheCurrentChecksumForAnEmptyLevelZero) {
    std::vector<CaveStats> file(2);
    // Only cave index 1's level 0 has a stored checksum.
    file[1].levels[0].checksum = 0x01000009;
    writeFile("Stats/Ann_old.qxprof", encodeProfileStats(file));
    gChecksums[{0, 1}] = 0x01000005;
    gChecksums[{1, 1}] = 0x01000006;
    LoadProfileStats(g(), "Ann", "old", CaveSetFormat::OldQX7K);
    // Cave 0's empty level 0 takes the current checksum, from (0, 1).
    EXPECT_EQ(level(0, 0).checksum, 0x01000005u);
    EXPECT_TRUE(level(0, 0).matches);
    // Level 1 keeps checksum 0, which differs from 0x01000005.
    EXPECT_FALSE(level(0, 1).matches);
    EXPECT_EQ(level(1, 0).checksum, 0x01000009u);
    // Cave index 1 keeps its stored checksum, which differs from its current 0x01000006.
    EXPECT_FALSE(level(1, 0).matches);
}

// ------------------------------------------------------------ recording a cave

TEST_F(ProfilesTest, NothingIsRecordedInTheEditorOrTheDemo) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::BDCFF);
    finishedCave();
    // Results are ignored while the editor is on, then while a demo plays.
    g().machine.editorOn = true;
    RecordCaveResult(g(), 1, 0, true);
    g().machine.editorOn = false;
    g().cave.gra.demo = true;
    RecordCaveResult(g(), 1, 0, true);
    g().cave.gra.demo = false;
    // Cave 0 and -1 are below the first cave number, and levels -1 and 5 fall outside 0 to 4, so
    // none are recorded.
    for (const auto& [cave, lvl] : std::vector<std::pair<int, int>>{{0, 0}, {-1, 0}, {1, -1}, {1, 5}})
        RecordCaveResult(g(), cave, lvl, true);
    EXPECT_FALSE(fs::exists("Stats/Ann_set_BD.qxprof"));
    // No file was written and every cave is still at its defaults.
    EXPECT_EQ(stored(stats().caves), std::vector<CaveStats>(2));
}

TEST_F(ProfilesTest, StaleCaveIsResetThenRecorded) {
    std::vector<CaveStats> file(2);
    // All five levels of cave index 1 were recorded under an old checksum.
    for (auto& l : file[1].levels)
        l = {0x01000001, 0, 7, 3, 20, 90, 9000};
    writeFile("Stats/Ann_set_BD.qxprof", encodeProfileStats(file));
    // The current checksum of cave index 1 under version 1 differs.
    gChecksums[{1, 1}] = 0x01000002; // cave 2 changed since
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::BDCFF);
    ASSERT_FALSE(level(1, 0).matches);
    finishedCave();
    // Cave 2 is index 1.
    RecordCaveResult(g(), 2, 3, true);
    for (int l = 0; l < 5; ++l) {
        EXPECT_EQ(level(1, l).checksum, 0x01000002u);
        EXPECT_TRUE(level(1, l).matches);
    }
    // The other levels are reset to defaults under the new checksum.
    EXPECT_EQ(level(1, 0), (LevelStats{0x01000002, 1, 0, 0, kNoBestTime, 0, 0})) << "stale values are gone";
    // Level 3 takes this result: played 1, finished 1, best time 50, 40 diamonds, 500 points.
    EXPECT_EQ(level(1, 3), (LevelStats{0x01000002, 1, 1, 1, 50, 40, 500}));

    std::vector<CaveStats> saved(2);
    decodeProfileStats(readFile("Stats/Ann_set_BD.qxprof"), saved);
    EXPECT_EQ(saved[1].levels[3].bestScore, 500);
    EXPECT_EQ(saved[1].levels[0].checksum, 0x01000002u);
}

TEST_F(ProfilesTest, BestValuesKeepTheBest) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    finishedCave();
    RecordCaveResult(g(), 1, 0, true);
    // Time 150 - 120 = 30 seconds, 60 diamonds, score 1200 - 1000 = 200.
    g().cave.caveResult.timeLeft = 120; // faster (30 s), more diamonds, fewer points
    g().cave.caveResult.diamondsCollected = 60;
    g().cave.caveResult.scoreAtEnd = 1200;
    RecordCaveResult(g(), 1, 0, true);
    RecordCaveResult(g(), 1, 0, false);
    // Played 3 and finished 2; the best time falls to 30 and diamonds rise to 60, while the score
    // keeps 500 because 200 is lower.
    EXPECT_EQ(level(0, 0), (LevelStats{0, 1, 3, 2, 30, 60, 500}));
}

TEST_F(ProfilesTest, DisabledTimeLimitCountsButKeepsTheBestValues) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    finishedCave();
    // With the time limit disabled, played and finished still count but the bests stay at their
    // defaults.
    g().config.options[kOptionNoTimeLimit] = 1;
    RecordCaveResult(g(), 1, 2, true);
    EXPECT_EQ(level(0, 2), (LevelStats{0, 1, 1, 1, kNoBestTime, 0, 0}));
}

TEST_F(ProfilesTest, ACaveEndedBeforeHatchingIsNotPlayed) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    // A non-zero hatching counter means the player never hatched, so the result is not counted as
    // played.
    g().player.hatchingCounter = 6;
    RecordCaveResult(g(), 1, 0, false);
    EXPECT_EQ(level(0, 0).played, 0);
    // The file is still written, holding the cave's checksum.
    EXPECT_TRUE(fs::exists("Stats/Ann_set.qxprof")) << "the checksum is still stored";
}

TEST_F(ProfilesTest, ACaveBeyondTheLoadedStatisticsGrowsThem) {
    LoadProfileStats(g(), "Ann", "set", CaveSetFormat::OldQX7K);
    // Cave 5 is index 4, and its checksum is asked for under version 1.
    gChecksums[{4, 1}] = 0x01000044;
    // With two caves loaded, recording cave 5 grows the statistics to five, the added caves at
    // their defaults.
    RecordCaveResult(g(), 5, 0, false);
    ASSERT_EQ(stats().caves.size(), 5u);
    EXPECT_EQ(stats().caves[3], CaveStats{});
    EXPECT_EQ(level(4, 0).played, 1);
    EXPECT_EQ(level(4, 0).checksum, 0x01000044u);
    // 4 + 5 * 220 = 1104 bytes.
    EXPECT_EQ(fs::file_size("Stats/Ann_set.qxprof"), 4u + 5 * 220u);
    // findCaveStats takes the cave number from 1: 5 finds index 4, while 6 and 0 are out of range.
    EXPECT_EQ(findCaveStats(stats(), 5), &stats().caves[4]);
    EXPECT_EQ(findCaveStats(stats(), 6), nullptr);
    EXPECT_EQ(findCaveStats(stats(), 0), nullptr);
}

TEST_F(ProfilesTest, ChangingTheSetKeepsTheProfile) {
    LoadProfileStats(g(), "Ann", "one", CaveSetFormat::OldQX7K);
    // The profile stays and the set and format are replaced.
    LoadSetStatsForProfile(g(), "two", CaveSetFormat::BDCFF);
    EXPECT_EQ(stats().profile, "Ann");
    EXPECT_EQ(stats().setName, "two");
    EXPECT_EQ(stats().format, CaveSetFormat::BDCFF);
    finishedCave();
    RecordCaveResult(g(), 1, 0, true);
    EXPECT_TRUE(fs::exists("Stats/Ann_two_BD.qxprof"));
    // Set one had no result, so no file was made for it.
    EXPECT_FALSE(fs::exists("Stats/Ann_one.qxprof"));
}

// ------------------------------------------------------- whole games, real library

// Forwards the game's statistics hooks to the profile module.
class StatsHost : public RecordingHost {
public:
    // Must be set before the game calls a hook; start does this.
    GameState* game = nullptr;
    // Records the call as the base host does, then performs the real load.
    void loadSetStatsForProfile(const std::string& name, CaveSetFormat format) override {
        RecordingHost::loadSetStatsForProfile(name, format);
        LoadSetStatsForProfile(*game, name, format);
    }
    // Records the call, then the real recording, so a test can check the calls and the statistics.
    void recordCaveResult(int32_t cave, int32_t level, bool finished) override {
        RecordingHost::recordCaveResult(cave, level, finished);
        RecordCaveResult(*game, cave, level, finished);
    }
};

// Two caves; only the first cave's DiamondsRequired changes between calls, so its content checksum
// can change while the second's stays.
std::string playSet(int diamondsOfCaveOne) {
    return "[BDCFF]\n[game]\nName=Play\nLevels=1\nLives=3 9\n"
           "[cave]\nName=One\nCaveScheduling=ms\nSize=10 6 0 0 9 5\nFrameTime=200\n"
           "CaveTime=100\nDiamondsRequired=" +
           std::to_string(diamondsOfCaveOne) +
           "\nHatchingDelay=1\n[/cave]\n"
           "[cave]\nName=Two\nCaveScheduling=ms\nSize=10 6 0 0 9 5\nFrameTime=200\n"
           "CaveTime=90\nDiamondsRequired=3\nHatchingDelay=1\n[/cave]\n[/game]\n";
}

// Stands for the library's checksum: depends on the cave's content through
// the real library, carries the version in its top byte, 0 for version 0.
uint32_t contentChecksum(uint32_t cave, uint32_t version) {
    // Reads the cave's parameters through the real library; an unknown cave or version 0 gives 0.
    CaveParamsBlock* p = CSD_AtCaveParams(cave);
    if (!p || version == 0)
        return 0;
    // FNV-1a: the 32-bit offset basis, and each value XORed in and then multiplied by the FNV
    // prime.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
    for (const char* c = CP_GetName(p); c && *c; ++c)
        mix(static_cast<unsigned char>(*c));
    // Each level's diamondsRequired and caveTime are mixed in, so changing either changes the
    // checksum.
    for (int l = 0; l < GALLMOND_LEVELS; ++l) {
        mix(p->diamondsRequired[l]);
        mix(p->caveTime[l]);
    }
    // Version in the top 8 bits and the hash in the low 24: version 1 gives 0x01xxxxxx.
    return (version << 24) | (h & 0xFFFFFFu);
}

class PlayedGameTest : public CoreTest {
protected:
    // The game state is built over statsHost_, and its game pointer is set before anything can
    // call a hook.
    void start(LibraryApi api) {
        api_ = api;
        g_ = std::make_unique<GameState>(api_, statsHost_, sound_);
        statsHost_.attachTo(*g_);
        statsHost_.game = g_.get();
        // A fixed clock seed keeps the games repeatable.
        g_->clockSeed = fixedClockSeed;
        g_->keys = &keys_;
        setDefaultKeys(g_->config.keyBindings);
        // The set is written, found and loaded before LoadProfileStats, so the statistics are
        // sized from its two caves and use its checksums.
        writeLevel("play.bd", playSet(5));
        ASSERT_TRUE(FindCaveSets(*g_, false));
        ASSERT_TRUE(LoadCaveSet(*g_, false));
        LoadProfileStats(*g_, "Ann", "play", CaveSetFormat::BDCFF);
    }
    void TearDown() override {
        g_.reset();
        CoreTest::TearDown();
    }
    // Starts a game and ticks until the player has hatched.
    void playUntilHatched() {
        // Ticks at most 5000 times until play has begun and the player has hatched.
        StartGame(*g_, false);
        for (int i = 0;
             i < 5000 && (g_->machine.state != GameStateId::Playing || g_->player.hatchingCounter > 0); ++i)
            GameTick(*g_);
        ASSERT_EQ(g_->machine.state, GameStateId::Playing);
        ASSERT_EQ(g_->player.hatchingCounter, 0);
    }
    // The player reaches the exit with `left` seconds on the clock.
    void reachExit(int32_t left) {
        // Sets the time left, then the time bonus and the move to the next cave, which records the
        // result.
        g_->cave.gra.timeLeft = left;
        StartTimeBonus(*g_);
        NextCave(*g_);
    }

    StatsHost statsHost_;
    LibraryApi api_{};
    std::unique_ptr<GameState> g_;
};

TEST_F(PlayedGameTest, FinishingAndGivingUpAreRecordedUnderTheChecksum) {
    LibraryApi api = linkedLibrary();
    api.CSD_GetCaveCRC = contentChecksum;
    start(api);
    playUntilHatched();
    reachExit(60);
    // StatsHost's base records "result cave level" with the outcome.
    ASSERT_EQ(statsHost_.calls.back(), "result 1 0 finished");
    const LevelStats& one = g_->profiles.caves.at(0).levels[0];
    EXPECT_EQ(one.played, 1);
    EXPECT_EQ(one.finished, 1);
    // 100 seconds of cave time minus 60 left gives 40.
    EXPECT_EQ(one.bestTime, 40);
    EXPECT_EQ(one.checksum, contentChecksum(0, 1));
    // The two caves' checksums differ, so their statistics stay apart.
    EXPECT_NE(one.checksum, contentChecksum(1, 1));

    // The second cave: the player gives up.
    playUntilHatched();
    // Playing on after the exit reaches cave 2.
    ASSERT_EQ(g_->cave.gra.currentCave, 2);
    // Giving up ends the cave within two scans, recorded as not finished.
    g_->player.givenUp = true;
    for (int i = 0; i < 2 * g_->cave.gra.ticksPerScan && g_->machine.state == GameStateId::Playing; ++i)
        GameTick(*g_);
    EXPECT_EQ(statsHost_.calls.back(), "result 2 0 not finished");
    const LevelStats& two = g_->profiles.caves.at(1).levels[0];
    EXPECT_EQ(two.played, 1);
    EXPECT_EQ(two.finished, 0);
    // 4 + 2 * 220 = 444 bytes.
    EXPECT_EQ(fs::file_size("Stats/Ann_play_BD.qxprof"), 4u + 2 * 220u);

    // Same content after a reload: both match. A changed cave shows as changed.
    ReloadCaveSet(*g_);
    // Reloading unchanged content recomputes the same checksum, so cave 1's statistics match and
    // keep their counts.
    EXPECT_TRUE(g_->profiles.caves.at(0).levels[0].matches);
    EXPECT_EQ(g_->profiles.caves.at(0).levels[0].played, 1);
    EXPECT_FALSE(caveChangedSinceLastGame(g_->profiles, 1));
    // Cave one's DiamondsRequired goes from 5 to 6, which changes its checksum.
    writeLevel("play.bd", playSet(6));
    ReloadCaveSet(*g_);
    EXPECT_TRUE(caveChangedSinceLastGame(g_->profiles, 1));
    EXPECT_FALSE(caveChangedSinceLastGame(g_->profiles, 2));
    // There is no cave 3, so there is nothing to warn of.
    EXPECT_FALSE(caveChangedSinceLastGame(g_->profiles, 3)) << "no statistics, nothing to warn of";
    // Shades follow the counts: finished, played only, never played.
    EXPECT_EQ(shadeOf(g_->profiles.caves.at(0).levels[0]), LevelShade::Finished);
    EXPECT_EQ(shadeOf(g_->profiles.caves.at(1).levels[0]), LevelShade::Played);
    EXPECT_EQ(shadeOf(g_->profiles.caves.at(1).levels[1]), LevelShade::NeverPlayed);

    // The first result of the changed cave starts its statistics afresh.
    g_->cave.gra.currentCave = 1;
    // Restarts the changed cave one.
    playUntilHatched();
    reachExit(95);
    const LevelStats& fresh = g_->profiles.caves.at(0).levels[0];
    EXPECT_EQ(fresh.played, 1);
    EXPECT_EQ(fresh.finished, 1);
    // 100 - 95 = 5 seconds; played 1 shows that the old values were dropped before this result.
    EXPECT_EQ(fresh.bestTime, 5);
    EXPECT_TRUE(fresh.matches);
}

TEST_F(PlayedGameTest, TheLibrarysChecksumKeepsEqualCavesTogether) {
    // The real library's checksum is used this time.
    start(linkedLibrary());
    playUntilHatched();
    reachExit(50);
    const uint32_t key = g_->profiles.caves.at(0).levels[0].checksum;
    // The result is stored under the current checksum version, and a reload of the same content
    // matches it.
    EXPECT_EQ(key, CSD_GetCaveCRC(0, CSD_GetCurrentCRCVersion()));
    ReloadCaveSet(*g_);
    const LevelStats& back = g_->profiles.caves.at(0).levels[0];
    EXPECT_EQ(back.checksum, key);
    EXPECT_TRUE(back.matches);
    EXPECT_EQ(back.finished, 1);
}

} // namespace
} // namespace qx7k::test
