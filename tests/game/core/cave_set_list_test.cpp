/*
 * Checks how cave set files in the game folder become game().sets.caveSets and how the selected
 * entry is loaded, using CoreTest's game, recording host and sound. FindCaveSets and
 * AddCaveSetFiles list the files, optionally validating each one. LoadCaveSet imports the selected
 * set; when it fails, it names that set, drops it and tries the next, and it asks the host to
 * close only when none loads. SelectSavedCaveSet and rememberLastCaveSet carry the set, cave and
 * level between runs through game().config. Some tests replace single LibraryApi entries or the
 * host, to set the cave count, watch the wait cursor or act while an error is shown.
 */
#include "core_test_support.h"
#include "game/core/cave_set_list.h"
#include "game/core/cave_start.h"

#include <algorithm>
#include <iterator>

namespace qx7k::test {
namespace {

using CaveSetListTest = CoreTest;

// A minimal valid set: five levels, 4 lives at the start with at most 12, and one 4 by 3 cave
// holding walls, the player and the exit.
const std::string kOneCave =
    "[BDCFF]\n[game]\nName=Set\nLevels=5\nLives=4 12\n[cave]\nName=C\nSize=4 3 0 0 3 2\n"
    "[map]\nWWWW\nWPXW\nWWWW\n[/map]\n[/cave]\n[/game]\n[/BDCFF]\n";

// Joins each entry's list text, extension and file name with "|", so one comparison checks all
// three.
std::vector<std::string> listTexts(const GameState& game) {
    std::vector<std::string> texts;
    for (const TZestawEtapow& e : game.sets.caveSets)
        texts.push_back(e.listText + "|" + e.extension + "|" + e.fileName);
    return texts;
}

TEST_F(CaveSetListTest, ListOrderAndTinyFiles) {
    writeLevel("b.bd", kOneCave);
    writeLevel("A.MAP", "(x)}\n");
    writeLevel("a.BD", kOneCave);
    writeLevel("z.BD", "");
    writeLevel("y.MAP", "x");
    writeLevel("notes.txt", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    // The empty z.BD and the one-byte y.MAP are left out, while the five-byte A.MAP is listed.
    // notes.txt is skipped for its extension. The extension column is upper case, while the file
    // name keeps its case, as b.bd shows.
    EXPECT_EQ(listTexts(game()), (std::vector<std::string>{"A   [QX7K]|MAP|A.MAP", "a   [BDCFF]|BD|a.BD",
                                                           "b   [BDCFF]|BD|b.bd"}));
    // A .MAP file is tagged OldQX7K. Listing without validation leaves BDCFF entries NotValidated.
    EXPECT_EQ(game().sets.caveSets[0].format, CaveSetFormat::OldQX7K);
    EXPECT_EQ(game().sets.caveSets[1].state, CaveSetState::NotValidated);
}

TEST_F(CaveSetListTest, ValidatingWhileListingSetsTheStates) {
    writeLevel("good.bd", kOneCave);
    writeLevel("dirty.bd", kOneCave + "\n[cave]\nFoo=1\n[/cave]\n");
    writeLevel("after.bd", "[game]\nUnknownThing=1\n[/game]\n");
    // Only BD files are added, and each is validated as it is listed. The states are keyed by set
    // name for the checks.
    AddCaveSetFiles(game(), "BD", CaveSetFormat::BDCFF, true);
    ASSERT_EQ(game().sets.caveSets.size(), 3u);
    std::map<std::string, CaveSetState> states;
    for (const auto& e : game().sets.caveSets)
        states[e.name] = e.state;
    EXPECT_EQ(states["good"], CaveSetState::Valid);
    // A game section with an unknown key and no cave is still listed, but as ImportDirty.
    EXPECT_EQ(states["after"], CaveSetState::ImportDirty);
}

// A set cut short or holding a zero byte loads the caves before the damage and
// shows as damaged, whether loaded or validated while the list is built; the
// same set whole is valid.
TEST_F(CaveSetListTest, ADamagedSetShowsAsDamaged) {
    // Adds a second cave, D, before [/game], so the whole set has two caves.
    const std::string whole =
        kOneCave.substr(0, kOneCave.find("[/game]")) + "[cave]\nName=D\n[/cave]\n[/game]\n[/BDCFF]\n";
    // Cutting at the start of cave D leaves one complete cave.
    const std::size_t second = whole.find("[cave]\nName=D");
    // Two characters into the WPXW row, so a cut here ends the text in the middle of a map row.
    const std::size_t row = whole.find("WPXW") + 2;
    const struct {
        const char* name;
        std::string text;
        uint16_t caves;
        CaveSetState state;
    } cases[] = {
        {"a_whole", whole, 2, CaveSetState::Valid},
        {"b_cut_before_a_cave", whole.substr(0, second), 1, CaveSetState::ImportDirty},
        {"c_cut_in_a_map_row", whole.substr(0, row), 1, CaveSetState::ImportDirty},
        {"d_zero_byte", whole.substr(0, second) + std::string(1, '\0') + whole.substr(second), 1,
         CaveSetState::ImportDirty},
    };
    // The a_ to d_ prefixes make the list order match the array order, which the index checks rely
    // on.
    for (const auto& c : cases)
        writeLevel(std::string(c.name) + ".bd", c.text);
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_EQ(game().sets.caveSets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(game().sets.caveSets[i].name, cases[i].name);
        game().sets.selectedSet = static_cast<int32_t>(i);
        // Each damaged set still loads the cave before its damage.
        ASSERT_TRUE(LoadCaveSet(game(), false));
        EXPECT_EQ(game().sets.caveCount, cases[i].caves);
        EXPECT_EQ(game().sets.caveSets[i].state, cases[i].state) << "loaded";
    }
    // The list is rebuilt with validation, so the same states must also come from listing alone,
    // without a load.
    game().sets.caveSets.clear();
    AddCaveSetFiles(game(), "BD", CaveSetFormat::BDCFF, true);
    ASSERT_EQ(game().sets.caveSets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(game().sets.caveSets[i].state, cases[i].state) << cases[i].name << " validated";
    // Damage only marks the state; it shows no error message.
    EXPECT_TRUE(host_.errors.empty());
}

TEST_F(CaveSetListTest, NoCaveSetEndsTheProgram) {
    // With no set file in the folder, one error is shown and the host is asked to close once.
    EXPECT_FALSE(FindCaveSets(game(), false));
    EXPECT_EQ(host_.errors, std::vector<std::string>{"No cave sets in the game directory!"});
    EXPECT_EQ(host_.closeRequests, 1);
}

TEST_F(CaveSetListTest, SavedSetIsSelectedIgnoringCase) {
    writeLevel("alpha.bd", kOneCave);
    writeLevel("caves.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    // The saved name differs from caves.bd only in case and still matches, and the saved cave and
    // level come with it.
    game().config.lastCaveSet = "CAVES.bd";
    game().config.cave = 7;
    game().config.level = 3;
    SelectSavedCaveSet(game());
    EXPECT_EQ(game().sets.selectedSet, 1);
    EXPECT_EQ(game().cave.gra.currentCave, 7);
    EXPECT_EQ(game().cave.gra.level, 3);

    // A saved name that is not in the list changes nothing, so the cave stays 7.
    game().config.lastCaveSet = "other.bd";
    game().config.cave = 2;
    SelectSavedCaveSet(game());
    EXPECT_EQ(game().cave.gra.currentCave, 7);
}

TEST_F(CaveSetListTest, LoadingTakesTheSetsValuesAndClampsCaveAndLevel) {
    writeLevel("caves.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().cave.gra.currentCave = 9;
    game().cave.gra.level = 7;
    // Cave 9 and level 7 are beyond a one-cave, five-level set, so the cave becomes 1 and the
    // level becomes 0.
    ASSERT_TRUE(LoadCaveSet(game(), false));
    EXPECT_EQ(game().sets.caveCount, 1);
    EXPECT_EQ(game().cave.gra.livesAtStart, 4);
    EXPECT_EQ(game().cave.gra.maxLives, 12);
    EXPECT_EQ(game().cave.gra.levelCount, 5);
    EXPECT_EQ(game().cave.gra.level, 0) << "a level past the set's levels starts at the first";
    EXPECT_EQ(game().cave.gra.currentCave, 1);
    // The kept set parameters must equal what CSD_AtParams reports after the load.
    EXPECT_EQ(game().sets.setParams, CSD_AtParams());
    EXPECT_EQ(game().sets.caveSets[0].state, CaveSetState::Valid);
    EXPECT_EQ(game().sets.caveSetLoads, 1u) << "what the views kept of the old set is stale";
}

// A level the new set has stays; one it lacks becomes the first, not its last.
TEST_F(CaveSetListTest, ALevelTheNewSetLacksBecomesTheFirst) {
    writeLevel("five.bd", kOneCave);
    std::string three = kOneCave;
    // Replacing the eight characters of Levels=5 gives a three-level copy. It is named three so
    // that it sorts after five.
    three.replace(three.find("Levels=5"), 8, "Levels=3");
    writeLevel("three.bd", three);
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_EQ(game().sets.caveSets[1].name, "three");
    const struct {
        int32_t level;
        int32_t set;
        int32_t want;
    } cases[] = {{4, 1, 0}, {3, 1, 0}, {2, 1, 2}, {0, 1, 0}, {4, 0, 4}, {-1, 0, 0}};
    for (const auto& c : cases) {
        game().sets.selectedSet = c.set;
        game().cave.gra.level = c.level;
        ASSERT_TRUE(LoadCaveSet(game(), false));
        EXPECT_EQ(game().cave.gra.levelCount, c.set == 1 ? 3 : 5);
        EXPECT_EQ(game().cave.gra.level, c.want) << "level " << c.level << " into set " << c.set;
    }
}

// Three copies of one cave, so cave numbers up to 3 are valid.
std::string threeCaves() {
    const std::string cave = "[cave]\nName=C\nSize=4 3 0 0 3 2\n[map]\nWWWW\nWPXW\nWWWW\n[/map]\n[/cave]\n";
    return "[BDCFF]\n[game]\nName=Set\nLevels=5\nLives=4 12\n" + cave + cave + cave + "[/game]\n[/BDCFF]\n";
}

// Before the configuration is written at the close: the set, cave and level
// chosen, in the form that selects them again at the next start.
TEST_F(CaveSetListTest, TheLastSetCaveAndLevelAreRememberedForTheNextStart) {
    writeLevel("alpha.bd", kOneCave);
    writeLevel("Omega.Bd", threeCaves());
    ASSERT_TRUE(FindCaveSets(game(), false));
    ASSERT_EQ(game().sets.caveSets.size(), 2u);
    game().sets.selectedSet = 1;
    ASSERT_TRUE(LoadCaveSet(game(), false));
    game().cave.gra.currentCave = 3;
    game().cave.gra.level = 2;
    // The file name is written with the list's upper-case extension, so Omega.Bd is saved as
    // Omega.BD, together with the cave and the level.
    rememberLastCaveSet(game());
    EXPECT_EQ(game().config.lastCaveSet, "Omega.BD");
    EXPECT_EQ(game().config.cave, 3);
    EXPECT_EQ(game().config.level, 2);

    game().sets.selectedSet = 0;
    game().cave.gra.currentCave = 1;
    game().cave.gra.level = 0;
    // The selection is moved away first, so that restoring set 1, cave 3 and level 2 proves the
    // saved values select them again.
    SelectSavedCaveSet(game());
    EXPECT_EQ(game().sets.selectedSet, 1);
    EXPECT_EQ(game().cave.gra.currentCave, 3);
    EXPECT_EQ(game().cave.gra.level, 2);
}

// A close before any set has loaded (a stop during the start-up) writes the
// configuration back as it was read: it names no set that this run chose.
TEST_F(CaveSetListTest, BeforeAnySetHasLoadedTheConfigurationKeepsItsSet) {
    writeLevel("alpha.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().config.lastCaveSet = "Gone.bd";
    game().config.cave = 4;
    game().config.level = 1;
    game().cave.gra.currentCave = 1;
    game().cave.gra.level = 0;
    // No LoadCaveSet has run yet, so cave 1 and level 0 must not overwrite the saved Gone.bd, 4
    // and 1.
    rememberLastCaveSet(game());
    EXPECT_EQ(game().config.lastCaveSet, "Gone.bd");
    EXPECT_EQ(game().config.cave, 4);
    EXPECT_EQ(game().config.level, 1);
}

// A host whose error box is where the program is closed from outside: the
// configuration is written while the message names the set that failed.
class ClosedUnderTheBox : public RecordingHost {
public:
    void showError(const std::string& text) override {
        RecordingHost::showError(text);
        // Records only the first error, and only once game has been set, so errors before the test
        // attaches it are ignored.
        if (game && remembered.empty()) {
            // Runs while the error is showing, so the text taken here is the configuration as it
            // stands at that moment.
            rememberLastCaveSet(*game);
            remembered = game->config.lastCaveSet + " " + std::to_string(game->config.cave) + " " +
                         std::to_string(game->config.level);
        }
    }
    GameState* game = nullptr;
    std::string remembered;
};

// Moving onto a set that cannot be loaded selects it before its import fails;
// the configuration written over its message names the set still loaded, with
// its cave and level, so the next start does not open on the same error.
TEST_F(CaveSetListTest, ASetThatFailsToLoadIsNeverTheRememberedOne) {
    // Bytes that are no cave set text, so this import fails.
    writeLevel("a_broken.bd", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0garbage", 17));
    writeLevel("b_good.bd", threeCaves());
    ClosedUnderTheBox host;
    GameState g(linkedLibrary(), host, sound_);
    host.attachTo(g);
    ASSERT_TRUE(FindCaveSets(g, false));
    g.sets.selectedSet = 1;
    ASSERT_TRUE(LoadCaveSet(g, false));
    g.cave.gra.currentCave = 2;
    g.cave.gra.level = 3;
    // game is set only after the good set has loaded, so the only error taken is the one from the
    // failing load.
    host.game = &g;

    g.sets.selectedSet = 0;
    ASSERT_TRUE(LoadCaveSet(g, false));
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("a_broken.bd"), std::string::npos) << host.errors[0];
    // The good set, with cave 2 and level 3, is remembered instead of the set whose load failed.
    EXPECT_EQ(host.remembered, "b_good.BD 2 3");
}

TEST_F(CaveSetListTest, TheTitlesSetTextsAreReadWhereTheSetIsLoadedAndOnEachReturnToTheTitle) {
    writeLevel("caves.bd", "[BDCFF]\n[game]\nName=Set\nAuthor=Ann\nDate=2001\nDescription=Deep\n"
                           "[cave]\nName=C\nSize=4 3 0 0 3 2\n[map]\nWWWW\nWPXW\nWWWW\n[/map]\n[/cave]\n"
                           "[/game]\n[/BDCFF]\n");
    ASSERT_TRUE(FindCaveSets(game(), false));
    // The set's name, author, date and description are copied into setTexts by the load.
    ASSERT_TRUE(LoadCaveSet(game(), false));
    const CaveSetTexts& texts = game().sets.setTexts;
    EXPECT_EQ(texts.name, "Set");
    EXPECT_EQ(texts.author, "Ann");
    EXPECT_EQ(texts.date, "2001");
    EXPECT_EQ(texts.description, "Deep");
    // As the editor's settings change them.
    game().lib.CSD_SetName("Renamed");
    game().lib.CSD_SetDesc("Shallow");
    // Changing the library's texts does not reach setTexts on its own.
    EXPECT_EQ(texts.name, "Set");
    EnterTitleState(game());
    // Entering the title reads the texts again, so the new name and description appear.
    EXPECT_EQ(texts.name, "Renamed");
    EXPECT_EQ(texts.description, "Shallow");
}

TEST_F(CaveSetListTest, BrokenSetsAreDroppedOneByOne) {
    writeLevel("a_empty.bd", "[game]\nName=no caves\n[/game]\n");
    writeLevel("b_empty.bd", "[game]\nName=none either\n[/game]\n");
    writeLevel("c_good.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().sets.selectedSet = 0;
    // a_empty fails and is dropped, then b_empty fails and is dropped, then c_good loads, and
    // selectedSet points at its new index 0.
    ASSERT_TRUE(LoadCaveSet(game(), false));
    ASSERT_EQ(game().sets.caveSets.size(), 1u);
    EXPECT_EQ(game().sets.caveSets[game().sets.selectedSet].name, "c_good");
    EXPECT_EQ(host_.errors,
              (std::vector<std::string>{"The cave set \"a_empty.bd\" " + std::string(kSetWithoutCavesText),
                                        "The cave set \"b_empty.bd\" " + std::string(kSetWithoutCavesText)}))
        << "each set left out is named";
}

// File names on disk are UTF-8; the message (an 8-bit Windows-1250 text, as
// every message) names the file as the file system gives it, a character the
// code page lacks as "?". A name that is no UTF-8 is read as Windows-1250.
TEST_F(CaveSetListTest, ASetLeftOutIsNamedAsItsFileIs) {
    const std::string noCave = "[game]\nName=no caves\n[/game]\n";
    // Each pair is a file name as written to disk and the name the message must show for it.
    const std::pair<std::string, std::string> cases[] = {
        {"a_\xC3\x84rger.bd", "a_\xC4rger.bd"},
        {"b_\xC5\xBB\xC3\xB3\xC5\x82w.bd", "b_\xAF\xF3\xB3w.bd"},
        {"c_\xE6\x97\xA5\xE6\x9C\xAC.bd", "c_??.bd"},
        {"d_\xC4rger.bd", "d_\xC4rger.bd"},
    };
    std::vector<std::string> expected;
    for (const auto& [file, shown] : cases) {
        writeLevel(file, noCave);
        expected.push_back("The cave set \"" + shown + "\" " + kSetWithoutCavesText);
    }
    writeLevel("e_good.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().sets.selectedSet = 0;
    ASSERT_TRUE(LoadCaveSet(game(), false));
    EXPECT_EQ(game().sets.caveSets[game().sets.selectedSet].name, "e_good");
    EXPECT_EQ(host_.errors, expected);
}

// Sets past the library's limits, in another encoding or with lines ended by
// CR alone: the list keeps what can be played and names what it leaves out.
TEST_F(CaveSetListTest, HostileSetsAreNamedAndTheRestStaysPlayable) {
    std::string tooMany;
    // One cave more than the library's limit allows.
    for (uint32_t i = 0; i <= GALLMOND_MAX_FILE_CAVES; ++i)
        tooMany += "[cave]\n[/cave]\n";
    std::string crOnly = kOneCave;
    // Every line ending becomes a lone CR, and this set must still load with its values.
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    writeLevel("a_many.bd", tooMany);
    // Neither of these two files is readable BDCFF text, and each one gets its own message.
    writeLevel("b_wide.bd", std::string("\xFF\xFE[\0c\0a\0v\0e\0]\0\n\0\x41\x01", 18));
    writeLevel("c_binary.bd", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0garbage", 17));
    writeLevel("d_cr.bd", crOnly);
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().sets.selectedSet = 0;
    ASSERT_TRUE(LoadCaveSet(game(), false));
    // a_, b_ and c_ are dropped in list order, leaving d_cr as the only set.
    EXPECT_EQ(game().sets.caveSets[game().sets.selectedSet].name, "d_cr");
    EXPECT_EQ(game().sets.caveCount, 1);
    EXPECT_EQ(game().cave.gra.livesAtStart, 4) << "CR alone ends the lines";
    EXPECT_EQ(host_.errors, (std::vector<std::string>{
                                "The cave set \"a_many.bd\" " + std::string(kSetTooLargeText),
                                "The cave set \"b_wide.bd\" " + std::string(kSetUnreadableText),
                                "The cave set \"c_binary.bd\" " + std::string(kSetWithoutCavesText)}));
    // One set loaded, so the program is not asked to close.
    EXPECT_EQ(host_.closeRequests, 0);

    // Listed with validation (as the editor's saves do), they show as faulty.
    AddCaveSetFiles(game(), "BD", CaveSetFormat::BDCFF, true);
    std::map<std::string, CaveSetState> states;
    for (const auto& e : game().sets.caveSets)
        states[e.name] = e.state;
    EXPECT_EQ(states["a_many"], CaveSetState::ImportDirty);
    EXPECT_EQ(states["b_wide"], CaveSetState::ImportDirty);
    EXPECT_EQ(states["c_binary"], CaveSetState::ImportDirty);
    EXPECT_EQ(states["d_cr"], CaveSetState::Valid);
}

TEST_F(CaveSetListTest, NothingLoadableClosesTheProgram) {
    writeLevel("a_empty.bd", "[game]\nName=no caves\n[/game]\n");
    writeLevel("b_empty.bd", "[game]\nName=none either\n[/game]\n");
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().sets.selectedSet = 1;
    // b_empty is tried first, then a_empty. After that, the load gives up with a final message and
    // one close request.
    EXPECT_FALSE(LoadCaveSet(game(), false));
    EXPECT_EQ(host_.errors,
              (std::vector<std::string>{"The cave set \"b_empty.bd\" " + std::string(kSetWithoutCavesText),
                                        "The cave set \"a_empty.bd\" " + std::string(kSetWithoutCavesText),
                                        "Error while loading the caveset! The application will close now."}));
    EXPECT_EQ(host_.closeRequests, 1);
}

TEST_F(CaveSetListTest, RemovingTheLastEntrySelectsTheFirst) {
    writeLevel("a_good.bd", kOneCave);
    writeLevel("b_empty.bd", "[game]\nName=no caves\n[/game]\n");
    ASSERT_TRUE(FindCaveSets(game(), false));
    game().sets.selectedSet = 1;
    // b_empty at index 1 fails and is removed, so the selection goes to index 0, the only entry
    // left.
    ASSERT_TRUE(LoadCaveSet(game(), true));
    EXPECT_EQ(game().sets.selectedSet, 0);
    EXPECT_EQ(game().sets.caveSets.size(), 1u);
}

// The count that the replaced CSD_GetCaves returns. It is global because the replacement is a
// plain function, so each load sees the value set just before it.
uint32_t fakeCaveCount = 0;
uint32_t fakeGetCaves() { return fakeCaveCount; }

// The library reads at most GALLMOND_MAX_FILE_CAVES caves; the count comes
// from a fake to try one more.
TEST_F(CaveSetListTest, SetsUpToTheLibrarysCaveLimitAreTaken) {
    writeLevel("caves.bd", kOneCave);
    LibraryApi api = linkedLibrary();
    api.CSD_GetCaves = fakeGetCaves;
    GameState g(api, host_, sound_);
    host_.attachTo(g);
    ASSERT_TRUE(FindCaveSets(g, false));
    // Exactly the limit loads. One more fails, and as it is the only set, the host is asked to
    // close.
    fakeCaveCount = GALLMOND_MAX_FILE_CAVES;
    ASSERT_TRUE(LoadCaveSet(g, false));
    EXPECT_EQ(g.sets.caveCount, GALLMOND_MAX_FILE_CAVES);
    EXPECT_TRUE(host_.errors.empty());
    fakeCaveCount = GALLMOND_MAX_FILE_CAVES + 1;
    EXPECT_FALSE(LoadCaveSet(g, false));
    EXPECT_EQ(host_.errors.front(), "The cave set \"caves.bd\" " + std::string(kSetTooLargeText));
    EXPECT_EQ(host_.closeRequests, 1);
}

TEST_F(CaveSetListTest, AReloadThatFailsLoadsNoStatistics) {
    writeLevel("caves.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    // Overwritten after listing, so the reload imports a set with no caves.
    writeLevel("caves.bd", "[game]\nName=no caves\n[/game]\n");
    ReloadCaveSet(game());
    EXPECT_EQ(host_.closeRequests, 1);
    EXPECT_TRUE(host_.calls.empty()) << "the program ends: no statistics for a set not loaded";
}

TEST_F(CaveSetListTest, ReloadLoadsTheProfileStatistics) {
    writeLevel("caves.bd", kOneCave);
    ASSERT_TRUE(FindCaveSets(game(), false));
    ReloadCaveSet(game());
    // A good reload makes exactly one statistics call for the set caves.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"stats caves 0"});
}

// The wait cursor covers the whole load, the validation too (for a large set
// it takes longer than the import), and is off while a message is shown.
const RecordingHost* validatingHost = nullptr;
// The wait-cursor depth seen at each validation call.
std::vector<int> cursorWhileValidating;

// Notes the host's cursor depth, then runs the library's own validation, so the load goes on as
// normal.
uint8_t validateRecordingTheCursor() {
    cursorWhileValidating.push_back(validatingHost->waitCursorDepth);
    return linkedLibrary().CSD_ValidateCavesInternalData();
}

TEST_F(CaveSetListTest, TheWaitCursorCoversTheLoadAndItsValidationButNoMessage) {
    // a.bd is no set, so it fails and its message is shown before b.bd is loaded and validated.
    writeLevel("a.bd", "no cave set at all\n");
    writeLevel("b.bd", kOneCave);
    LibraryApi library = linkedLibrary();
    library.CSD_ValidateCavesInternalData = validateRecordingTheCursor;
    GameState game(library, host_, sound_);
    host_.attachTo(game);
    validatingHost = &host_;
    cursorWhileValidating.clear();
    ASSERT_TRUE(FindCaveSets(game, false));
    ASSERT_TRUE(LoadCaveSet(game, false));
    // Validation ran once, for b.bd, with the cursor on at depth 1.
    EXPECT_EQ(cursorWhileValidating, std::vector<int>{1});
    EXPECT_EQ(host_.waitCursorDepth, 0) << "restored once the set is loaded";
    ASSERT_EQ(host_.errors.size(), 1u) << "a.bd is left out";
    // The one error shown, for a.bd, appeared while the cursor was off.
    EXPECT_EQ(host_.errorsUnderWaitCursor, std::vector<bool>{false});
    // Cleared so the global does not keep pointing at this test's host.
    validatingHost = nullptr;
}

} // namespace
} // namespace qx7k::test
