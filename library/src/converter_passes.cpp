/*
 * Builds the pass lists of the configurations and runs the passes on an Extraction. prepare turns
 * the base layer into a work map of to-cover and blocked cells. place draws each object into the
 * work map and gives its exception cells their content back, so later passes still see them as to
 * cover. Border and InitialFill test the whole area once; the other passes scan it from the
 * top-left and try an object at each to-cover cell. save and restore copy the cells, the object
 * count and the pass counts.
 */
#include "converter_passes.h"

#include "converter_extraction.h"
#include "converter_search.h"
#include "elements.h"

#include <algorithm>

namespace gallmond {

std::vector<uint8_t> converterConfiguration(uint32_t configuration) {
    // The middle parts of the odd configurations; an even one puts InitialFill
    // in front of the next odd one's.
    static const std::vector<uint8_t> kMiddles[6] = {
        {PI_Complex, PI_LineHVOnly},
        {PI_Complex},
        {PI_Complex, PI_Raster, PI_LineHVOnly},
        {PI_Complex, PI_Raster},
        {PI_Raster, PI_Complex, PI_LineHVOnly},
        {PI_Raster, PI_Complex},
    };
    // Border comes first in every list. Configuration 4 gives Border, InitialFill, Complex,
    // Raster, LineHVOnly, Line, RasterSq, Point, and configuration 5 gives the same without
    // InitialFill; a number out of range gives Border alone.
    std::vector<uint8_t> passes{PI_Border};
    if (configuration >= kConverterConfigurations)
        return passes;
    if (configuration % 2 == 0)
        passes.push_back(PI_InitialFill);
    const std::vector<uint8_t>& middle = kMiddles[configuration / 2];
    passes.insert(passes.end(), middle.begin(), middle.end());
    passes.insert(passes.end(), {PI_Line, PI_RasterSq, PI_Point});
    return passes;
}

namespace {

bool toCover(MapCell cell) { return cell.element != 0 && cell.flag != 0; }

// The element with the most cells among 1..40 but UNKNOWN, the lowest id on
// ties; 0 when none of them has a cell.
CEID dominantElement(const std::array<uint32_t, kElementCount>& cells) {
    // The strict > keeps the first, lowest id among equal counts.
    CEID dominant = 0;
    for (CEID e = 1; e < kElementCount; ++e)
        if (e != E_UNKNOWN && cells[e] > 0 && (dominant == 0 || cells[e] > cells[dominant]))
            dominant = e;
    return dominant;
}

} // namespace

// area_ is declared before rasters_, so it is already set up when rasters_ is built from it.
Extraction::Extraction(MapData& map, MapPos size, SearchMode mode)
    : map_(map), area_{map.workMap(), size.x, size.y}, mode_(mode), rasters_(area_) {}

Extraction::~Extraction() = default;

void Extraction::prepare() {
    map_.CopyBaseLayer(MM_Work);
    for (int32_t y = 0; y < area_.height; ++y)
        for (int32_t x = 0; x < area_.width; ++x) {
            MapCell& cell = area_.at(x, y);
            // Base cells with flag 0 become to cover with flag 1; all other cells become blocked
            // {0, 0}.
            cell = cell.flag == 0 ? MapCell{cell.element, 1} : MapCell{0, 0};
        }
}

// The scan goes row by row from the top-left. Each cell still to cover gets one attempt, and each
// success raises the pass count; an object placed here can change cells the scan reaches later.
template <typename Attempt> void Extraction::scan(uint8_t pass, Attempt attempt) {
    for (int32_t y = 0; y < area_.height; ++y)
        for (int32_t x = 0; x < area_.width; ++x)
            if (toCover(area_.at(x, y)) && attempt(x, y))
                ++counts_[pass];
}

void Extraction::run(uint8_t pass, MapPos origin) {
    // Only the whole-area passes use origin; far is always the area's last cell.
    const MapPos far{area_.width - 1, area_.height - 1};
    switch (pass) {
    case PI_InitialFill:
        counts_[pass] += ExtractInitialFill(origin, far) ? 1 : 0;
        break;
    case PI_Border:
        counts_[pass] += ExtractBorder(origin, far) ? 1 : 0;
        break;
    case PI_Complex:
        // The coverage tables are rebuilt for each Complex pass, since earlier passes and restore
        // change the work map without updating them.
        if (mode_ == SearchMode::Pruned)
            coverage_.build(area_);
        scan(pass, [this](int32_t x, int32_t y) { return complexAt(x, y); });
        break;
    case PI_LineHVOnly:
    case PI_Line:
        scan(pass, [this, pass](int32_t x, int32_t y) { return lineAt(x, y, pass == PI_LineHVOnly); });
        break;
    case PI_Raster:
    case PI_RasterSq:
        if (mode_ == SearchMode::Pruned)
            rasters_.begin();
        scan(pass, [this, pass](int32_t x, int32_t y) { return rasterAt(x, y, pass == PI_Raster); });
        break;
    case PI_Point:
        scan(pass, [this](int32_t x, int32_t y) {
            // Places a point of the cell's own element, with no exceptions, at each cell still to
            // cover when this pass runs.
            place(std::make_unique<CaveObjectPoint>(area_.at(x, y).element, MapPos{x, y}), {});
            return true;
        });
        break;
    default:
        break;
    }
}

// The object draws itself into the work map; its exception cells get their
// content back, so they stay to be covered by a later object.
void Extraction::place(std::unique_ptr<CaveObjectExt> object, const ExceptionList& exceptions) {
    // Drawing comes first so that the restored exception cells are not drawn over again.
    object->Apply(map_, MM_Work, -1);
    for (const ConverterException& e : exceptions)
        area_.at(e.x, e.y) = MapCell{e.element, e.flag};
    objects_.push_back(std::move(object));
}

bool Extraction::ExtractInitialFill(MapPos origin, MapPos far) {
    // Counts the to-cover cells of each element; ids beyond the table are not counted.
    std::array<uint32_t, kElementCount> cells{};
    for (int32_t y = origin.y; y <= far.y; ++y)
        for (int32_t x = origin.x; x <= far.x; ++x)
            if (const MapCell c = area_.at(x, y); toCover(c) && c.element < kElementCount)
                ++cells[c.element];
    const CEID dominant = dominantElement(cells);
    // With nothing to cover, the pass counts as a success although nothing is placed.
    if (dominant == 0)
        return true;
    MapPos low = far, high = origin;
    for (int32_t y = origin.y; y <= far.y; ++y)
        for (int32_t x = origin.x; x <= far.x; ++x)
            if (const MapCell c = area_.at(x, y); toCover(c) && c.element == dominant) {
                low = {std::min(low.x, x), std::min(low.y, y)};
                high = {std::max(high.x, x), std::max(high.y, y)};
            }
    // Covered cells of the dominant element pass without counting.
    ExceptionList exceptions;
    uint32_t overlaps = 0;
    // Any rejected cell in the bounding box ends the pass with no object placed.
    for (int32_t y = low.y; y <= high.y; ++y)
        for (int32_t x = low.x; x <= high.x; ++x)
            if (!TestCandidateCell(area_, x, y, dominant, exceptions, overlaps))
                return false;
    const int64_t cellsInBox = (int64_t{high.x} - low.x + 1) * (int64_t{high.y} - low.y + 1);
    // Exceptions must stay below 81% of the box: 80 of 100 cells places the fill, 81 does not.
    // Either way the pass returns true.
    if (cellRatio(exceptions.size(), static_cast<uint64_t>(cellsInBox)) < kWholeMapThreshold)
        place(std::make_unique<CaveObjectFillRect>(dominant, low, high), exceptions);
    return true;
}

bool Extraction::ExtractBorder(MapPos origin, MapPos far) {
    const int32_t x0 = origin.x, y0 = origin.y, x1 = far.x, y1 = far.y;
    std::vector<MapPos> ring;
    // Each side stops one short of its last corner, where the next side starts, so each corner is
    // listed once. For 0..3 by 0..2 the sides give 3, 2, 3 and 2 cells.
    for (int32_t x = x0; x <= x1 - 1; ++x)
        ring.push_back({x, y0});
    for (int32_t y = y0; y <= y1 - 1; ++y)
        ring.push_back({x1, y});
    for (int32_t x = x1; x >= x0 + 1; --x)
        ring.push_back({x, y1});
    for (int32_t y = y1; y >= y0 + 1; --y)
        ring.push_back({x0, y});
    std::array<uint32_t, kElementCount> cells{};
    for (const MapPos p : ring) {
        const MapCell c = area_.at(p.x, p.y);
        // Every ring cell must still be to cover; otherwise nothing is placed and the pass fails.
        if (!toCover(c))
            return false;
        if (c.element < kElementCount)
            ++cells[c.element];
    }
    const CEID dominant = dominantElement(cells);
    // Equals the ring's length, which is 10 in the example above; a single-cell area has an empty
    // ring.
    const int64_t ringCells = 2 * ((int64_t{x1} - x0) + (int64_t{y1} - y0));
    if (dominant == 0 || ringCells <= 0)
        return true;
    ExceptionList exceptions;
    // Every ring cell of another element is an exception, kept with its content so it can be
    // restored after the outline is drawn.
    for (const MapPos p : ring)
        if (const MapCell c = area_.at(p.x, p.y); c.element != dominant)
            exceptions.push_back({p.x, p.y, c.element, c.flag});
    if (cellRatio(exceptions.size(), static_cast<uint64_t>(ringCells)) < kWholeMapThreshold)
        place(std::make_unique<CaveObjectRectangle>(dominant, origin, far), exceptions);
    return true;
}

// Cells from (x, y) on in a direction that a candidate of the element may draw
// on, up to the first rejected one.
int32_t Extraction::openCells(int32_t x, int32_t y, int32_t dx, int32_t dy, CEID element) const {
    int32_t n = 0;
    while (area_.inside(x + n * dx, y + n * dy) &&
           cellFit(area_.at(x + n * dx, y + n * dy), element) != CellFit::Rejected)
        ++n;
    return n;
}

bool Extraction::complexAt(int32_t x, int32_t y) {
    const CEID element = area_.at(x, y).element;
    const int32_t right = openCells(x, y, 1, 0, element);
    const int32_t down = openCells(x, y, 0, 1, element);
    // With fewer than two open cells to the right or down from the start, no rectangle is tried.
    if (right <= 1 || down <= 1)
        return false;
    // One past the last open cell in each direction bounds the searches.
    const MapPos bounds{x + right, y + down};
    CandidateBox fill{element, x, y, x, y, {1, 1}};
    CandidateBox outline = fill;
    ObjectCandidate filled, framed;
    if (mode_ == SearchMode::Direct) {
        if (SearchFillRect(area_, fill, filled.exceptions, filled.overlaps,
                           {kFillRectThreshold, bounds, {1, 1}}))
            filled.count = static_cast<uint32_t>(fillRectCells(fill));
        if (SearchRectangle(area_, outline, framed.exceptions, framed.overlaps,
                            {kRectangleThreshold, bounds, {2, 2}}))
            framed.count = static_cast<uint32_t>(rectangleCells(outline));
    } else {
        // The winners' exceptions and overlaps, gathered by testing them again.
        auto adopt = [this](std::optional<MapPos> corner, CandidateBox& box, ObjectCandidate& candidate,
                            auto tryPlacement, auto cellsOf) {
            if (!corner)
                return;
            box.x2 = corner->x;
            box.y2 = corner->y;
            tryPlacement(area_, box, candidate.exceptions, candidate.overlaps);
            candidate.count = static_cast<uint32_t>(cellsOf(box));
        };
        adopt(prunedSearchFillRect(coverage_, element, {x, y}, bounds, {1, 1}, fillRectLimit()), fill, filled,
              TryFillRectPlacement, fillRectCells);
        adopt(prunedSearchRectangle(coverage_, element, {x, y}, bounds, {2, 2}, rectangleLimit()), outline,
              framed, TryRectanglePlacement, rectangleCells);
    }
    const uint32_t fillGain = filled.GetGain();
    const uint32_t outlineGain = framed.GetGain();
    // The fill needs a strictly larger gain, so equal gains go to the outline.
    if (fillGain > 0 && fillGain > outlineGain) {
        place(std::make_unique<CaveObjectFillRect>(element, MapPos{x, y}, MapPos{fill.x2, fill.y2}),
              filled.exceptions);
        // The tables are refreshed after place because they are read from the updated work map,
        // and only for the rows the object spans.
        refreshCoverage(element, y, fill.y2);
        return true;
    }
    if (outlineGain > 0) {
        place(std::make_unique<CaveObjectRectangle>(element, MapPos{x, y}, MapPos{outline.x2, outline.y2}),
              framed.exceptions);
        refreshCoverage(element, y, outline.y2);
        return true;
    }
    return false;
}

void Extraction::refreshCoverage(CEID element, int32_t y1, int32_t y2) {
    if (mode_ == SearchMode::Pruned)
        coverage_.refreshRows(area_, element, y1, y2);
}

bool Extraction::lineAt(int32_t x, int32_t y, bool straightOnly) {
    const CEID element = area_.at(x, y).element;
    // Right, down, down-left, down-right: the order in which equal lengths win.
    static constexpr MapPos kDirections[4] = {{1, 0}, {0, 1}, {-1, 1}, {1, 1}};
    const int directions = straightOnly ? 2 : 4;
    uint32_t lengths[4] = {};
    uint32_t longest = 0;
    for (int d = 0; d < directions; ++d) {
        ObjectCandidate& run = runs_[d];
        run.Clear();
        const MapPos step = kDirections[d];
        // The run starts at (x, y) itself and grows until ExtendRun meets a cell it rejects.
        for (int32_t k = 0; run.ExtendRun(area_, x + k * step.x, y + k * step.y, element); ++k) {
        }
        run.TrimRun(kRunThreshold);
        lengths[d] = run.GetRunLength();
        longest = std::max(longest, lengths[d]);
    }
    if (longest <= 1)
        return false;
    for (int d = 0; d < directions; ++d) {
        if (lengths[d] != longest)
            continue;
        // The end is longest - 1 steps away; a run of 5 to the right from (3, 7) ends at (7, 7).
        const auto reach = static_cast<int32_t>(longest) - 1;
        const MapPos end{x + reach * kDirections[d].x, y + reach * kDirections[d].y};
        // The first direction with the longest run wins, and its exceptions come from that
        // direction's run record.
        place(std::make_unique<CaveObjectLine>(element, MapPos{x, y}, end), runs_[d].exceptions);
        return true;
    }
    return false;
}

bool Extraction::rasterAt(int32_t x, int32_t y, bool raster) {
    const RasterRules rules{raster ? 1 : 0, raster};
    // Direct mode searches the work map itself; pruned mode asks rasters_, which keeps its own
    // state.
    const std::optional<RasterChoice> choice = mode_ == SearchMode::Direct
                                                   ? directRasterChoice(area_, {x, y}, rules)
                                                   : rasters_.choose({x, y}, rules);
    if (!choice)
        return false;
    const CEID element = area_.at(x, y).element;
    const CandidateBox box{element, x, y, choice->corner.x, choice->corner.y, choice->steps};
    ExceptionList exceptions;
    uint32_t overlaps = 0;
    // The choice carries no exceptions, so placement is tested again to gather them.
    TryRasterPlacement(area_, box, exceptions, overlaps);
    place(std::make_unique<CaveObjectRaster>(element, MapPos{x, y}, choice->counts, choice->steps),
          exceptions);
    // rasters_ is told of the placed box so that its state follows the work map.
    if (mode_ == SearchMode::Pruned)
        rasters_.placed(box);
    return true;
}

Extraction::Snapshot Extraction::save() const {
    Snapshot s{{}, objects_.size(), counts_};
    // Only the area's cells are stored, densely, width cells per row.
    s.cells.reserve(static_cast<std::size_t>(area_.width) * area_.height);
    for (int32_t y = 0; y < area_.height; ++y)
        s.cells.insert(s.cells.end(), &area_.at(0, y), &area_.at(0, y) + area_.width);
    return s;
}

void Extraction::restore(const Snapshot& snapshot) {
    for (int32_t y = 0; y < area_.height; ++y)
        std::copy_n(&snapshot.cells[static_cast<std::size_t>(y) * area_.width], area_.width, &area_.at(0, y));
    // Objects placed after the snapshot are dropped. The coverage tables are not restored, since
    // each Complex pass rebuilds them.
    objects_.resize(snapshot.objects);
    counts_ = snapshot.counts;
}

void ExtractObjects(CaveObjectList& objects, MapData& map, MapPos origin, MapPos size,
                    ConverterPassCounts& counts, const std::vector<uint8_t>& passes, SearchMode mode) {
    if (size.x <= 0 || size.y <= 0)
        return;
    Extraction extraction(map, size, mode);
    extraction.prepare();
    for (const uint8_t pass : passes)
        extraction.run(pass, origin);
    // The objects are moved into the caller's list, which may already hold some.
    for (std::unique_ptr<CaveObjectExt>& object : extraction.objects())
        objects.push_back(std::move(object));
    // The counts are added rather than assigned, so they accumulate over calls.
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] += extraction.counts()[i];
}

} // namespace gallmond
