/*
 * Reads, edits and writes the colour scheme file: pairs of a name line and a values line, in the
 * newer format behind a header line. parseColourSchemes cuts the text to kMaxSchemeFileBytes,
 * splits it into lines and turns each values line into bytes. Old-format values are scaled from
 * six bits and rewritten as new-format text. ColourSchemeList holds the schemes, a read-only flag
 * set when the file was cut or unreadable, and an unsaved flag. add, rename and remove keep the
 * list in order of the ASCII-uppercased names, then write the whole file through the writer; flush
 * retries a write that failed.
 */
#include "editor/core/colour_schemes.h"

#include "editor/core/typed_name.h"
#include "game/common/ascii_case.h"
#include "game/config/safe_file.h"
#include "game/core/text_routines.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <system_error>
#include <utility>

namespace qx7k::editor {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Three padded digits and a comma per value, as schemeValuesText writes them.
constexpr std::size_t kValuesTextSize = 4 * kSchemeValueCount;

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number with an optional sign; out-of-range values saturate.
bool parseInteger(std::string_view text, int64_t& value) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // from_chars takes a '-' but not a '+', so the '+' was removed above. On out of range it still
    // consumes all the digits, so the end check below passes.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return false;
    if (error == std::errc::result_out_of_range) {
        value =
            text.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        return true;
    }
    return error == std::errc{};
}

// Fills the bytes from the values text; true when every value was a number.
bool readValues(ColourScheme& scheme, bool sixBit) {
    std::string_view rest = scheme.values;
    bool whole = true;
    for (uint8_t& byte : scheme.bytes) {
        const std::size_t comma = rest.find(',');
        // Each value must end in a comma. Bytes left without a value keep what they held, and text
        // after the last comma is ignored.
        if (comma == std::string_view::npos)
            break;
        int64_t value = 0;
        if (!parseInteger(rest.substr(0, comma), value)) {
            whole = false;
            value = 0;
        }
        // The old files held 0..63 per component; x 4 kept in a byte as they always were.
        byte = sixBit ? static_cast<uint8_t>((static_cast<uint64_t>(value) & 0x3F) << 2)
                      : static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
        rest.remove_prefix(comma + 1);
    }
    return whole;
}

std::vector<std::string_view> splitLines(std::string_view text, bool cut) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            // A cut leaves half a line behind.
            if (!cut)
                lines.push_back(text);
            break;
        }
        std::string_view line = text.substr(0, end);
        // Removes the CR of a CR LF line end.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Puts the schemes in name order; gives the new place of schemes[tracked], -1
// when that is no scheme.
int sortSchemes(std::vector<ColourScheme>& schemes, int tracked) {
    std::vector<std::string> keys;
    keys.reserve(schemes.size());
    for (const ColourScheme& scheme : schemes)
        keys.push_back(asciiUpper(scheme.name));
    // An index array is sorted instead of the schemes so the tracked scheme's new place can be
    // found. The stable sort keeps equal names in their earlier order.
    std::vector<std::size_t> order(schemes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // std::string compares its bytes as unsigned char.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t left, std::size_t right) { return keys[left] < keys[right]; });
    std::vector<ColourScheme> sorted;
    sorted.reserve(schemes.size());
    int position = -1;
    for (const std::size_t i : order) {
        if (static_cast<int>(i) == tracked)
            position = static_cast<int>(sorted.size());
        sorted.push_back(std::move(schemes[i]));
    }
    schemes = std::move(sorted);
    return position;
}

// The exact byte count encodeColourSchemes writes, so the size limits checked in add and rename
// match the file that results.
std::size_t encodedSize(const std::vector<ColourScheme>& schemes) {
    std::size_t size = kSchemeFileHeader.size() + kLineEnd.size();
    for (const ColourScheme& scheme : schemes)
        size += scheme.name.size() + scheme.values.size() + 2 * kLineEnd.size();
    return size;
}

} // namespace

SchemeFileContents parseColourSchemes(std::string_view text) {
    SchemeFileContents contents;
    if (text.size() > kMaxSchemeFileBytes) {
        text = text.substr(0, kMaxSchemeFileBytes);
        contents.cut = true;
    }
    const std::vector<std::string_view> lines = splitLines(text, contents.cut);
    // The header may stand anywhere in the first line.
    const bool version2 = !lines.empty() && lines.front().find(kSchemeFileHeader) != std::string_view::npos;
    for (std::size_t i = version2 ? 1 : 0; i < lines.size(); i += 2) {
        const bool hasValues = i + 1 < lines.size();
        // In a cut file, a name line without its values line is dropped.
        if (!hasValues && contents.cut)
            break;
        const std::string_view values = hasValues ? lines[i + 1] : std::string_view{};
        const bool lastPair = i + 2 >= lines.size();
        // A trailing empty pair, such as blank lines at the end, adds no scheme.
        if (lastPair && lines[i].empty() && values.empty())
            break;
        if (contents.schemes.size() == kMaxSchemes) {
            // Hitting the scheme limit marks the contents as cut, which makes the list read-only
            // when loaded.
            contents.cut = true;
            break;
        }
        ColourScheme scheme{std::string(lines[i]), std::string(values), {}};
        if (!readValues(scheme, !version2))
            contents.damaged = true;
        if (!version2)
            RebuildSchemeValues(scheme);
        contents.schemes.push_back(std::move(scheme));
    }
    return contents;
}

std::string encodeColourSchemes(const std::vector<ColourScheme>& schemes) {
    std::string text;
    text.reserve(encodedSize(schemes));
    // The header is always written, so a saved file is read back in the newer format.
    text.append(kSchemeFileHeader).append(kLineEnd);
    for (const ColourScheme& scheme : schemes)
        text.append(scheme.name).append(kLineEnd).append(scheme.values).append(kLineEnd);
    return text;
}

std::string schemeValuesText(const SchemeBytes& bytes) {
    std::string text;
    text.reserve(kValuesTextSize);
    for (const uint8_t byte : bytes)
        text.append(IntToStrZeroPad(3, byte)).append(",");
    return text;
}

void RebuildSchemeValues(ColourScheme& scheme) { scheme.values = schemeValuesText(scheme.bytes); }

void SortujKolory(std::vector<ColourScheme>& schemes) { sortSchemes(schemes, -1); }

SchemeListState OdswiezKolory(std::size_t schemeCount, int selected) {
    if (schemeCount == 0)
        return {};
    // A selection outside the list falls back to the first scheme; an empty list gives the default
    // state.
    if (selected < 0 || static_cast<std::size_t>(selected) >= schemeCount)
        selected = 0;
    return {true, true, selected};
}

SwatchSpan schemeSwatchSpan(int swatch, int itemWidth) {
    // Both edges are rounded down, so neighbouring spans share an edge and the last one ends
    // exactly at itemWidth.
    return {swatch * itemWidth / kCaveColourCount, (swatch + 1) * itemWidth / kCaveColourCount};
}

std::array<Rgb, kCaveColourCount> schemeColours(const SchemeBytes& bytes) {
    std::array<Rgb, kCaveColourCount> colours{};
    for (int k = 0; k < kCaveColourCount; ++k)
        colours[k] = {bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
    return colours;
}

ColourSchemeList::ColourSchemeList(std::filesystem::path file, SchemeFileWriter writer)
    : file_(std::move(file)), writer_(std::move(writer)) {
    if (!writer_)
        writer_ = writeFileAtomically;
}

void ColourSchemeList::WczytajKolory() {
    schemes_.clear();
    unsaved_ = false;
    readOnly_ = false;
    std::string text;
    // One byte past the limit is read, so parseColourSchemes sees that an oversized file is too
    // long and marks it cut.
    const FileRead read = readRegularFile(file_, kMaxSchemeFileBytes + 1, text);
    if (read != FileRead::Read) {
        // A named pipe or anything else in the file's place is never written over.
        readOnly_ = read != FileRead::Missing;
        return;
    }
    SchemeFileContents contents = parseColourSchemes(text);
    schemes_ = std::move(contents.schemes);
    readOnly_ = contents.cut;
}

std::string ColourSchemeList::ZapiszKolory() {
    // unsaved_ is set first, so a read-only refusal or a failed write leaves it true and flush
    // tries again.
    unsaved_ = true;
    if (readOnly_)
        return "The colour schemes were not saved: " + std::string(kSchemeFileName) +
               " is too large or could not be read.";
    if (!writer_(file_, encodeColourSchemes(schemes_)))
        return "An error occured while trying to save the colour schemes.";
    unsaved_ = false;
    return {};
}

TypedName checkSchemeName(std::u16string_view typed) { return checkTypedName(typed); }

SchemeChange ColourSchemeList::add(std::u16string_view typedName, const SchemeBytes& colours) {
    const TypedName name = checkSchemeName(typedName);
    if (!name.accepted())
        return {false, -1, name.refusal};
    ColourScheme scheme{name.bytes, schemeValuesText(colours), colours};
    // The size is checked before the scheme is added, so a refused scheme leaves the list and the
    // file unchanged.
    if (schemes_.size() >= kMaxSchemes ||
        encodedSize(schemes_) + scheme.name.size() + scheme.values.size() + 2 * kLineEnd.size() >
            kMaxSchemeFileBytes)
        return {false, -1, "There are too many colour schemes to add another."};
    schemes_.push_back(std::move(scheme));
    // The new scheme is last before sorting, and the returned index is its place after sorting.
    const int index = sortSchemes(schemes_, static_cast<int>(schemes_.size()) - 1);
    return {true, index, ZapiszKolory()};
}

SchemeChange ColourSchemeList::rename(int index, std::u16string_view typedName) {
    if (index < 0 || static_cast<std::size_t>(index) >= schemes_.size())
        return {};
    const TypedName name = checkSchemeName(typedName);
    if (!name.accepted())
        return {false, -1, name.refusal};
    std::string& current = schemes_[index].name;
    // The old name's bytes are taken out and the new name's are added.
    if (encodedSize(schemes_) - current.size() + name.bytes.size() > kMaxSchemeFileBytes)
        return {false, -1, "The name is too long."};
    current = name.bytes;
    const int moved = sortSchemes(schemes_, index);
    return {true, moved, ZapiszKolory()};
}

SchemeChange ColourSchemeList::remove(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= schemes_.size())
        return {};
    schemes_.erase(schemes_.begin() + index);
    // Schemes read from the file are not sorted when loaded, so this sort may also reorder them.
    sortSchemes(schemes_, -1);
    return {true, -1, ZapiszKolory()};
}

// Writes only when an earlier save did not finish; otherwise returns an empty message.
std::string ColourSchemeList::flush() { return unsaved_ ? ZapiszKolory() : std::string{}; }

} // namespace qx7k::editor
