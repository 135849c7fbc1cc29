/*
 * Checks the colour scheme file from two sides: the parser and encoder for its text, and the list
 * object that reads the file once and rewrites it after every change. The parser reads each scheme
 * as a name line followed by a line of comma-ended values, turns the values into SchemeBytes and
 * reports damage and truncation through flags. The encoder writes the version 2 header and keeps
 * each values text as it was read. Every list test calls WczytajKolory right after construction. A
 * write callback given to the constructor lets a test make saving fail, or fail the test if
 * anything is written. Typed names go through checkTypedName, which trims blanks and turns UTF-16
 * into single bytes or refuses the name with a message.
 */
#include "editor/core/colour_schemes.h"
#include "editor/core/typed_name.h"
#include "game/config/safe_file.h"
#include "tests/support/pipe_in_place.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx7k::editor {
namespace {

using test::readFile;
using test::writeFile;

// A file whose first line lacks this header is read as version 1. Its values are multiplied by 4
// and keep their low 8 bits: 63 gives 252, 64 gives 0 and -1 gives 252.
const std::string kHeader = "QX7K kolory ver 2\r\n";

// Copies the given leading values into a zeroed SchemeBytes. The list must be no longer than the
// array, because std::copy does not check bounds.
SchemeBytes bytesStarting(std::vector<uint8_t> first) {
    SchemeBytes bytes{};
    std::copy(first.begin(), first.end(), bytes.begin());
    return bytes;
}

// The values text the encoder writes for such bytes, used to build expected file contents.
std::string valuesText(std::vector<uint8_t> first) {
    return schemeValuesText(bytesStarting(std::move(first)));
}

// One parsing expectation: the scheme names and bytes in file order, and whether the damaged flag
// is set.
struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::string> names;
    std::vector<SchemeBytes> bytes;
    bool damaged;
};

TEST(ColourSchemeFileTest, ReadingBothVersionsTolerantly) {
    // Version 2 values clamp to 0..255, so 300 gives 255 and -4 gives 0. Only comma-ended values
    // count, so "1,...,6" yields five values. A bad or empty value reads as 0 and sets damaged.
    // Blank trailing lines add no scheme. A final name without a values line is a scheme with
    // all-zero bytes.
    const ParseCase cases[] = {
        {"version 1: x 4", "Old\r\n63,0,32,\r\n", {"Old"}, {bytesStarting({252, 0, 128})}, false},
        {"version 1 keeps the low 8 bits", "Old\r\n64,-1,\r\n", {"Old"}, {bytesStarting({0, 252})}, false},
        {"version 2 clamps", kHeader + "A\r\n300,-4,7,\r\n", {"A"}, {bytesStarting({255, 0, 7})}, false},
        {"the header anywhere in line 1",
         "x QX7K kolory ver 2 y\r\nA\r\n9,\r\n",
         {"A"},
         {bytesStarting({9})},
         false},
        {"values after the last comma stay 0",
         kHeader + "Five\r\n1,2,3,4,5,6\r\n",
         {"Five"},
         {bytesStarting({1, 2, 3, 4, 5})},
         false},
        {"a bad value reads as 0 and reading goes on",
         kHeader + "Bad\r\n12,x,5,\r\nNext\r\n1,2,3,\r\n",
         {"Bad", "Next"},
         {bytesStarting({12, 0, 5}), bytesStarting({1, 2, 3})},
         true},
        {"an empty value is not a number", kHeader + "E\r\n,4,\r\n", {"E"}, {bytesStarting({0, 4})}, true},
        {"blanks and a plus sign",
         kHeader + "S\r\n 12 ,+7,\t3,\r\n",
         {"S"},
         {bytesStarting({12, 7, 3})},
         false},
        {"huge numbers saturate",
         kHeader + "H\r\n99999999999999999999,\r\n",
         {"H"},
         {bytesStarting({255})},
         false},
        {"LF lines",
         kHeader.substr(0, kHeader.size() - 2) + "\nA\n1,2,\nB\n3,\n",
         {"A", "B"},
         {bytesStarting({1, 2}), bytesStarting({3})},
         false},
        {"no line end at the end", kHeader + "A\r\n1,", {"A"}, {bytesStarting({1})}, false},
        {"a trailing blank line is no scheme",
         kHeader + "A\r\n1,\r\n\r\n",
         {"A"},
         {bytesStarting({1})},
         false},
        {"two trailing blank lines are no scheme",
         kHeader + "A\r\n1,\r\n\r\n\r\n",
         {"A"},
         {bytesStarting({1})},
         false},
        {"a name without values",
         kHeader + "A\r\n1,\r\nLast\r\n",
         {"A", "Last"},
         {bytesStarting({1}), SchemeBytes{}},
         false},
        {"empty file", "", {}, {}, false},
        {"header only", kHeader, {}, {}, false},
    };
    // Every case also expects cut to be false, because none of them reaches the count or size
    // limits.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SchemeFileContents contents = parseColourSchemes(c.text);
        std::vector<std::string> names;
        std::vector<SchemeBytes> bytes;
        for (const ColourScheme& scheme : contents.schemes) {
            names.push_back(scheme.name);
            bytes.push_back(scheme.bytes);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(contents.damaged, c.damaged);
        EXPECT_FALSE(contents.cut);
    }
}

// Each value is written as three digits and a comma, so 252, 0 and 128 become "252,000,128,". The
// 108 expected characters are 27 values of 4 characters each.
TEST(ColourSchemeFileTest, AVersionOneFileIsWrittenBackInVersionTwo) {
    const SchemeFileContents contents = parseColourSchemes("Old\r\n63,0,32,\r\n");
    ASSERT_EQ(contents.schemes.size(), 1u);
    std::string values = "252,000,128,";
    for (int i = 3; i < kSchemeValueCount; ++i)
        values += "000,";
    EXPECT_EQ(values.size(), 108u);
    EXPECT_EQ(encodeColourSchemes(contents.schemes), kHeader + "Old\r\n" + values + "\r\n");
}

// The bytes parsed from " 7,x,300," differ from that text, yet the encoder gives the file back
// unchanged. Reading the LF form gives schemes equal to the CR LF form, so line ends are not part
// of a scheme.
TEST(ColourSchemeFileTest, AVersionTwoFileRoundTripsByteForByte) {
    // The values text is kept as read, odd spacing and a bad value included.
    const std::string text = kHeader + "Dawn\r\n" + valuesText({1, 2, 3}) + "\r\nnight\r\n 7,x,300,\r\n";
    const SchemeFileContents contents = parseColourSchemes(text);
    EXPECT_EQ(encodeColourSchemes(contents.schemes), text);
    const std::string lf =
        kHeader.substr(0, kHeader.size() - 2) + "\nDawn\n" + valuesText({1, 2, 3}) + "\nnight\n 7,x,300,\n";
    EXPECT_EQ(parseColourSchemes(lf).schemes, contents.schemes);
}

// The loop runs kMaxSchemes + 1 times, one scheme over the limit. Exactly kMaxSchemes are kept and
// cut is set.
TEST(ColourSchemeFileTest, LimitsCutTheReading) {
    std::string many = kHeader;
    for (std::size_t i = 0; i <= kMaxSchemes; ++i)
        many += "s\r\n1,\r\n";
    const SchemeFileContents counted = parseColourSchemes(many);
    EXPECT_EQ(counted.schemes.size(), kMaxSchemes);
    EXPECT_TRUE(counted.cut);

    // A long name pushes the second scheme's values line past the size limit.
    const std::string large = kHeader + "A\r\n1,\r\n" + std::string(kMaxSchemeFileBytes, 'n') + "\r\n2,\r\n";
    const SchemeFileContents sized = parseColourSchemes(large);
    ASSERT_EQ(sized.schemes.size(), 1u);
    EXPECT_EQ(sized.schemes[0].name, "A");
    EXPECT_TRUE(sized.cut);
}

// Names compare by ASCII letters upper-cased, and bytes above 127 stay as they are, so a name
// starting with 0xE9 sorts after every ASCII name. A shorter prefix comes first, as "A" before
// "a_" shows. The last case shows the sort is stable: equal keys keep their input order, so "a"
// stays before "A".
TEST(ColourSchemeFileTest, SortingIsStableByAsciiUpperCasedNames) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"b", "A"}, {"A", "b"}},
        {{"a", "B"}, {"a", "B"}},
        {{"\xE9t\xE9", "z", "Z1"}, {"z", "Z1", "\xE9t\xE9"}},
        {{"a_", "A"}, {"A", "a_"}},
        {{"c", "b", "a", "B", "A"}, {"a", "A", "b", "B", "c"}},
    };
    for (const Case& c : cases) {
        std::vector<ColourScheme> schemes;
        for (const std::string& name : c.names)
            schemes.push_back({name, "", {}});
        SortujKolory(schemes);
        std::vector<std::string> names;
        for (const ColourScheme& scheme : schemes)
            names.push_back(scheme.name);
        EXPECT_EQ(names, c.sorted);
    }
    // Equal names keep their order: told apart by their values.
    std::vector<ColourScheme> twins{{"x", "1,", {1}}, {"X", "2,", {2}}, {"w", "", {}}};
    SortujKolory(twins);
    EXPECT_EQ(twins[1].values, "1,");
    EXPECT_EQ(twins[2].values, "2,");
}

// With no schemes both flags are false and nothing is selected. Otherwise a selection inside the
// count is kept, and an absent or out-of-range one (2 of 2 items) falls back to 0.
TEST(ColourSchemeListTest, ButtonsAndSelectionAfterARefill) {
    EXPECT_EQ(OdswiezKolory(0, -1), (SchemeListState{false, false, -1}));
    EXPECT_EQ(OdswiezKolory(0, 2), (SchemeListState{false, false, -1}));
    EXPECT_EQ(OdswiezKolory(3, -1), (SchemeListState{true, true, 0}));
    EXPECT_EQ(OdswiezKolory(3, 2), (SchemeListState{true, true, 2}));
    EXPECT_EQ(OdswiezKolory(2, 2), (SchemeListState{true, true, 0}));
}

// At 180 pixels each of the nine swatches is 20 wide. At 100 the widths are uneven, so the check
// is that each span begins where the previous one ends.
TEST(ColourSchemeListTest, NineSwatchesFillTheItem) {
    EXPECT_EQ(schemeSwatchSpan(0, 180), (SwatchSpan{0, 20}));
    EXPECT_EQ(schemeSwatchSpan(8, 180), (SwatchSpan{160, 180}));
    // Uneven widths: no gap and no overlap, the last ends at the edge.
    for (int i = 0; i + 1 < kCaveColourCount; ++i)
        EXPECT_EQ(schemeSwatchSpan(i, 100).right, schemeSwatchSpan(i + 1, 100).left);
    EXPECT_EQ(schemeSwatchSpan(8, 100).right, 100);
    // Colour k takes bytes 3k to 3k+2. With byte i set to 9i, colour 8 reads bytes 24 to 26 and
    // gives 216, 225 and 234.
    SchemeBytes bytes{};
    for (int i = 0; i < kSchemeValueCount; ++i)
        bytes[i] = static_cast<uint8_t>(i * 9);
    const auto colours = schemeColours(bytes);
    EXPECT_EQ(colours[0], (Rgb{0, 9, 18}));
    EXPECT_EQ(colours[8], (Rgb{216, 225, 234}));
}

// Blanks and tabs are trimmed only at the ends. Inner tabs, newlines, DEL and control codes are
// refused, as are characters without a byte. An accepted name carries no refusal text and a
// refused one carries no bytes.
TEST(TypedNameTest, NamesAreTrimmedAndChecked) {
    struct Case {
        std::u16string typed;
        bool accepted;
        std::string bytes;
    };
    const Case cases[] = {
        {u"  Night \t", true, "Night"},
        {u"\u017B\u00F3\u0142w \u20AC", true, "\xAF\xF3\xB3w \x80"},
        {u"", false, ""},
        {u"   ", false, ""},
        {u"a\tb", false, ""},
        {u"a\nb", false, ""},
        {u"a\u007Fb", false, ""},
        {u"a\u0081b", false, ""}, // unassigned in Windows-1250: a control character
        {u"\u65E5\u672C", false, ""},
        {u"smile \U0001F600", false, ""},
    };
    for (const Case& c : cases) {
        const TypedName name = checkTypedName(c.typed);
        EXPECT_EQ(name.accepted(), c.accepted) << name.bytes;
        EXPECT_EQ(name.bytes, c.bytes);
        EXPECT_EQ(name.refusal.empty(), c.accepted);
    }
}

// A character without a byte is named by its code point and its place in
// what was typed, the blanks trimmed off included.
TEST(TypedNameTest, TheRefusalNamesTheCharacterThatCannotBeSaved) {
    struct Case {
        std::u16string typed;
        const char* character;
    };
    // Positions count from 1 and include the leading blanks: two blanks, "Caf", the accented e and
    // a blank put the snowman at 8. A surrogate pair counts as one character and is named by its
    // full code point. A lone high half is named by its own value.
    const Case cases[] = {
        {u"\u65E5\u672C", "U+65E5 (character 1)"},
        {u"  Caf\u00E9 \u2603", "U+2603 (character 8)"},
        {u"a\u0100", "U+0100 (character 2)"},
        {u"smile \U0001F600", "U+1F600 (character 7)"},
        {std::u16string(u"a") + char16_t{0xD83D} + u"b", "U+D83D (character 2)"}, // half of a pair
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkTypedName(c.typed).refusal,
                  std::string("The name contains a character that cannot be saved: ") + c.character + ".")
            << c.character;
}

// Every list test works on kolory.txt inside the fixture's temporary folder.
class SchemeFileTest : public test::TempFolderTest {
protected:
    std::filesystem::path file() const { return dir() / "kolory.txt"; }
};

// A missing file is no error: the list is empty and writable, and flush reports nothing and
// creates no file.
TEST_F(SchemeFileTest, AMissingFileIsAnEmptyListAndIsNotWritten) {
    ColourSchemeList list(file());
    list.WczytajKolory();
    EXPECT_TRUE(list.schemes().empty());
    EXPECT_FALSE(list.readOnly());
    EXPECT_EQ(list.flush(), "");
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// The damaged version 1 file still yields both schemes, with 63 read as 252 and "x" as 0. Nothing
// changed, so flush leaves the file byte for byte as it was.
TEST_F(SchemeFileTest, ReadingNeverWritesEvenADamagedFile) {
    const std::string damaged = "Old\r\n63,x,\r\nMore\n1,";
    writeFile(file(), damaged);
    ColourSchemeList list(file());
    list.WczytajKolory();
    ASSERT_EQ(list.schemes().size(), 2u);
    EXPECT_EQ(list.schemes()[0].bytes, bytesStarting({252, 0}));
    EXPECT_EQ(list.flush(), "");
    EXPECT_EQ(readFile(file()), damaged);
}

TEST_F(SchemeFileTest, ChangesAreSortedAndWritten) {
    writeFile(file(), "Old\r\n63,0,32,\r\n");
    ColourSchemeList list(file());
    list.WczytajKolory();

    // The name is stored trimmed to "b". The index returned is the scheme's place after sorting,
    // so "A" lands at 0, ahead of "b" and "Old". Each change rewrites the whole file, sorted and
    // with the version 2 header.
    const SchemeChange added = list.add(u" b ", bytesStarting({1, 2, 3}));
    EXPECT_TRUE(added.changed);
    EXPECT_EQ(added.message, "");
    EXPECT_EQ(added.index, 0);
    const SchemeChange capital = list.add(u"A", bytesStarting({4}));
    EXPECT_EQ(capital.index, 0);
    EXPECT_EQ(readFile(file()), kHeader + "A\r\n" + valuesText({4}) + "\r\nb\r\n" + valuesText({1, 2, 3}) +
                                    "\r\nOld\r\n" + valuesText({252, 0, 128}) + "\r\n");

    // Renaming re-sorts the list: "zz" moves from 0 to 2 and keeps the bytes of the scheme it was.
    const SchemeChange renamed = list.rename(0, u"zz");
    EXPECT_EQ(renamed.index, 2);
    EXPECT_EQ(list.schemes()[2].name, "zz");
    EXPECT_EQ(list.schemes()[2].bytes, bytesStarting({4}));

    EXPECT_TRUE(list.remove(1).changed);
    // An index outside the list changes nothing and writes nothing.
    EXPECT_FALSE(list.remove(5).changed);
    EXPECT_EQ(readFile(file()),
              kHeader + "b\r\n" + valuesText({1, 2, 3}) + "\r\nzz\r\n" + valuesText({4}) + "\r\n");

    ColourSchemeList again(file());
    again.WczytajKolory();
    EXPECT_EQ(again.schemes(), list.schemes());
}

// A scheme's name is a line of the file, no file's name: separators, dots and
// a leading dot are taken, written and read back as they are.
TEST_F(SchemeFileTest, NamesAFileCouldNotHaveAreSchemeNames) {
    ColourSchemeList list(file());
    list.WczytajKolory();
    // After sorting, ".." comes first because '.' (46) sorts below 'H' (72). The rename of index 0
    // therefore turns ".." into "Green/Gold", and the list read back holds the five names shown.
    const std::u16string names[] = {u"Red/Blue", u"..", u".hidden", u"C:\\dark", u"a..b"};
    for (const std::u16string& name : names) {
        EXPECT_TRUE(checkSchemeName(name).accepted());
        const SchemeChange added = list.add(name, bytesStarting({7}));
        EXPECT_TRUE(added.changed);
        EXPECT_EQ(added.message, "");
    }
    EXPECT_TRUE(list.rename(0, u"Green/Gold").changed);
    ColourSchemeList again(file());
    again.WczytajKolory();
    std::vector<std::string> read;
    for (const ColourScheme& scheme : again.schemes())
        read.push_back(scheme.name);
    EXPECT_EQ(read, (std::vector<std::string>{".hidden", "a..b", "C:\\dark", "Green/Gold", "Red/Blue"}));
    EXPECT_FALSE(checkSchemeName(u"two\nlines").accepted());
}

TEST_F(SchemeFileTest, ARefusedNameChangesNothing) {
    const std::string before = kHeader + "A\r\n1,\r\n";
    writeFile(file(), before);
    ColourSchemeList list(file());
    list.WczytajKolory();
    // A blank name, one with a control code and one with a character that has no byte are each
    // refused, by add and by rename alike. Each refusal carries a message, and neither the list
    // nor the file changes.
    for (const std::u16string& typed :
         {std::u16string(u"  "), std::u16string(u"x\u0001"), std::u16string(u"\u4E00")}) {
        const SchemeChange add = list.add(typed, {});
        EXPECT_FALSE(add.changed);
        EXPECT_NE(add.message, "");
        const SchemeChange rename = list.rename(0, typed);
        EXPECT_FALSE(rename.changed);
        EXPECT_NE(rename.message, "");
    }
    EXPECT_EQ(list.schemes().size(), 1u);
    EXPECT_EQ(list.schemes()[0].name, "A");
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(SchemeFileTest, AFailedWriteReportsAndKeepsTheList) {
    const std::string before = kHeader + "A\r\n1,\r\n";
    writeFile(file(), before);
    bool writable = false;
    // The callback only reaches the real atomic write once writable is set, so the test can make
    // saving fail and then succeed.
    ColourSchemeList list(file(), [&writable](const std::filesystem::path& target, std::string_view bytes) {
        return writable && writeFileAtomically(target, bytes);
    });
    list.WczytajKolory();

    // A failed write still keeps the change in memory, marks it unsaved and reports it. The file
    // stays as it was, and each flush retries the write until one succeeds.
    const SchemeChange added = list.add(u"B", bytesStarting({2}));
    EXPECT_TRUE(added.changed);
    EXPECT_NE(added.message, "");
    EXPECT_TRUE(list.unsaved());
    ASSERT_EQ(list.schemes().size(), 2u);
    EXPECT_EQ(list.schemes()[1].name, "B");
    EXPECT_EQ(readFile(file()), before);
    EXPECT_NE(list.flush(), "");

    // Leaving the editor writes what the failed write kept.
    writable = true;
    EXPECT_EQ(list.flush(), "");
    EXPECT_FALSE(list.unsaved());
    EXPECT_EQ(readFile(file()), before + "B\r\n" + valuesText({2}) + "\r\n");
}

TEST_F(SchemeFileTest, AFileInTheWayOfTheWriteIsReported) {
    // A folder where the file should be: the rename fails, also for root.
    std::filesystem::create_directory(file());
    ColourSchemeList list(file());
    list.WczytajKolory();
    EXPECT_TRUE(list.readOnly());
    const SchemeChange added = list.add(u"A", {});
    EXPECT_TRUE(added.changed);
    EXPECT_NE(added.message, "");
    EXPECT_EQ(list.schemes().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

// A named pipe where the file belongs: read without waiting, as a file that
// could not be read, and never written over.
TEST_F(SchemeFileTest, APipeInTheFilesPlaceIsNeverWaitedOnNorWrittenOver) {
    const test::PipeInPlace pipe(file());
    // The callback fails the test if it is ever called, so the pipe must never be written.
    ColourSchemeList list(file(), [](const std::filesystem::path&, std::string_view) {
        ADD_FAILURE() << "written";
        return false;
    });
    list.WczytajKolory();
    EXPECT_FALSE(pipe.blocked()) << "the schemes waited for a writer of the pipe";
    EXPECT_TRUE(list.readOnly());
    EXPECT_TRUE(list.schemes().empty());
    const SchemeChange added = list.add(u"A", {});
    EXPECT_TRUE(added.changed);
    EXPECT_EQ(added.message,
              "The colour schemes were not saved: kolory.txt is too large or could not be read.");
    EXPECT_TRUE(std::filesystem::is_fifo(file()));
}

// The loop stops only once the text is larger than kMaxSchemeFileBytes. The list shows what it
// read but is read-only, so a removal is reported and the file is left whole.
TEST_F(SchemeFileTest, AFileTooLargeToReadWholeIsNeverRewritten) {
    std::string large = kHeader;
    while (large.size() <= kMaxSchemeFileBytes)
        large += "name\r\n" + valuesText({1}) + "\r\n";
    writeFile(file(), large);
    ColourSchemeList list(file(), [](const std::filesystem::path&, std::string_view) {
        ADD_FAILURE() << "written";
        return false;
    });
    list.WczytajKolory();
    EXPECT_TRUE(list.readOnly());
    EXPECT_FALSE(list.schemes().empty());
    const SchemeChange removed = list.remove(0);
    EXPECT_TRUE(removed.changed);
    EXPECT_NE(removed.message, "");
    EXPECT_EQ(readFile(file()), large);
}

// The values text has a fixed width, so the added pair is as long as one of these pairs and would
// push the file past the limit. The list is writable, which shows the refusal comes from the size
// alone.
TEST_F(SchemeFileTest, AddingStopsWhereTheFileWouldBeTooLargeToRead) {
    std::string full = kHeader;
    const std::string pair = "name\r\n" + valuesText({1}) + "\r\n";
    while (full.size() + pair.size() <= kMaxSchemeFileBytes)
        full += pair;
    writeFile(file(), full);
    ColourSchemeList list(file());
    list.WczytajKolory();
    ASSERT_FALSE(list.readOnly());
    const SchemeChange added = list.add(u"name", {});
    EXPECT_FALSE(added.changed);
    EXPECT_NE(added.message, "");
    EXPECT_EQ(readFile(file()), full);
}

} // namespace
} // namespace qx7k::editor
