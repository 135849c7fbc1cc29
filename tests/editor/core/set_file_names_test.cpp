// Free file names for a set, typed set names, and renaming without replacing.
#include "editor/core/set_file_names.h"
#include "editor/core/typed_name.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using qx7k::test::readFile;
using qx7k::test::writeFile;

// A folder of these names.
struct FakeFolder {
    // Matching is exact and case-sensitive here, unlike `folderNameTaken`, so "Relics.BD" would
    // not block "Relics.bd" in this fake.
    std::set<std::string> names;
    FileNameTaken taken() const {
        // The lambda captures `this`, so the folder must outlive the callback; the callback reads
        // `names` on every call, so names inserted later, as the second half of the lettered test
        // does, are seen.
        return [this](const std::string& fileName) { return names.count(fileName) > 0; };
    }
};

// The base file and its numbered copies " (1)" up to " (last)", each with ".bd"; for example,
// `last` 2 gives "Relics.bd", "Relics (1).bd" and "Relics (2).bd".
std::set<std::string> numberedNames(const std::string& base, int last) {
    std::set<std::string> names{base + ".bd"};
    for (int n = 1; n <= last; ++n)
        names.insert(base + " (" + std::to_string(n) + ").bd");
    return names;
}

// Draws 0, 1, 2, ... so that the letters run A, B, C, ...
RandomDraw countingDraw() {
    // The counter lives in the mutable lambda and restarts at 0 with each `countingDraw()` call;
    // `n++ % range` makes the draws wrap back to 0 once they reach `range`.
    return [n = 0](int32_t range) mutable { return n++ % range; };
}

// "A gap" shows that the lowest free number wins, not one past the highest, and "another set's
// name" shows that only the base name with ".bd" counts as taken.
TEST(SetFileNameTest, TheFirstFreeNumberedNameIsTaken) {
    struct Case {
        const char* what;
        std::set<std::string> names;
        std::string expected;
    };
    const Case cases[] = {
        {"free", {}, "Relics"},
        {"another set's name", {"Kavrix.bd", "Relics.map"}, "Relics"},
        {"taken", {"Relics.bd"}, "Relics (1)"},
        {"five numbers taken", numberedNames("Relics", 5), "Relics (6)"},
        {"a gap", {"Relics.bd", "Relics (2).bd"}, "Relics (1)"},
        {"the last number", numberedNames("Relics", 998), "Relics (999)"},
    };
    for (const Case& c : cases) {
        FakeFolder folder{c.names};
        // A fresh fake folder and a fresh draw for each case, so no case sees names or draws left
        // over from the one before.
        const auto name = MakeUniqueSetFileName("Levels", "Relics", folder.taken(), countingDraw());
        ASSERT_TRUE(name) << c.what;
        EXPECT_EQ(name->name, c.expected) << c.what;
        // The returned name carries no extension; the path is the folder joined with the name plus
        // ".bd".
        EXPECT_EQ(name->path, std::filesystem::path("Levels") / (c.expected + ".bd")) << c.what;
    }
}

TEST(SetFileNameTest, AfterTheNumbersLettersAreDrawnAndAllTakenFails) {
    FakeFolder folder{numberedNames("Relics", 999)};
    const auto lettered = MakeUniqueSetFileName("Levels", "Relics", folder.taken(), countingDraw());
    ASSERT_TRUE(lettered);
    // Once "Relics.bd" and " (1)" through " (999)" are all taken, the base gets twenty drawn
    // letters; the counting draw makes them the first twenty in order.
    EXPECT_EQ(lettered->name, "RelicsABCDEFGHIJKLMNOPQRST");

    folder.names.insert("RelicsABCDEFGHIJKLMNOPQRST.bd");
    const auto second = MakeUniqueSetFileName("Levels", "Relics", folder.taken(), countingDraw());
    ASSERT_TRUE(second);
    // The fresh counter again draws the taken first twenty, so the second try takes the next
    // twenty, which run to the end of the alphabet and wrap back to A.
    EXPECT_EQ(second->name, "RelicsUVWXYZABCDEFGHIJKLMN");

    int asked = 0;
    // Counts every question the name maker puts to the folder, so the test can check exactly how
    // many it asked before giving up.
    const FileNameTaken everything = [&asked](const std::string&) {
        ++asked;
        return true;
    };
    EXPECT_FALSE(MakeUniqueSetFileName("Levels", "Relics", everything, countingDraw()))
        << "a taken name is never used";
    // One question for the base name and one for each of the 999 numbers, then 100 lettered
    // attempts, all refused, before the maker returns nothing.
    EXPECT_EQ(asked, 1000 + 100);
}

// Runs against a real folder, where both the name and the extension are matched regardless of
// case.
TEST(SetFileNameTest, TheFolderIsAskedWithoutRegardToCase) {
    qx7k::test::TempFolder folder;
    writeFile(folder.dir() / "Relics.BD", "x");
    writeFile(folder.dir() / "kavrix.bd", "x");
    const FileNameTaken taken = folderNameTaken(folder.dir());
    EXPECT_TRUE(taken("Relics.bd"));
    EXPECT_TRUE(taken("relics.bd"));
    EXPECT_TRUE(taken("KAVRIX.BD"));
    EXPECT_FALSE(taken("Relics (1).bd"));
    // A name without the extension does not match "Relics.BD"; the whole file name must match.
    EXPECT_FALSE(taken("Relics"));
    const auto name = MakeUniqueSetFileName(folder.dir(), "relics", taken, countingDraw());
    ASSERT_TRUE(name);
    // "relics.bd" counts as taken by "Relics.BD", and the suffix is added to the base in the case
    // the caller gave.
    EXPECT_EQ(name->name, "relics (1)");
    // A folder that does not exist reports every name as free instead of failing.
    EXPECT_FALSE(folderNameTaken(folder.dir() / "missing")("Relics.bd"));
}

TEST(SetFileNameTest, RenamingNeverReplacesAFile) {
    qx7k::test::TempFolder folder;
    const std::filesystem::path a = folder.dir() / "a.bd", b = folder.dir() / "b.bd",
                                c = folder.dir() / "C.bd";
    writeFile(a, "first");
    writeFile(b, "second");
    std::error_code reason;
    // When the target already exists, the call reports `Exists`, and the next two lines check that
    // both files keep their own contents.
    EXPECT_EQ(renameWithoutReplacing(a, b, reason), RenameResult::Exists);
    EXPECT_EQ(readFile(a), "first");
    EXPECT_EQ(readFile(b), "second");
    // "C.bd" names no existing file, so the rename goes through and the error code is left clear.
    EXPECT_EQ(renameWithoutReplacing(a, c, reason), RenameResult::Renamed);
    EXPECT_FALSE(reason);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(readFile(c), "first");
    // "a.bd" was moved away by the rename above, so this source no longer exists.
    EXPECT_EQ(renameWithoutReplacing(a, folder.dir() / "d.bd", reason), RenameResult::Failed)
        << "no such file";
    EXPECT_EQ(reason, std::errc::no_such_file_or_directory) << "the system's reason is kept";
}

// Each case pairs typed UTF-16 text with the 8-bit bytes expected: blanks are trimmed, a single
// inner dot is allowed, and names with slashes, a leading or trailing dot, a control character or
// a character outside the 8-bit code are refused.
TEST(TypedFileNameTest, NamesAreTrimmedAndKeptInTheirFolder) {
    struct Case {
        std::u16string typed;
        std::string bytes; // empty: refused
    };
    // A name of exactly `kMaxFileNameBytes` characters is accepted and one more is refused, which
    // pins the limit at that many bytes.
    const std::u16string longest(kMaxFileNameBytes, u'x');
    const Case cases[] = {
        {u"  My set\t", "My set"},
        {u"Ćma", "\xC6ma"},
        {u"a.b", "a.b"},
        {u"x..", ""},
        {u"..", ""},
        {u"a/b", ""},
        {u"a\\b", ""},
        {u".hidden", ""},
        {u" .hidden", ""},
        {u"", ""},
        {u"   ", ""},
        {u"a\u0001b", ""},
        {u"\u65E5", ""},
        {longest, std::string(kMaxFileNameBytes, 'x')},
        {longest + u"x", ""},
    };
    for (const Case& c : cases) {
        const TypedName name = checkTypedFileName(c.typed);
        // Each UTF-16 unit is narrowed to one char, so this text serves only to label a failing
        // case.
        const std::string shown(c.typed.begin(), c.typed.end());
        EXPECT_EQ(name.accepted(), !c.bytes.empty()) << shown;
        EXPECT_EQ(name.bytes, c.bytes) << shown;
        // A refusal text is present exactly when the name is refused, and never on an accepted
        // name.
        EXPECT_EQ(name.refusal.empty(), name.accepted()) << shown;
    }
}

// A set's 8-bit name becomes a UTF-8 file name, and a file name a shown name,
// each through one conversion; bytes that are no UTF-8 read as the 8-bit code.
TEST(SetFileNameTest, NamesOnDiskAreUtf8AndTheSetsNamesEightBit) {
    const struct {
        const char* what;
        std::string name;     // Windows-1250
        std::string fileName; // UTF-8
        std::u16string shown;
    } cases[] = {
        {"ASCII", "Kavrix", "Kavrix", u"Kavrix"},
        {"Polish", "Jaskinia \xAF\xF3\xB3\xE6", "Jaskinia \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87",
         u"Jaskinia \u017B\u00F3\u0142\u0107"},
        {"German", "H\xF6hle", "H\xC3\xB6hle", u"H\u00F6hle"},
        {"three bytes", "\x80uro", "\xE2\x82\xACuro", u"\u20ACuro"},
    };
    // Each case goes from the set's 8-bit name to its UTF-8 file name, from the file name to the
    // shown UTF-16 text, and back from the file name to the 8-bit message text.
    for (const auto& c : cases) {
        EXPECT_EQ(setFileNameOf(c.name), c.fileName) << c.what;
        EXPECT_EQ(shownSetName(c.fileName), c.shown) << c.what;
        EXPECT_EQ(messageTextOf(c.fileName), c.name) << c.what;
        const TypedName typed = checkTypedFileName(c.shown);
        ASSERT_TRUE(typed.accepted()) << c.what;
        // Typing the shown name and then writing it gives the same file name, so the conversions
        // agree in both directions.
        EXPECT_EQ(setFileNameOf(typed.bytes), c.fileName) << c.what << ": typed, then written";
    }
    // Bytes that are not valid UTF-8 are read as the 8-bit code, one character per byte, whether
    // the name is old, cut short, overlong or a surrogate.
    EXPECT_EQ(shownSetName("Jaskinia \xAF\xF3\xB3\xE6"), u"Jaskinia \u017B\u00F3\u0142\u0107")
        << "a name an older program wrote in the 8-bit code";
    EXPECT_EQ(shownSetName("\xE6\x97\xA5 \xF0\x9F\x98\x80"), u"\u65E5 \U0001F600") << "beyond the 8-bit code";
    // Characters outside the 8-bit code become "?" in message text, one for each character, while
    // the space between them stays.
    EXPECT_EQ(messageTextOf("\xE6\x97\xA5 \xF0\x9F\x98\x80"), "? ?");
    EXPECT_EQ(shownSetName("\xC3"), u"\u0102") << "a sequence cut short";
    EXPECT_EQ(shownSetName("\xC0\xAF"), u"\u0154\u017B") << "an overlong form";
    EXPECT_EQ(shownSetName("\xED\xA0\x80"), u"\u00ED\u00A0\u20AC") << "a surrogate";
}

// The limit counts the UTF-8 bytes on disk, not the typed characters, so half as many two-byte
// letters already reach it.
TEST(TypedFileNameTest, TheLengthLimitCountsTheFileNamesBytes) {
    // Each of these letters takes two bytes on disk.
    const std::u16string half(kMaxFileNameBytes / 2, u'\u00F3');
    EXPECT_TRUE(checkTypedFileName(half).accepted());
    EXPECT_FALSE(checkTypedFileName(half + u"x").accepted());
}

TEST(TypedFileNameTest, FreeTextsNeedOnlyAByteForEachCharacter) {
    // Unlike file names, free texts are not trimmed, an empty text is accepted, and the refusal
    // names the character's code and its position counted from 1.
    EXPECT_EQ(checkTypedText(u" \u20ACuro ").bytes, " \x80uro ");
    EXPECT_TRUE(checkTypedText(u"").accepted());
    const TypedName refused = checkTypedText(u"a\u65E5");
    EXPECT_FALSE(refused.accepted());
    EXPECT_EQ(refused.refusal, "The text contains a character that cannot be saved: U+65E5 (character 2).");
    EXPECT_TRUE(refused.bytes.empty());
    // `typedFormOf` turns 8-bit bytes back into the UTF-16 form the user edits.
    EXPECT_EQ(typedFormOf("\xC6ma \x80"), u"Ćma \u20AC");
}

} // namespace
} // namespace qx7k::editor
