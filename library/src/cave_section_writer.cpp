// Writing a cave's [cave] section.
#include "attribute_writer.h"
#include "bdcff_text.h"
#include "cave_data.h"
#include "cave_objects.h"
#include "elements.h"
#include "keywords.h"

#include <vector>

namespace gallmond {
namespace {

consteval uint8_t section(std::string_view name) { return keywordNumber(SectionNames, name); }

void addLine(std::string& out, std::string_view line) {
    out += line;
    out += '\n';
}

// True when the element's map character reads back as the element itself.
bool hasOwnMapCode(CEID element) {
    return element < kElementCount &&
           GetCEIDFromCode(CaveElementTable[element].bdcffCode, FF_BDCFF) == element;
}

// Cells whose map character reads back as another element (the stoneflies
// share the butterflies' characters, several elements share "?") go out also as
// points, drawn over their cells before the cave's own objects. Objects make the
// map builder draw a steel frame first: with objects of its own the cave has the
// frame anyway and its frame cells need no point; without, the points bring
// back the frame cells the frame would now cover.
std::vector<CaveObjectPoint> standInPoints(const MapData& map, const CaveParamsExt& params) {
    const uint32_t w = params.areaWidth();
    const uint32_t h = params.areaHeight();
    const bool framed = map.getObjectCount() > 0;
    const auto onFrame = [&](uint32_t x, uint32_t y) { return x == 0 || y == 0 || x + 1 == w || y + 1 == h; };
    std::vector<CaveObjectPoint> points;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const MapCell& cell = map.base()[cellIndex(x, y)];
            if (cell.flag == 0 && cell.element < kElementCount && !hasOwnMapCode(cell.element) &&
                !(framed && onFrame(x, y)))
                points.emplace_back(cell.element, MapPos{static_cast<int32_t>(x), static_cast<int32_t>(y)});
        }
    if (framed || points.empty())
        return points;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const MapCell& cell = map.base()[cellIndex(x, y)];
            if (onFrame(x, y) && cell.flag == 0 && cell.element != E_STEELWALL && hasOwnMapCode(cell.element))
                points.emplace_back(cell.element, MapPos{static_cast<int32_t>(x), static_cast<int32_t>(y)});
        }
    return points;
}

} // namespace

uint32_t CaveData::ExportBDCFF(std::string& out, int32_t level) {
    addLine(out, openingTag(section("cave")));
    _params.ExportBDCFF(out);
    for (const std::string& remark : remarkValuesToWrite(remarks_))
        addLine(out, ExportBDCFF_Value(caveKey("Remark"), remark));

    std::vector<CaveObjectPoint> points;
    if (map_.anyCellSet()) {
        addLine(out, openingTag(section("map")));
        map_.ExportMapLines(out, level);
        addLine(out, closingTag(section("map")));
        points = standInPoints(map_, _params);
    }
    if (!points.empty() || map_.getObjectCount() > 0) {
        addLine(out, openingTag(section("objects")));
        for (const CaveObjectPoint& point : points)
            addLine(out, point.Export());
        ExportCaveObjects(map_, out);
        addLine(out, closingTag(section("objects")));
    }
    if (const char* demo = _params.getDemoData(); demo && *demo) {
        addLine(out, openingTag(section("demo")));
        addLine(out, lineSafeText(demo));
        addLine(out, closingTag(section("demo")));
    }
    addLine(out, closingTag(section("cave")));
    addLine(out, "");
    return 0;
}

} // namespace gallmond
