/*
 * Reads, writes and describes the drawing objects of a cave's [objects] section. ImportCaveObjects
 * reads the section line by line and tracks [Level=...] blocks in a five-flag level mask. It
 * creates an object of the named kind and lets that object's Import parse the value text through
 * the shared importValues frame: split on blanks, check the count, store the values, check bounds.
 * Rejected lines become import remarks on the owning cave, and accepted objects must pass the
 * set's admitObject before joining the map's list. ExportCaveObjects writes the list back,
 * wrapping objects that are not on every level in a level block.
 */
#include "cave_objects.h"

#include "cave_data.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"
#include "numbers.h"
#include "text_scan.h"

#include <vector>

namespace gallmond {
namespace {

// Indexed by kind: the eight names cover kinds 0 to 7, and both random-fill kinds share one name.
constexpr const char* kClassNames[] = {"CaveObjectPoint",      "CaveObjectLine",      "CaveObjectRectangle",
                                       "CaveObjectFillRect",   "CaveObjectRaster",    "CaveObjectAdd",
                                       "CaveObjectRandomFill", "CaveObjectRandomFill"};

std::string className(int8_t kind) {
    return kind >= 0 && kind < OK_Unknown ? kClassNames[kind] : "CaveObjectExt";
}

// The values are runs of non-blank characters, so leading, trailing or repeated blanks and tabs
// give no empty values; for example, "  3  4 x" gives "3", "4", "x". The views point into data and
// must not outlive it.
std::vector<std::string_view> splitValues(std::string_view data) {
    std::vector<std::string_view> values;
    std::size_t i = 0;
    while (i < data.size()) {
        while (i < data.size() && isBlankOrTab(data[i]))
            ++i;
        const std::size_t start = i;
        while (i < data.size() && !isBlankOrTab(data[i]))
            ++i;
        if (i > start)
            values.push_back(data.substr(start, i - start));
    }
    return values;
}

CEID elementOf(std::string_view name) { return GetCEIDByName(name); }

// The shared frame of every Import: empty text, too few values, the class's own
// storing, the checks, and the echo of the objects section.
template <typename Store>
int importValues(CaveObjectExt& object, std::string_view data, std::size_t fewest, Store store) {
    const std::string method = className(object.kind) + "::Import";
    if (data.empty()) {
        logFailedPrecondition(method, "data.empty()");
        return GALLMOND_BAD_ARGUMENT;
    }
    const std::vector<std::string_view> values = splitValues(data);
    // fewest is only a minimum; each class's store decides what extra values mean.
    if (values.size() < fewest) {
        logFailedPrecondition(method, "values.size()<" + std::to_string(fewest));
        return GALLMOND_BAD_ARGUMENT;
    }
    // A nonzero result from store ends the import before the bounds check.
    if (const int result = store(values))
        return result;
    // VerifyBounds is Verify unless a class overrides it; Rectangle also requires ordered corners,
    // and Raster replaces Verify itself.
    if (!object.VerifyBounds()) {
        logFailedPrecondition(method, "!Verify()");
        return 7;
    }
    return 0;
}

// Read as the other closing tags are: what follows the "]" (often a blank left
// by a hand edit) does not keep the section open.
bool closesObjects(std::string_view line) {
    constexpr uint8_t kObjects = keywordNumber(SectionNames, "objects");
    bool closing = false;
    // Only a closing tag of the objects section counts; an opening [objects] tag does not.
    return ParseSectionTag(line, closing) == kObjects && closing;
}

void addImportRemark(MapData& map, const std::string& text) {
    // With no owning cave the remark is dropped.
    if (CaveData* cave = map.AtParams().owner())
        cave->AddRemark(text, RK_Import, true);
}

std::string trimLineEnd(std::string_view line) {
    // Trailing CR and NUL are removed, so CRLF text reads like LF text; for example, "Point=1 2
    // x\r" becomes "Point=1 2 x".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace

// ---------------------------------------------------------------------------
// Base

void CaveObjectExt::MarkElements(uint8_t* table, int32_t level) const {
    // An object not on the level marks nothing, and level -1 marks every object.
    if (!isOnLevel(level))
        return;
    // Ids of kElementCount or more, such as an unset element, are skipped so the table is indexed
    // only below kElementCount.
    if (element1 < kElementCount)
        table[element1] = 1;
    if (element2 < kElementCount)
        table[element2] = 1;
}

bool CaveObjectExt::Verify() const {
    // Only the first four values are held below 200; values 4 and 5 are not checked here.
    for (int i = 0; i < 4; ++i)
        if (values[i] >= 200)
            return false;
    return element1 < kElementCount && element2 < kElementCount;
}

bool CaveObjectExt::IsOnAllLevels() const {
    for (uint8_t flag : levels)
        if (!flag)
            return false;
    return true;
}

bool CaveObjectExt::isOnLevel(int32_t level) const {
    // A level past the five flags counts as not on it.
    return level < 0 || (level < static_cast<int32_t>(levels.size()) && levels[level] != 0);
}

std::string_view CaveObjectExt::kindName() const {
    return keywordName(ObjectKinds, static_cast<uint8_t>(kind));
}

// ---------------------------------------------------------------------------
// Point

CaveObjectPoint::CaveObjectPoint(CEID element, MapPos position) : CaveObjectExt(OK_Point) {
    // The position is stored twice so values 2 and 3 hold an end equal to the start, the same
    // layout as the two-corner kinds.
    element1 = element2 = element;
    values = {position.x, position.y, position.x, position.y, 0, 0};
}

int CaveObjectPoint::Import(std::string_view data) {
    return importValues(*this, data, 3, [&](const std::vector<std::string_view>& v) {
        values[0] = values[2] = parseInt32(v[0]);
        values[1] = values[3] = parseInt32(v[1]);
        element1 = element2 = elementOf(v[2]);
        return 0;
    });
}

std::string CaveObjectPoint::Export() const {
    std::string line(kindName());
    // For example, a point at 3 4 is written as its kind name, "=", then "3 4" and the element
    // name.
    return AppendFormattedText(line += "=", "%d %d %s", values[0], values[1], elementName(element1).data());
}

std::string CaveObjectPoint::Describe() const {
    return SPRTS("%s.Position[%d][%d]", kindName().data(), values[0], values[1]);
}

// ---------------------------------------------------------------------------
// Line, Rectangle, FillRect

CaveObjectTwoCorners::CaveObjectTwoCorners(ObjectKind objectKind, CEID element, MapPos start, MapPos end)
    : CaveObjectExt(objectKind) {
    element1 = element2 = element;
    values = {start.x, start.y, end.x, end.y, 0, 0};
}

int CaveObjectTwoCorners::Import(std::string_view data) {
    return importValues(*this, data, 5, [&](const std::vector<std::string_view>& v) {
        for (int i = 0; i < 4; ++i)
            values[i] = parseInt32(v[i]);
        element1 = element2 = elementOf(v[4]);
        // A sixth value sets FillRect's fill element; without it the fill equals the border
        // element. Line and Rectangle ignore extra values.
        if (kind == OK_FillRect && v.size() > 5)
            element2 = elementOf(v[5]);
        return 0;
    });
}

// Only element1 is written; FillRect's override appends element2.
std::string CaveObjectTwoCorners::Export() const {
    std::string line(kindName());
    return AppendFormattedText(line += "=", "%d %d %d %d %s", values[0], values[1], values[2], values[3],
                               elementName(element1).data());
}

std::string CaveObjectTwoCorners::Describe() const {
    return SPRTS("%s.Begin[%d][%d].End[%d][%d]", kindName().data(), values[0], values[1], values[2],
                 values[3]);
}

int64_t CaveObjectLine::CellCount() const {
    // The cell count is the longer axis span plus one; for example, (0,0) to (5,2) gives dx 6 and
    // dy 3, so 6 cells.
    const int64_t dx = int64_t{values[2]} - values[0] + 1;
    const int64_t dy = int64_t{values[3]} - values[1] + 1;
    return dx > dy ? dx : dy;
}

int64_t CaveObjectRectangle::CellCount() const {
    // The border count is two times the sum of the spans; for example, (0,0) to (3,2) gives
    // 2*(3+2)=10, the outline of a 4 by 3 box.
    return 2 * ((int64_t{values[2]} - values[0]) + (int64_t{values[3]} - values[1]));
}

bool CaveObjectRectangle::VerifyBounds() const {
    // The corners must be in order: x1<=x2 and y1<=y2.
    return Verify() && values[0] <= values[2] && values[1] <= values[3];
}

CaveObjectFillRect::CaveObjectFillRect(CEID element, CEID fill, MapPos start, MapPos end)
    : CaveObjectTwoCorners(OK_FillRect, element, start, end) {
    // The base constructor set both elements to the border element; the fill then replaces
    // element2.
    element2 = fill;
}

std::string CaveObjectFillRect::Export() const {
    std::string line = CaveObjectTwoCorners::Export();
    // The fill name is written only for a valid id, so an unset fill gives the five-value form.
    if (element2 < kElementCount)
        AppendFormattedText(line, " %s", elementName(element2).data());
    return line;
}

int64_t CaveObjectFillRect::CellCount() const {
    // Every cell of the box is counted; for example, (0,0) to (3,2) gives 4*3=12.
    return (int64_t{values[2]} - values[0] + 1) * (int64_t{values[3]} - values[1] + 1);
}

// ---------------------------------------------------------------------------
// Raster

CaveObjectRaster::CaveObjectRaster(CEID element, MapPos start, MapPos counts, MapPos steps)
    : CaveObjectExt(OK_Raster) {
    element1 = element2 = element;
    values = {start.x, start.y, counts.x, counts.y, steps.x, steps.y};
}

int CaveObjectRaster::Import(std::string_view data) {
    return importValues(*this, data, 7, [&](const std::vector<std::string_view>& v) {
        for (int i = 0; i < 6; ++i)
            values[i] = parseInt32(v[i]);
        element1 = element2 = elementOf(v[6]);
        return 0;
    });
}

std::string CaveObjectRaster::Export() const {
    std::string line(kindName());
    return AppendFormattedText(line += "=", "%d %d %d %d %d %d %s", values[0], values[1], values[2],
                               values[3], values[4], values[5], elementName(element1).data());
}

std::string CaveObjectRaster::Describe() const {
    return SPRTS("%s.Begin[%d][%d].Elements[%d][%d].Step[%d][%d]", kindName().data(), values[0], values[1],
                 values[2], values[3], values[4], values[5]);
}

int64_t CaveObjectRaster::CellCount() const {
    // Counts below 1 are counted as 1, so the result is at least 1.
    const int64_t cx = values[2] < 1 ? 1 : values[2];
    const int64_t cy = values[3] < 1 ? 1 : values[3];
    return cx * cy;
}

bool CaveObjectRaster::Verify() const {
    for (int i = 0; i < 4; ++i)
        if (values[i] >= 200)
            return false;
    if (element1 >= kElementCount || element2 >= kElementCount || values[2] < 1 || values[3] < 1)
        return false;
    // The last drawn cell is start + (count-1)*step, counted in 64 bits; for example, start 10,
    // count 5 and step 3 give 10+4*3=22, which passes.
    const int64_t lastX = int64_t{values[0]} + (int64_t{values[2]} - 1) * values[4];
    const int64_t lastY = int64_t{values[1]} + (int64_t{values[3]} - 1) * values[5];
    return lastX < 200 && lastY < 200;
}

// ---------------------------------------------------------------------------
// Add

CaveObjectAdd::CaveObjectAdd(MapPos offset, CEID search, CEID placed) : CaveObjectExt(OK_Add) {
    element1 = search;
    element2 = placed;
    values = {offset.x, offset.y, 0, 0, 0, 0};
}

int CaveObjectAdd::Import(std::string_view data) {
    return importValues(*this, data, 3, [&](const std::vector<std::string_view>& v) {
        values[0] = parseInt32(v[0]);
        values[1] = parseInt32(v[1]);
        element1 = elementOf(v[2]);
        // Without a fourth value, element2 keeps its previous value.
        if (v.size() > 3)
            element2 = elementOf(v[3]);
        return 0;
    });
}

std::string CaveObjectAdd::Export() const {
    return SPRTS("%s=%d %d %s %s", kindName().data(), values[0], values[1], elementName(element1).data(),
                 elementName(element2).data());
}

std::string CaveObjectAdd::Describe() const {
    return SPRTS("%s.Offset[%d][%d].Element1[%s].Element2[%s]", kindName().data(), values[0], values[1],
                 elementName(element1).data(), elementName(element2).data());
}

// ---------------------------------------------------------------------------
// RandomFillC64

CaveObjectRandomFill::CaveObjectRandomFill() : CaveObjectExt(OK_RandomFillC64) {
    element1 = element2 = E_NONE;
}

int CaveObjectRandomFill::Import(std::string_view data) {
    return importValues(*this, data, 10, [&](const std::vector<std::string_view>& v) {
        const std::size_t n = v.size();
        // Ten values are fixed: four coordinates, five seeds and the initial element. Pairs of
        // element and probability follow, and an odd value left at the end is the replace-only
        // element. For example, 13 values give 1 pair plus v[12] as element2, 11 values give no
        // pair plus v[10], and 20 values give 5 pairs and are refused, so 19 values is the most.
        const std::size_t pairs = n < 12 ? 0 : 1 + (n - 12) / 2;
        if (pairs > entries.size()) {
            logFailedPrecondition("CaveObjectRandomFill::Import", "values.size()>19");
            return GALLMOND_BAD_ARGUMENT;
        }
        for (int i = 0; i < 4; ++i)
            values[i] = parseInt32(v[i]);
        for (int i = 0; i < 5; ++i)
            seeds[i] = parseInt32(v[4 + i]);
        element1 = elementOf(v[9]);
        for (std::size_t k = 0; k < pairs; ++k) {
            const CEID element = elementOf(v[10 + 2 * k]);
            const int32_t probability = parseInt32(v[11 + 2 * k]);
            // An invalid pair is logged and skipped, and its slot keeps whatever it held.
            if (element >= kElementCount || element == E_VIRTUALRAND || probability < 0) {
                logFailedPrecondition("CaveObjectRandomFill::Import",
                                      SPRTS("InvalidData[%d]", static_cast<int>(k)));
                continue;
            }
            // Pairs fill the last slots; for example, with 2 pairs, k=0 goes to entries[2] and k=1
            // to entries[3].
            entries[entries.size() - pairs + k] = {element, probability};
        }
        if (10 + 2 * pairs < n)
            element2 = elementOf(v[10 + 2 * pairs]);
        return 0;
    });
}

std::string CaveObjectRandomFill::Export() const {
    std::string line(kindName());
    // Each piece ends with a blank, and the pop_back below removes the last one.
    AppendFormattedText(line += "=", "%d %d %d %d ", values[0], values[1], values[2], values[3]);
    for (int32_t seed : seeds)
        AppendFormattedText(line, "%d ", seed);
    AppendFormattedText(line, "%s ", elementName(element1).data());
    // Only entries that take part are written, so unused slots do not come back on import.
    for (const RandomFillObjectEntry& e : entries)
        if (e.takesPart())
            AppendFormattedText(line, "%s %d ", elementName(e.element).data(), e.probability);
    if (element2 != E_NONE)
        AppendFormattedText(line, "%s ", elementName(element2).data());
    line.pop_back();
    return line;
}

std::string CaveObjectRandomFill::Describe() const {
    std::string text = SPRTS("%s.Begin[%d][%d].End[%d][%d].Seeds[", kindName().data(), values[0], values[1],
                             values[2], values[3]);
    for (std::size_t i = 0; i < seeds.size(); ++i)
        AppendFormattedText(text, i ? "/%d" : "%d", seeds[i]);
    AppendFormattedText(text, "].InitFill[%s].Elements[", elementName(element1).data());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].takesPart())
            continue;
        AppendFormattedText(text, "%s/%d", elementName(entries[i].element).data(), entries[i].probability);
        // A separator follows each written entry held in the first three slots.
        if (i < 3)
            text += "][";
    }
    text += "]";
    if (element2 != E_NONE)
        AppendFormattedText(text, "ReplaceOnly[%s]", elementName(element2).data());
    return text;
}

void CaveObjectRandomFill::MarkElements(uint8_t* table, int32_t level) const {
    if (!isOnLevel(level))
        return;
    // element1 and element2 are marked by the base, then each entry that takes part.
    CaveObjectExt::MarkElements(table, level);
    for (const RandomFillObjectEntry& e : entries)
        if (e.takesPart())
            table[e.element] = 1;
}

// ---------------------------------------------------------------------------
// The section

int8_t GetObjectKindByName(std::string_view name) { return static_cast<int8_t>(objectKindNumber(name)); }

std::unique_ptr<CaveObjectExt> newCaveObject(int8_t kind) {
    switch (kind) {
    case OK_Point:
        return std::make_unique<CaveObjectPoint>();
    case OK_Line:
        return std::make_unique<CaveObjectLine>();
    case OK_Rectangle:
        return std::make_unique<CaveObjectRectangle>();
    case OK_FillRect:
        return std::make_unique<CaveObjectFillRect>();
    case OK_Raster:
        return std::make_unique<CaveObjectRaster>();
    case OK_Add:
        return std::make_unique<CaveObjectAdd>();
    case OK_RandomFillC64:
        return std::make_unique<CaveObjectRandomFill>();
    // OK_RandomFill has no class, so its name ends here with null and is reported as unrecognised.
    default:
        return nullptr;
    }
}

bool ImportCaveObjects(std::string_view text, std::size_t& pos, MapData& map) {
    CaveSetData& set = map.AtParams().caveSet();
    // Section trace 2 turns on the echo of every imported object.
    const bool echo = set.params().GetSectionTrace(2) != 0;
    if (echo)
        set.Log("[objects]", true, false);
    // The mask applies to each following object until a [/Level] line resets it.
    std::array<uint8_t, 5> levels{1, 1, 1, 1, 1};
    bool closed = false;
    // Reading stops when the set refuses the import, at the end of the text, at the closing tag,
    // or when admitObject refuses an object.
    while (!set.importRefused()) {
        while (pos < text.size() && isBlankOrTab(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        const std::size_t end = text.find('\n', pos);
        const std::string line =
            trimLineEnd(text.substr(pos, end == std::string_view::npos ? text.npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end + 1;

        // An empty line is logged and then handled like any other line below.
        if (line.empty())
            logFailedPrecondition("IsClosingTag", "data.empty()");
        else if (closesObjects(line)) {
            closed = true;
            break;
        }
        // The text after the seven characters of "[Level=" is split at commas and each piece is
        // read as a level number. Numbers outside 1..5 are ignored, so a block naming none leaves
        // its objects on no level.
        if (line.starts_with("[Level")) {
            levels.fill(0);
            const std::string_view pieces =
                line.size() > 7 ? std::string_view(line).substr(7) : std::string_view();
            std::size_t start = 0;
            while (start <= pieces.size() && !pieces.empty()) {
                const std::size_t comma = pieces.find(',', start);
                const int32_t n =
                    parseInt32(pieces.substr(start, comma == pieces.npos ? pieces.npos : comma - start));
                if (n >= 1 && n <= 5)
                    levels[n - 1] = 1;
                if (comma == pieces.npos)
                    break;
                start = comma + 1;
            }
            continue;
        }
        if (line.starts_with("[/Level")) {
            levels.fill(1);
            continue;
        }
        // A line without "=" gives an empty name and empty data.
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? std::string() : line.substr(0, equals);
        const std::string data = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        std::unique_ptr<CaveObjectExt> object = newCaveObject(GetObjectKindByName(name));
        if (!object) {
            addImportRemark(map,
                            SPRTS("CaveObject.Unrecognized.Object[%s].Data[%s]", name.c_str(), data.c_str()));
            continue;
        }
        // The mask is set before Import because Import leaves levels alone.
        object->levels = levels;
        if (object->Import(data) != 0) {
            addImportRemark(map,
                            SPRTS("CaveObject.InvalidData.Object[%s].Data[%s]", name.c_str(), data.c_str()));
            continue;
        }
        // A refused object is not added and ends the section with closed false, with pos just past
        // its line.
        if (!set.admitObject(map, *object))
            break;
        // The echo happens before the move below, while object still holds the object.
        if (echo)
            set.Log(MakeLogPrefix(className(object->kind) + "::Import") + object->Describe(), true, false);
        map.objects().push_back(std::move(object));
    }
    if (echo)
        set.Log("[/objects]", true, false);
    return closed;
}

void ExportCaveObjects(const MapData& map, std::string& out) {
    for (const auto& object : map.objects()) {
        // Only objects missing from one of the five levels get a level block.
        const bool levelBlock = !object->IsOnAllLevels();
        if (levelBlock) {
            out += "[Level=";
            for (std::size_t level = 0; level < object->levels.size(); ++level)
                if (object->levels[level])
                    AppendFormattedText(out, "%d,", static_cast<int>(level + 1));
            // The trailing comma becomes "]"; for example, levels 1 and 3 give "[Level=1,3]". With
            // no level set, "[Level=" becomes "[Level]", which reads back as no levels.
            out.back() = ']';
            out += '\n';
        }
        out += object->Export();
        out += '\n';
        if (levelBlock)
            out += "[/Level]\n";
    }
}

// clone copies the object's own class, so the copy keeps its kind and extra fields.
void CloneCaveObject(MapData& map, const CaveObjectExt& object) { map.objects().push_back(object.clone()); }

void DeleteCaveObjects(MapData& map) { map.objects().clear(); }

} // namespace gallmond
