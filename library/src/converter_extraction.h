// The state of one extraction: the work map within the cave's size, the
// objects placed so far and the per-pass counts, with the passes that change
// them. A state can be saved and restored, so that configurations that begin
// with the same passes share them.
#pragma once

#include "converter_candidate.h"
#include "converter_counts.h"
#include "converter_passes.h"
#include "converter_pruned_search.h"

#include <vector>

namespace gallmond {

class Extraction {
public:
    Extraction(MapData& map, MapPos size, SearchMode mode);
    ~Extraction();
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

    // Copies the base layer in: cells set by the author are to be covered,
    // random ones are blocked.
    void prepare();
    void run(uint8_t pass, MapPos origin);

    CaveObjectList& objects() { return objects_; }
    const ConverterPassCounts& counts() const { return counts_; }

    struct Snapshot {
        std::vector<MapCell> cells;
        std::size_t objects;
        ConverterPassCounts counts;
    };
    Snapshot save() const;
    // Back to a saved state; objects placed since are deleted.
    void restore(const Snapshot& snapshot);

private:
    void place(std::unique_ptr<CaveObjectExt> object, const ExceptionList& exceptions);
    template <typename Attempt> void scan(uint8_t pass, Attempt attempt);
    bool ExtractInitialFill(MapPos origin, MapPos far);
    bool ExtractBorder(MapPos origin, MapPos far);
    int32_t openCells(int32_t x, int32_t y, int32_t dx, int32_t dy, CEID element) const;
    bool complexAt(int32_t x, int32_t y);
    void refreshCoverage(CEID element, int32_t y1, int32_t y2);
    bool lineAt(int32_t x, int32_t y, bool straightOnly);
    bool rasterAt(int32_t x, int32_t y, bool raster);

    MapData& map_;
    WorkArea area_;
    SearchMode mode_;
    CaveObjectList objects_;
    ConverterPassCounts counts_{};
    CoverageCounts coverage_;
    PrunedRasterSearch rasters_;
    ObjectCandidate runs_[4];
};

} // namespace gallmond
