/*
 * Tests what CSD_Export writes and how the file reaches the disk. Whole-file comparisons cover the
 * BDCFF header, the game section and the tail for an empty set and a small set, the order of caves
 * and their log lines, and the refused formats and arguments. The disk tests fork a child so that
 * file-size limits, signal handlers and identity changes stay out of the test process. The parent
 * then checks that a failed or killed write leaves the old file in place, that a link and a file
 * mode are kept, and that the temporary file is named and locked while it is written. Expected
 * text uses CRLF line ends throughout.
 */
#include "cave_data.h"
#include "cave_set_data.h"
#include "colors.h"
#include "keywords.h"
#include "test_support.h"
#include "text_file.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gallmond::test {
namespace {

using CaveSetExportTest = LibraryTest;

// Every export starts with these bytes; the tests compare whole files, so a change here must match
// the writer byte for byte.
const std::string kHead = "; Created with BDCFF/QX7K Gallmond;\r\n"
                          "; A set of caves in the BDCFF text format.\r\n"
                          "\r\n"
                          "[BDCFF]\r\n"
                          "Version=0.5\r\n"
                          "\r\n"
                          "[game]\r\n";
// Closes the game and BDCFF sections, each followed by a blank line.
const std::string kTail = "[/game]\r\n\r\n[/BDCFF]\r\n\r\n";

// The names are sorted so a folder can be compared with a fixed vector whatever order the
// directory gives. These listings also show that no temporary file was left behind.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A bd1 cave of 6 x 4 with a map, as the editor would hold it after validation.
void addSmallCave() {
    // Inserts at the count, so repeated calls add caves in order.
    CaveSetData& set = CaveSetData::Instance();
    set.InsertCave(set.GetCaves());
    CaveData& cave = *set.AtCave(set.GetCaves() - 1);
    CaveParamsExt& p = cave.AtParams();
    p.Reset(1);
    p.SetText(CK_Name, "First");
    p.width = 6;
    p.height = 4;
    p.visibleX2 = 5;
    p.visibleY2 = 3;
    std::fill_n(p.diamondsRequired, 5, 5u);
    std::fill_n(p.caveTime, 5, 100u);
    p.colors[2] = p.colors[6] = kPredefinedCaveColors[2];
    p.colors[3] = p.colors[8] = p.colors[9] = kPredefinedCaveColors[3];
    p.colors[4] = p.colors[5] = p.colors[7] = kPredefinedCaveColors[1];
    // Each row character is turned into an element by GetCEIDFromCode and set at x, y; validation
    // runs afterwards, as it would after an edit.
    const char* rows[] = {"WWWWWW", "WP.dXW", "W.r..W", "WWWWWW"};
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x)
            cave.AtMapData().SetElement(1, x, y, GetCEIDFromCode(rows[y][x], 0));
    cave.ValidateInternalData();
}

// Gives the set a name, an author, two levels, one kind-0 remark and one small cave.
void fillSmallSet() {
    CSD_SetName("Tiny");
    CSD_SetAuthor("Me");
    CaveSetData::Instance().params().setLevels(2);
    CaveSetData::Instance().AddRemark("set note", 0);
    addSmallCave();
}

// With no caves, the game section still holds Charset, Fontset, Levels, Caves and Lives. The log
// wraps the export in a start line and an OK line, with Level[-1] echoing the level argument. The
// target name is kept as CurrentFileName.
TEST_F(CaveSetExportTest, EmptySet) {
    CSD_SetupLogFileName("t.log");
    EXPECT_EQ(CSD_Export("e.bd", 0, -1), 0);
    EXPECT_EQ(readFile(dir() / "e.bd"), kHead +
                                            "Charset=Original\r\n"
                                            "Fontset=Original\r\n"
                                            "Levels=1\r\n"
                                            "Caves=0\r\n"
                                            "Lives=3\r\n"
                                            "\r\n" +
                                            kTail);
    EXPECT_EQ(readFile(dir() / "t.log"), std::string(kStamp) +
                                             "[e.bd].Exporting.Format[BDCFF].Level[-1].>>\r\n" + kStamp +
                                             "[e.bd].Exporting.Format[BDCFF].Level[-1].OK.Time[0]\r\n");
    EXPECT_EQ(errorLog(), "");
    EXPECT_EQ(CaveSetData::Instance().CurrentFileName, "e.bd");
}

// Line breaks in the name and the description become blanks: "first\r\n[/game]" turns into "first
// [/game]", one blank for each of the two characters, so the closing tag stays inside the value.
// Lives gives the initial count and then the maximum. The dirty flag adds the ;DIRRRRRRTY! line.
// Remarks come out grouped by kind 0, 1, 2, 3 and in order within a kind: a, b, i, v, c.
TEST_F(CaveSetExportTest, GameSectionLines) {
    CaveSetParams& params = CaveSetData::Instance().params();
    params.bonusLife = 600;
    params.maximumLives = 120;
    params.SetParam(SK_Difficulty, "easy");
    params.SetParam(SK_TitleScreen, "title");
    CSD_SetName("a\nb");
    CSD_SetDesc("first\r\n[/game]");
    CSD_SetWWW("w");
    CaveSetData::Instance().importDirty = 1;
    CaveSetData& set = CaveSetData::Instance();
    set.AddRemark("c", 3);
    set.AddRemark("a", 0);
    set.AddRemark("v", 2);
    set.AddRemark("b", 0);
    set.AddRemark("i", 1);
    EXPECT_EQ(CSD_Export("g.bd", 0, -1), 0);
    EXPECT_EQ(readFile(dir() / "g.bd"), kHead +
                                            "Name=a b\r\n"
                                            "WWW=w\r\n"
                                            "Description=first  [/game]\r\n"
                                            "Charset=Original\r\n"
                                            "Fontset=Original\r\n"
                                            "TitleScreen=title\r\n"
                                            "Difficulty=easy\r\n"
                                            "Levels=1\r\n"
                                            "Caves=0\r\n"
                                            "BonusLife=600\r\n"
                                            "Lives=3 120\r\n"
                                            ";DIRRRRRRTY!\r\n"
                                            "Remark=a\r\n"
                                            "Remark=b\r\n"
                                            "Remark=i\r\n"
                                            "Remark=v\r\n"
                                            "Remark=c\r\n"
                                            "\r\n" +
                                            kTail);
}

// The same set is written with the flag off and on, and each output must match its stored file
// byte for byte.
TEST_F(CaveSetExportTest, SmallSetWithAndWithoutFlag304) {
    fillSmallSet();
    for (uint8_t all : {0, 1}) {
        CSD_SetGlobalFlag(GF_WriteAllAttributes, all);
        const std::string name = all ? "small-304.bd" : "small.bd";
        ASSERT_EQ(CSD_Export(name.c_str(), 0, -1), 0);
        EXPECT_EQ(readFile(dir() / name), readFile(std::filesystem::path(GALLMOND_FIXTURES) / name)) << name;
    }
}

// The cave part of the file must equal each cave's own Export, joined in list order and turned to
// CRLF, placed right after the game lines. The export also drops cave 1's RK_Validate remark. With
// GF_LogExportCaves on, each cave gets an Exporting.Cave[n] line, and cave 0's is followed by a
// stamped empty line.
TEST_F(CaveSetExportTest, CavesInOrderAndTheirTrace) {
    CSD_SetupLogFileName("t.log");
    CSD_SetGlobalFlag(GF_LogExportCaves, 1);
    addSmallCave();
    addSmallCave();
    CaveSetData::Instance().AtCave(1)->AtParams().SetText(CK_Name, "Second");
    CaveSetData::Instance().AtCave(1)->AddRemark("checked", RK_Validate, false);
    ASSERT_EQ(CSD_Export("two.bd", 0, 3), 0);
    std::string caves;
    for (uint32_t i = 0; i < 2; ++i)
        CaveSetData::Instance().AtCave(i)->Export(caves, 0, 3);
    const std::string text = readFile(dir() / "two.bd");
    EXPECT_NE(text.find("Caves=2\r\nLives=3\r\n\r\n" + toCrLf(caves) + kTail), std::string::npos);
    EXPECT_LT(text.find("Name=First"), text.find("Name=Second"));
    EXPECT_EQ(CaveSetData::Instance().AtCave(1)->GetRemarksCount(RK_Validate), 0u);
    const std::string log = readFile(dir() / "t.log");
    EXPECT_NE(log.find("[two.bd].Exporting.Cave[0]\r\n" + std::string(kStamp) + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("[two.bd].Exporting.Cave[1]\r\n"), std::string::npos);
}

// Formats 1 and 2 are refused as OldQX7K and NewQX7K, level 5 is refused as invalid, and a null
// name is refused. Each call returns 6, leaves old.bd untouched, creates no file and logs one
// error line, in the order of the calls.
TEST_F(CaveSetExportTest, RefusedFormatsAndArgumentsLeaveTheFileAlone) {
    CSD_SetupLogFileName("t.log");
    writeFile(dir() / "old.bd", "old contents");
    EXPECT_EQ(CSD_Export("old.bd", 1, -1), 6);
    EXPECT_EQ(CSD_Export("old.bd", 2, -1), 6);
    EXPECT_EQ(CaveSetData::Instance().Export("old.bd", 0, 5), 6);
    EXPECT_EQ(CSD_Export(nullptr, 0, -1), 6);
    EXPECT_EQ(readFile(dir() / "old.bd"), "old contents");
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"Gallmond.error.log", "old.bd", "t.log"}));
    const std::string stamp = kStamp;
    EXPECT_EQ(errorLog(), stamp + "[old.bd].Exporting.FormatNotSupported.Format[OldQX7K]\r\n" + stamp +
                              "[old.bd].Exporting.FormatNotSupported.Format[NewQX7K]\r\n" + stamp +
                              "CaveSetData::Export().InvalidParameter.Level[5]\r\n" + stamp +
                              "CaveSetData::Export().!FileName\r\n");
}

// A failed write leaves the system's reason in errno, past the error log's own write.
TEST_F(CaveSetExportTest, MissingFolderAndUnwritableTarget) {
    fillSmallSet();
    errno = 0;
    EXPECT_EQ(CSD_Export("nodir/x.bd", 0, -1), 1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(errorLog().ends_with(
        std::string(kStamp) + "CaveSetData::Export().LF_Write().FileName[nodir/x.bd].Format[BDCFF]\r\n"));
    std::filesystem::create_directory(dir() / "taken");
    errno = 0;
    EXPECT_EQ(CSD_Export("taken", 0, -1), 1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(dir() / "taken"));
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"Gallmond.error.log", "taken"}));
}

// Runs the export in a child process (limits and identities stay there) and
// returns its result.
template <typename Prepare> int exportInChild(const char* name, Prepare prepare) {
    // The child runs prepare and then exits with the export's result. _exit skips atexit handlers
    // and static destructors in the child. A child ended by a signal gives -1.
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        _exit(CSD_Export(name, 0, -1));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files of the child stop at 300 bytes; SIGXFSZ then does what `onExceed` says.
void limitFileSize(void (*onExceed)(int)) {
    // When a write passes the limit the kernel sends SIGXFSZ. With SIG_IGN the write fails with
    // EFBIG instead, SIG_DFL ends the process, and a handler runs in its place.
    std::signal(SIGXFSZ, onExceed);
    const rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// A set kept elsewhere and linked into Levels/ stays linked, the file it names
// written; and every set keeps the mode its owner gave it.
TEST_F(CaveSetExportTest, ALinkedSetStaysALinkAndEverySetKeepsItsMode) {
    namespace fs = std::filesystem;
    // The reference bytes come from a plain export before any folders or links exist.
    fillSmallSet();
    ASSERT_EQ(CSD_Export("fresh.bd", 0, -1), 0);
    const std::string written = readFile(dir() / "fresh.bd");
    fs::create_directory(dir() / "Levels");
    fs::create_directory(dir() / "sets");
    // A relative link inside Levels that names a file in the sibling folder sets.
    fs::create_symlink("../sets/Linked.bd", dir() / "Levels" / "Linked.bd");
    // For each mode, both targets are reset to old contents with that mode. An export through the
    // link must write the file in sets and keep the link, and both files must keep the mode they
    // had, with no stray files in either folder.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0644)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        for (const char* file : {"sets/Linked.bd", "Levels/Plain.bd"}) {
            writeFile(dir() / file, "old contents");
            fs::permissions(dir() / file, mode);
        }
        ASSERT_EQ(CSD_Export("Levels/Linked.bd", 0, -1), 0);
        ASSERT_EQ(CSD_Export("Levels/Plain.bd", 0, -1), 0);
        ASSERT_TRUE(fs::is_symlink(dir() / "Levels" / "Linked.bd"));
        EXPECT_EQ(fs::read_symlink(dir() / "Levels" / "Linked.bd"), "../sets/Linked.bd");
        EXPECT_EQ(readFile(dir() / "sets" / "Linked.bd"), written);
        EXPECT_EQ(readFile(dir() / "Levels" / "Plain.bd"), written);
        EXPECT_EQ(fs::status(dir() / "sets" / "Linked.bd").permissions(), mode);
        EXPECT_EQ(fs::status(dir() / "Levels" / "Plain.bd").permissions(), mode);
        EXPECT_EQ(filesIn(dir() / "Levels"), (std::vector<std::string>{"Linked.bd", "Plain.bd"}));
        EXPECT_EQ(filesIn(dir() / "sets"), std::vector<std::string>{"Linked.bd"});
    }
}

// The child exports into a folder it may not write to. The result is 1, and the old file is the
// only entry left in the folder.
TEST_F(CaveSetExportTest, ReadOnlyFolderKeepsTheOldFileAndLeavesNothing) {
    fillSmallSet();
    std::filesystem::create_directory(dir() / "ro");
    writeFile(dir() / "ro" / "set.bd", "old contents");
    // The test folder is opened to others so the child can still reach ro after switching to group
    // and user 65534.
    chmod(dir().c_str(), 0755);
    chmod((dir() / "ro").c_str(), 0555);
    // Root writes anywhere: the child gives up its rights first.
    const int result = exportInChild("ro/set.bd", [] {
        // The group is switched before the user, because a process that has dropped root can no
        // longer change its group; a failed switch exits 99, which the result check then catches.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
    });
    // Restored before the expectations run, so the folder can be listed and removed whatever the
    // result is.
    chmod((dir() / "ro").c_str(), 0755);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readFile(dir() / "ro" / "set.bd"), "old contents");
    EXPECT_EQ(filesIn(dir() / "ro"), std::vector<std::string>{"set.bd"});
}

// The write fails part-way, the export returns 1 and logs its error line, and the old contents
// stay. The listing shows only the error log and set.bd, so the partial temporary file was
// removed.
TEST_F(CaveSetExportTest, FullDiskKeepsTheOldFileAndLeavesNothing) {
    fillSmallSet();
    writeFile(dir() / "set.bd", "old contents");
    // A file-size limit makes every write past 300 bytes fail, as a full disk would.
    const int result = exportInChild("set.bd", [] { limitFileSize(SIG_IGN); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readFile(dir() / "set.bd"), "old contents");
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"Gallmond.error.log", "set.bd"}));
    EXPECT_NE(errorLog().find("CaveSetData::Export().LF_Write().FileName[set.bd].Format[BDCFF]"),
              std::string::npos);
}

// A writer killed before its rename leaves its temporary file; the game
// removes leftover ones at start by this name: the target's + ".qx7k-tmp-" + six
// letters or digits.
TEST_F(CaveSetExportTest, AKilledExportLeavesANamedTemporaryFile) {
    fillSmallSet();
    writeFile(dir() / "set.bd", "old contents");
    // Past the limit the writer is killed, as a power cut or a kill would.
    const int result = exportInChild("set.bd", [] { limitFileSize(SIG_DFL); });
    EXPECT_EQ(result, -1) << "ended by the signal";
    EXPECT_EQ(readFile(dir() / "set.bd"), "old contents");
    std::vector<std::string> files = filesIn(dir());
    // Names starting with Gallmond are the log files.
    std::erase_if(files, [](const std::string& name) { return name.starts_with("Gallmond"); }); // the logs
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "set.bd");
    EXPECT_TRUE(std::regex_match(files[1], std::regex(R"(set\.bd\.qx7k-tmp-[A-Za-z0-9]{6})"))) << files[1];
}

// SIGXFSZ handler that stops the process, so the parent can look at the half-written file while
// the export is held.
void stopHere(int) { raise(SIGSTOP); }

// The temporary file stays locked while the export runs; a writer killed
// leaves it unlocked, which is how the game's start tells a leftover from a
// save in progress.
TEST_F(CaveSetExportTest, TheTemporaryFileIsLockedWhileTheExportRuns) {
    fillSmallSet();
    const pid_t child = fork();
    if (child == 0) {
        // Stopped by the first write past the limit, half-way through the file.
        limitFileSize(stopHere);
        _exit(CSD_Export("set.bd", 0, -1));
    }
    int status = 0;
    // WUNTRACED makes waitpid return when the child stops, not only when it ends.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    std::vector<std::string> files = filesIn(dir());
    std::erase_if(files, [](const std::string& name) { return name.starts_with("Gallmond"); });
    ASSERT_EQ(files.size(), 1u);
    const int temporary = open((dir() / files[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(temporary, 0);
    errno = 0;
    EXPECT_NE(flock(temporary, LOCK_EX | LOCK_NB), 0) << files[0];
    EXPECT_EQ(errno, EWOULDBLOCK);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    EXPECT_EQ(flock(temporary, LOCK_EX | LOCK_NB), 0) << "the killed writer's lock went with it";
    close(temporary);
}

// Two exports in a row give identical bytes, and every LF in the output has a CR right before it.
TEST_F(CaveSetExportTest, ExportsAgainAtOnceWithTheSameBytes) {
    fillSmallSet();
    ASSERT_EQ(CSD_Export("a.bd", 0, -1), 0);
    ASSERT_EQ(CSD_Export("b.bd", 0, -1), 0);
    EXPECT_EQ(readFile(dir() / "a.bd"), readFile(dir() / "b.bd"));
    const std::string text = readFile(dir() / "a.bd");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "at " << i;
        }
    }
}

} // namespace
} // namespace gallmond::test
