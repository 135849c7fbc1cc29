// Drawing cave objects into a map target. Objects are not clipped to the cave
// area, only to the 200 x 200 layer; walks are computed in 64 bits and limited
// to the layer, so hostile coordinates neither overflow nor take long.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"
#include "log.h"
#include "random.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace gallmond {
namespace {

constexpr int64_t kLast = static_cast<int64_t>(kMapSize) - 1;

bool inLayer(int64_t x, int64_t y) { return x >= 0 && x <= kLast && y >= 0 && y <= kLast; }

void plot(MapData& map, uint8_t mode, int64_t x, int64_t y, CEID element) {
    if (inLayer(x, y) && element < kElementCount)
        *map.AtCell(mode, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = MapCell{element, 0};
}

// Rectangle walk: border cells get the border element, inside cells the fill
// element; reversed corners draw nothing.
void drawBox(MapData& map, uint8_t mode, int64_t x1, int64_t y1, int64_t x2, int64_t y2, CEID border,
             CEID fill, bool filled) {
    if (x2 < x1 || y2 < y1)
        return;
    const int64_t left = std::max<int64_t>(x1, 0);
    const int64_t right = std::min(x2, kLast);
    for (int64_t y = std::max<int64_t>(y1, 0); y <= std::min(y2, kLast); ++y) {
        if (y == y1 || y == y2 || filled) {
            for (int64_t x = left; x <= right; ++x)
                plot(map, mode, x, y, x == x1 || x == x2 || y == y1 || y == y2 ? border : fill);
        } else {
            plot(map, mode, x1, y, border);
            plot(map, mode, x2, y, border);
        }
    }
}

// Logs what an object draws when global flag 4 asks for it; the text is only
// made then.
template <typename Text> void traceApply(const MapData& map, const char* method, Text text) {
    CaveSetData& set = map.AtParams().caveSet();
    if (set.params().GetGlobalFlag(GF_LogObjects))
        set.Log(MakeLogPrefix(method) + text(), true, false);
}

// The indices i in [0, count) for which start + i * step lies in the layer.
struct IndexRange {
    int64_t first, last; // empty when first > last
};

IndexRange layerIndices(int64_t start, int64_t step, int64_t count) {
    if (count < 1)
        return {0, -1};
    if (step == 0)
        return start >= 0 && start <= kLast ? IndexRange{0, 0} : IndexRange{0, -1};
    auto floorDiv = [](int64_t dividend, int64_t divisor) {
        return dividend / divisor - ((dividend % divisor != 0) && ((dividend < 0) != (divisor < 0)) ? 1 : 0);
    };
    auto ceilDiv = [&](int64_t dividend, int64_t divisor) { return -floorDiv(-dividend, divisor); };
    int64_t lo, hi;
    if (step > 0) {
        lo = ceilDiv(-start, step);
        hi = floorDiv(kLast - start, step);
    } else {
        lo = ceilDiv(kLast - start, step);
        hi = floorDiv(-start, step);
    }
    return {std::max<int64_t>(lo, 0), std::min<int64_t>(hi, count - 1)};
}

// The classic cave generator on an object's own two bytes, able to skip ahead
// by any number of steps: its state repeats within 65536 steps.
class ObjectGenerator {
public:
    explicit ObjectGenerator(uint32_t seed) : state_{(seed / 256) % 256, seed % 256} {}

    uint8_t next() { return NextC64Random(state_); }

    void skip(unsigned __int128 steps) {
        constexpr unsigned __int128 kDirect = 1u << 17;
        if (steps <= kDirect) {
            for (unsigned __int128 i = 0; i < steps; ++i)
                next();
            return;
        }
        // Find where the sequence from here enters its cycle and how long it is.
        std::vector<int32_t> seen(65536, -1);
        C64Random probe = state_;
        int32_t step = 0;
        while (seen[key(probe)] < 0) {
            seen[key(probe)] = step++;
            NextC64Random(probe);
        }
        const auto mu = static_cast<unsigned __int128>(seen[key(probe)]);
        const auto lambda = static_cast<unsigned __int128>(step) - mu;
        const unsigned __int128 reduced = mu + (steps - mu) % lambda;
        for (unsigned __int128 i = 0; i < reduced; ++i)
            next();
    }

private:
    static std::size_t key(const C64Random& state) {
        return ((state.first & 0xFFu) << 8) | (state.second & 0xFFu);
    }
    C64Random state_;
};

// Most generator steps that ObjectGenerator::skip takes at once: a direct
// walk, or finding the cycle and walking within it.
constexpr uint64_t kLongestSkip = uint64_t{1} << 18;

// The cells between two coordinates (either order) that lie in the layer.
uint64_t layerSpan(int64_t from, int64_t to) {
    const int64_t low = std::max<int64_t>(std::min(from, to), 0);
    const int64_t high = std::min<int64_t>(std::max(from, to), kLast);
    return high < low ? 0 : static_cast<uint64_t>(high - low + 1);
}

} // namespace

uint64_t drawnCells(const CaveObjectExt& object) {
    const auto& v = object.values;
    switch (object.kind) {
    case OK_Point:
        return 1;
    case OK_Line:
        return std::max(layerSpan(v[0], v[2]), layerSpan(v[1], v[3]));
    case OK_Rectangle:
        return 2 * (layerSpan(v[0], v[2]) + layerSpan(v[1], v[3]));
    case OK_FillRect:
        return layerSpan(v[0], v[2]) * layerSpan(v[1], v[3]);
    case OK_Raster: {
        const IndexRange rows = layerIndices(v[1], v[5], v[3]);
        const IndexRange columns = layerIndices(v[0], v[4], v[2]);
        const auto count = [](IndexRange range) {
            return range.first > range.last ? uint64_t{0}
                                            : static_cast<uint64_t>(range.last - range.first + 1);
        };
        return count(rows) * count(columns);
    }
    case OK_Add:
        // Walks the whole cave area, which may grow to the whole layer.
        return kMapSize * kMapSize;
    case OK_RandomFillC64: {
        // The generator also steps past the cells outside the layer: once for
        // the rows above it, and on each row drawn for the columns beside it.
        const uint64_t rows = layerSpan(v[1], v[3]);
        if (rows == 0)
            return 0;
        const uint64_t columns = layerSpan(v[0], v[2]);
        const auto width = static_cast<uint64_t>(std::abs(int64_t{v[2]} - v[0]) + 1);
        const auto above = static_cast<uint64_t>(
            std::clamp<int64_t>(-int64_t{std::min(v[1], v[3])}, 0, static_cast<int64_t>(kLongestSkip)));
        return rows * (columns + std::min(width - columns, kLongestSkip)) +
               std::min(above * width, kLongestSkip);
    }
    default:
        return 0;
    }
}

void MapData::ApplyObjects(uint8_t mode, int32_t level) {
    if (objects_.empty())
        return;
    CaveSetData& set = owner_->caveSet();
    if (set.params().GetGlobalFlag(GF_LogObjects))
        set.Log(MakeLogPrefix("MapData::ApplyObjects") + SPRTS("ForcingBoundaryRectObject.[%s]", "STEELWALL"),
                true, false);
    drawBox(*this, mode, 0, 0, int64_t{owner_->width} - 1, int64_t{owner_->height} - 1, E_STEELWALL,
            E_STEELWALL, false);
    for (const auto& object : objects_) {
        if (!object->isOnLevel(level))
            continue;
        if (object->Apply(*this, mode, level) != 0)
            if (CaveData* cave = owner_->owner())
                cave->AddRemark(SPRTS("ObjectApplyFailed.ObjectData[%s]", object->Export().c_str()),
                                RK_Custom, true);
    }
}

int32_t CaveObjectPoint::Apply(MapData& map, uint8_t mode, int32_t) {
    traceApply(map, "CaveObjectPoint::Apply", [this] { return Describe(); });
    plot(map, mode, values[0], values[1], element1);
    return 0;
}

int32_t CaveObjectLine::Apply(MapData& map, uint8_t mode, int32_t) {
    traceApply(map, "CaveObjectLine::Apply", [this] { return Describe(); });
    int64_t x1 = values[0], y1 = values[1], x2 = values[2], y2 = values[3];
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t dx = x2 - x1;
    const int64_t dy = std::abs(y2 - y1);
    const int64_t ystep = y1 < y2 ? 1 : -1;
    // Start at the first major coordinate that can lie in the layer, with the
    // error and minor coordinate the walk from x1 would have reached there.
    const int64_t first = std::max<int64_t>(x1, 0);
    const int64_t last = std::min<int64_t>(x2, kLast);
    if (first > last)
        return 0;
    const auto k = static_cast<__int128>(first - x1);
    const __int128 steps = dx > 0 ? (2 * __int128{dy} * k + dx) / (2 * __int128{dx}) : 0;
    int64_t y = static_cast<int64_t>(y1 + ystep * steps);
    auto error = static_cast<int64_t>(2 * __int128{dy} * k - 2 * __int128{dx} * steps);
    for (int64_t x = first; x <= last; ++x) {
        if (steep)
            plot(map, mode, y, x, element1);
        else
            plot(map, mode, x, y, element1);
        error += 2 * dy;
        if (error >= dx) {
            y += ystep;
            error -= 2 * dx;
        }
    }
    return 0;
}

int32_t CaveObjectRectangle::Apply(MapData& map, uint8_t mode, int32_t) {
    traceApply(map, "CaveObjectRectangle::Apply", [this] { return Describe(); });
    drawBox(map, mode, values[0], values[1], values[2], values[3], element1, element1, false);
    return 0;
}

int32_t CaveObjectFillRect::Apply(MapData& map, uint8_t mode, int32_t) {
    traceApply(map, "CaveObjectFillRect::Apply", [this] { return Describe(); });
    drawBox(map, mode, values[0], values[1], values[2], values[3], element1,
            element2 < kElementCount ? element2 : element1, true);
    return 0;
}

int32_t CaveObjectRaster::Apply(MapData& map, uint8_t mode, int32_t) {
    traceApply(map, "CaveObjectRaster::Apply", [this] { return Export(); });
    const IndexRange rows = layerIndices(values[1], values[5], values[3]);
    const IndexRange columns = layerIndices(values[0], values[4], values[2]);
    for (int64_t j = rows.first; j <= rows.last; ++j)
        for (int64_t i = columns.first; i <= columns.last; ++i)
            plot(map, mode, values[0] + i * values[4], values[1] + j * values[5], element1);
    return 0;
}

int32_t CaveObjectAdd::Apply(MapData& map, uint8_t mode, int32_t) {
    traceApply(map, "CaveObjectAdd::Apply", [this] { return Export(); });
    CaveSetData& set = map.AtParams().caveSet();
    const int64_t dx = values[0];
    const int64_t dy = values[1];
    // Both lines are capped: a cave holds thousands of objects, and each unplaceable cell reports.
    if (dx < 0 || dy < 0)
        set.Log(MakeLogPrefix("CaveObjectAdd::Apply") +
                    SPRTS("NegativeIncValues[%d][%d].[%s].[%s]", values[0], values[1],
                          elementName(element1).data(), elementName(element2).data()),
                true, false, true);
    RepeatedLine unplaceable(LogSink::Log);
    const int64_t width = map.AtParams().areaWidth();
    const int64_t height = map.AtParams().areaHeight();
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            if (map.AtCell(mode, static_cast<uint32_t>(x), static_cast<uint32_t>(y))->element != element1)
                continue;
            const int64_t tx = x + dx;
            const int64_t ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) {
                set.logRepeated(
                    unplaceable,
                    [&] {
                        return MakeLogPrefix("CaveObjectAdd::Apply") +
                               SPRTS("CanNotPlace[%d].Pos[%lld][%lld]", static_cast<int>(element2),
                                     static_cast<long long>(tx), static_cast<long long>(ty));
                    },
                    true);
                continue;
            }
            plot(map, mode, tx, ty, element2);
        }
    return 0;
}

int32_t CaveObjectRandomFill::Apply(MapData& map, uint8_t mode, int32_t level) {
    traceApply(map, "CaveObjectRandomFill::Apply", [this] { return Describe(); });
    const int64_t xmin = std::min(values[0], values[2]), xmax = std::max(values[0], values[2]);
    const int64_t ymin = std::min(values[1], values[3]), ymax = std::max(values[1], values[3]);
    const bool ownSeed = level >= 0 && level < 5 && seeds[level] >= 0;
    const int32_t seed =
        ownSeed ? seeds[level] : static_cast<int32_t>(map.AtParams().caveSet().shared.draw() % 1000000);
    ObjectGenerator generator(static_cast<uint32_t>(seed));

    const int64_t width = xmax - xmin + 1;
    // Cells outside the layer are not visited, but their generator steps are taken.
    const int64_t firstRow = std::max<int64_t>(ymin, 0);
    const int64_t lastRow = std::min<int64_t>(ymax, kLast);
    const int64_t firstColumn = std::max<int64_t>(xmin, 0);
    const int64_t lastColumn = std::min<int64_t>(xmax, kLast);
    if (firstRow > lastRow || firstColumn > lastColumn)
        return 0;
    unsigned __int128 pending =
        static_cast<unsigned __int128>(firstRow - ymin) * static_cast<uint64_t>(width);
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        pending += static_cast<uint64_t>(firstColumn - xmin);
        generator.skip(pending);
        pending = 0;
        for (int64_t x = firstColumn; x <= lastColumn; ++x) {
            const uint8_t r = generator.next();
            MapCell& cell = *map.AtCell(mode, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (element2 != E_NONE && element2 != cell.element)
                continue;
            CEID value = element1;
            for (const RandomFillObjectEntry& e : entries)
                if (e.takesPart() && r < e.probability)
                    value = e.element;
            if (value == E_NONE)
                continue;
            if (level < 0)
                value = cell.element;
            if (value < kElementCount)
                cell = MapCell{value, 0};
        }
        pending = static_cast<uint64_t>(xmax - lastColumn);
    }
    return 0;
}

} // namespace gallmond
