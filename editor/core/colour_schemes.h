// The named colour schemes of "kolory.txt": the file's two versions, the sort
// the file is written in, and the list the palette's Colors page edits.
#pragma once

#include "editor/core/typed_name.h"
#include "game/common/rgb.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx7k::editor {

inline constexpr int kCaveColourCount = 9;
inline constexpr int kSchemeValueCount = 3 * kCaveColourCount;
// R, G, B of the cave's colours 0..8.
using SchemeBytes = std::array<uint8_t, kSchemeValueCount>;

inline constexpr std::string_view kSchemeFileName = "kolory.txt";
inline constexpr std::string_view kSchemeFileHeader = "QX7K kolory ver 2";
// A larger file is read only up to here, and then never rewritten: what lies
// past the cut would be lost.
inline constexpr std::size_t kMaxSchemeFileBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxSchemes = 10000;

// Tlista_kolorow: `values` is the file's values line as read (version 2) or
// as rebuilt from the bytes, and is what the file gets back.
struct ColourScheme {
    std::string name;
    std::string values;
    SchemeBytes bytes{};
    bool operator==(const ColourScheme&) const = default;
};

struct SchemeFileContents {
    std::vector<ColourScheme> schemes;
    bool damaged = false; // a value was not a number and reads as 0
    bool cut = false;     // the size or count limit left schemes unread
};

// Reads a file's text: a value that is not a number reads as 0 and reading goes
// on with the next one; LF and CR LF both end lines.
SchemeFileContents parseColourSchemes(std::string_view text);
// The version-2 file of the schemes in their present order, CR LF lines.
std::string encodeColourSchemes(const std::vector<ColourScheme>& schemes);
// Each byte as three digits followed by ",".
std::string schemeValuesText(const SchemeBytes& bytes);
void RebuildSchemeValues(ColourScheme& scheme);
// Stable, by the names with a..z upper-cased, bytes compared unsigned.
void SortujKolory(std::vector<ColourScheme>& schemes);

// The scheme combo box: the buttons' state and the selection after a refill.
struct SchemeListState {
    bool useEnabled = false;
    bool deleteEnabled = false;
    int selected = -1;
    bool operator==(const SchemeListState&) const = default;
};
SchemeListState OdswiezKolory(std::size_t schemeCount, int selected);

// How a scheme's item is drawn: nine equal swatches across its width, a red
// frame one pixel inside the focused item, the name in white over a dark copy
// one pixel right and down.
inline constexpr int kSchemeItemHeight = 20;
inline constexpr Rgb kSchemeFocusFrame{255, 0, 0};
inline constexpr Rgb kSchemeNameColour{255, 255, 255};
inline constexpr Rgb kSchemeNameShadow{0x20, 0x20, 0x20};
struct SwatchSpan {
    int left = 0;
    int right = 0; // one past the last pixel
    bool operator==(const SwatchSpan&) const = default;
};
SwatchSpan schemeSwatchSpan(int swatch, int itemWidth);
std::array<Rgb, kCaveColourCount> schemeColours(const SchemeBytes& bytes);

// What a user's change did: the list may have changed even when `message`
// reports that the file could not be written.
struct SchemeChange {
    bool changed = false;
    int index = -1; // where the added or renamed scheme went after the sort
    std::string message;
};

using SchemeFileWriter = std::function<bool(const std::filesystem::path&, std::string_view)>;

// A scheme's name is a line of kolory.txt, no file's name: it is refused only
// for what that line cannot hold (nothing, a line break or another control
// character, a character without a Windows-1250 byte).
TypedName checkSchemeName(std::u16string_view typed);

// The list and its file. The file is written only after a change the user made,
// through a temporary file and a rename; a failed write keeps the list and is
// tried again with the next change or flush().
class ColourSchemeList {
public:
    explicit ColourSchemeList(std::filesystem::path file, SchemeFileWriter writer = {});

    // Missing file: an empty list and no message.
    void WczytajKolory();
    const std::vector<ColourScheme>& schemes() const { return schemes_; }
    // True when the last read left schemes unread or could not read the file.
    bool readOnly() const { return readOnly_; }
    bool unsaved() const { return unsaved_; }

    SchemeChange add(std::u16string_view typedName, const SchemeBytes& colours);
    SchemeChange rename(int index, std::u16string_view typedName);
    SchemeChange remove(int index);
    // Writes a change that an earlier write failed to save; "" when all is saved.
    std::string flush();

private:
    std::string ZapiszKolory();

    std::filesystem::path file_;
    SchemeFileWriter writer_;
    std::vector<ColourScheme> schemes_;
    bool readOnly_ = false;
    bool unsaved_ = false;
};

} // namespace qx7k::editor
