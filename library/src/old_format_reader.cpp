// Reading one cave of the older own format: positional comma-separated values,
// a row of colours, optional tails, a random-fill array, per-level lists and a
// map of one-character codes.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "colors.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"
#include "numbers.h"
#include "text_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gallmond {
namespace {

constexpr const char* kMethod = "CaveData::ProcessCaveDataAsOldQX7K";
constexpr uint8_t kCaveSection = 1;
// The map holds the cave plus a one-cell border on every side.
constexpr int32_t kMaxOldSize = static_cast<int32_t>(kMapSize) - 2;
constexpr std::size_t kKeptOptionalValues = 16;

CEID oldCode(char code) { return GetCEIDFromCode(code, FF_OldQX7K); }

// The reader's view of the set's text from the position on; the position is
// the set reader's, so what this reader reads is consumed.
class OldText {
public:
    OldText(std::string_view text, std::size_t& pos) : text_(text), pos_(pos) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The character at the position; '\0' (no code) at the end.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void advance() {
        if (!atEnd())
            ++pos_;
    }

    // Line ends and spaces; a CR is a line end of a CR LF text, never data.
    void skipBlanks() {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    void pastComma() {
        const std::size_t comma = text_.find(',', pos_);
        pos_ = comma == std::string_view::npos ? text_.size() : comma + 1;
    }

    // A signed decimal at the position (0 when there is none), then past the next comma.
    int32_t number() {
        const int32_t value = atEnd() ? 0 : parseInt32(text_.substr(pos_));
        pastComma();
        return value;
    }

    // Five per-level values; past the end of the text each reads as 0, as any number there does.
    template <typename T> void levels(T (&values)[kLevels]) {
        for (T& value : values)
            value = static_cast<T>(number());
    }

    std::size_t position() const { return pos_; }
    std::string_view rest() const { return text_.substr(std::min(pos_, text_.size())); }

private:
    std::string_view text_;
    std::size_t& pos_;
};

template <typename T> void fillLevels(T (&values)[kLevels], T value) { std::fill_n(values, kLevels, value); }

// The older format stores colour channels on a 0..63 scale.
int32_t channel(int32_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} * 4, 0, 255));
}

CaveColor customColor(const int32_t* rgb) {
    CaveColor color = makeCaveColor(GALLMOND_CCID_CUSTOM);
    color.red = channel(rgb[0]);
    color.green = channel(rgb[1]);
    color.blue = channel(rgb[2]);
    return color;
}

// Progress of reading a file: behind the file prefix alone.
void logLine(CaveSetData& set, const std::string& text, bool error = false) { set.Log(text, true, error); }

// The old source text: up to the first '(' (the next cave's description; the
// caller knows where it is), or all but the last character.
std::string_view oldSourceText(const OldText& text, std::size_t paren) {
    const std::string_view rest = text.rest();
    if (paren != std::string_view::npos)
        return rest.substr(0, paren - text.position());
    return rest.empty() ? rest : rest.substr(0, rest.size() - 1);
}

// Header. Sizes beyond what the map holds with its border are clamped.
void readHeader(CaveData& cave, OldText& text) {
    CaveParamsExt& p = cave.AtParams();
    auto size = [&](const char* name) {
        const int32_t value = text.number();
        const int32_t clamped = std::clamp(value, 0, kMaxOldSize);
        if (clamped != value)
            cave.AddRemark(SPRTS("CaveSizeOutOfRange.%s[%d].Clamped[%d]", name, value, clamped), RK_Import,
                           true);
        return static_cast<uint32_t>(clamped);
    };
    p.width = size("Width");
    p.height = size("Height");
    p.visibleX1 = 0;
    p.visibleY1 = 0;
    p.visibleX2 = p.width - 1;
    p.visibleY2 = p.height - 1;
    fillLevels(p.diamondsRequired, static_cast<uint32_t>(text.number()));
    p.diamondValue = static_cast<uint32_t>(text.number());
    p.extraDiamondValue = 2 * p.diamondValue;
    fillLevels(p.magicWallTime, static_cast<uint32_t>(text.number()));
    p.magicWallConvertsAmoeba = 0;
    p.amoebaGrowthSlow = static_cast<float>(text.number());
    p.amoebaGrowthFast = p.amoebaGrowthSlow;
    fillLevels(p.amoebaTime, 999u);
    fillLevels(p.slimePermeability, static_cast<float>(text.number()));
    p.slimeMode = 0;
    fillLevels(p.caveTime, static_cast<uint32_t>(text.number()));
    p.intermission = text.peek() == 'b' || text.peek() == 'B' ? 1 : 0;
    text.pastComma();
    text.skipBlanks();
}

// Colours: background, three cave colours, amoeba, slime.
void readColors(CaveParamsExt& params, OldText& text) {
    for (CaveColor& color : params.colors)
        color = kPredefinedCaveColors[0];
    for (unsigned slot = 1; slot <= 6; ++slot) {
        const int32_t rgb[3] = {text.number(), text.number(), text.number()};
        params.colors[slot] = customColor(rgb);
    }
    params.colors[0] = params.colors[1];
    params.colors[7] = params.colors[4];
    params.colors[8] = params.colors[3];
    params.colors[9] = params.colors[3];
    text.skipBlanks();
}

// Optional values: numbers up to the map or the first element code.
void readOptionalValues(CaveSetData& set, CaveParamsExt& params, OldText& text) {
    std::vector<int32_t> values;
    std::size_t count = 0;
    for (;;) {
        text.skipBlanks();
        if (text.atEnd() || text.peek() == '{' || oldCode(text.peek()) < kElementCount)
            break;
        const int32_t value = text.number();
        if (values.size() < kKeptOptionalValues)
            values.push_back(value);
        ++count;
    }
    text.skipBlanks();
    const bool traceValues = set.params().GetGlobalFlag(GF_LogOldFormatValues) != 0;
    auto extraColors = [&] {
        for (unsigned i = 0; i < 3; ++i)
            params.colors[7 + i] = customColor(&values[3 * i]);
    };
    auto timing = [&](std::size_t first) {
        fillLevels(params.caveDelay, static_cast<uint32_t>(values[first]));
        params.bonusLife = static_cast<uint32_t>(values[first + 1]);
        fillLevels(params.amoebaThreshold, static_cast<uint32_t>(values[first + 2]));
    };
    switch (count) {
    case 0:
        break;
    case 3:
        timing(0);
        if (traceValues)
            logLine(set, SPRTS("found %d optional values: cave delay, bonus life, amoeba threshold", 3));
        break;
    case 9:
        extraColors();
        if (traceValues)
            logLine(set, SPRTS("found %d optional values: 3x 3 optional color values", 9));
        break;
    case 12:
        extraColors();
        timing(9);
        if (traceValues)
            logLine(set,
                    SPRTS("found %d optional values: 3x 3 optional color values and cave delay, bonus life, "
                          "amoeba threshold",
                          12));
        break;
    default:
        logLine(set, SPRTS("unrecognized %d optional values", static_cast<int>(count)));
        break;
    }
}

// Random-fill array, then the per-level lists that only follow one.
void readRandomFillAndLevels(CaveParamsExt& params, OldText& text) {
    if (text.peek() != '{') {
        std::vector<uint8_t> array;
        while (!text.atEnd() && oldCode(text.peek()) < kElementCount) {
            array.push_back(oldCode(text.peek()));
            text.advance();
        }
        params.setOldRandomFill(std::move(array));
        params.ConvertOldRandomFill();
        text.skipBlanks();
    }
    if (text.peek() != '{') {
        text.levels(params.randSeed);
        text.skipBlanks();
    }
    if (text.peek() != '{') {
        text.levels(params.diamondsRequired);
        text.skipBlanks();
    }
    if (text.peek() != '{') {
        text.levels(params.caveTime);
        text.skipBlanks();
    }
}

// The map in braces, one code per cell, inside a steel border that widens the cave by two.
void readMap(CaveData& cave, OldText& text) {
    CaveParamsExt& p = cave.AtParams();
    if (text.peek() != '{') {
        logLine(cave.caveSet(), "NoMapData", true);
        if (text.atEnd())
            cave.AddRemark("UnexpectedEndOfData.NoMapData", RK_Import, true);
        return;
    }
    text.advance();
    text.skipBlanks();
    MapData& map = cave.AtMapData();
    uint32_t missing = 0;
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            text.skipBlanks();
            if (text.atEnd())
                ++missing;
            CEID element = oldCode(text.peek());
            if (element >= kElementCount)
                element = E_VIRTUALRAND;
            *map.AtCell(MM_Base, x + 1, y + 1) =
                MapCell{element, element == E_VIRTUALRAND ? uint8_t{1} : uint8_t{0}};
            text.advance();
            text.skipBlanks();
        }
        text.skipBlanks();
    }
    if (missing > 0)
        cave.AddRemark(SPRTS("UnexpectedEndOfData.MissingMapCells[%u]", missing), RK_Import, true);
    p.width += 2;
    p.height += 2;
    p.visibleX2 += 2;
    p.visibleY2 += 2;
    CaveObjectRectangle border(E_STEELWALL, MapPos{0, 0},
                               MapPos{static_cast<int32_t>(p.width) - 1, static_cast<int32_t>(p.height) - 1});
    border.Apply(map, MM_Base, -1);
}

} // namespace

int CaveData::ProcessCaveDataAsOldQX7K(std::string& data) {
    std::size_t pos = 0;
    const int result = ProcessCaveDataAsOldQX7K(data, pos, data.find('('));
    data.erase(0, pos);
    return result;
}

int CaveData::ProcessCaveDataAsOldQX7K(std::string_view data, std::size_t& pos, std::size_t paren) {
    if (pos >= data.size()) {
        logFailedPrecondition(kMethod, "data.empty()");
        return GALLMOND_BAD_ARGUMENT;
    }
    CaveSetData& set = caveSet();
    const bool echo = set.params().GetSectionTrace(kCaveSection) != 0;
    if (echo)
        logLine(set, SPRTS("ImportingCave.Index[%d]", index()));

    CaveParamsExt& p = _params;
    // The set reader stores the description before it hands the cave over.
    const char* description = p.GetText(CK_Description);
    const std::optional<std::string> kept =
        description ? std::optional<std::string>(description) : std::nullopt;
    p.Reset(0);
    if (kept)
        p.SetText(CK_Description, kept->c_str());
    fillLevels(p.timeValue, 1u);

    OldText t(data, pos);
    t.skipBlanks();
    const std::string_view source = oldSourceText(t, paren);
    if (!set.admitOldSourceText(source.size()))
        return GALLMOND_FILE_TOO_LARGE;
    // Folded so that every line-end style gives the same checksum text.
    p.setOldSourceText(lfLineEnds(source));
    p.oldFormat = 1;

    readHeader(*this, t);
    readColors(p, t);
    readOptionalValues(set, p, t);
    readRandomFillAndLevels(p, t);
    readMap(*this, t);
    t.skipBlanks();

    if (echo)
        set.Log("", false, false);
    return GALLMOND_OK;
}

} // namespace gallmond
