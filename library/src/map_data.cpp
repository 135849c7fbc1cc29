/*
 * Keeps a cave's play and base layers and its objects for the owning CaveParamsExt. A cell with
 * flag 1 is unset, so it is left to the random fill; flag 0 marks a cell the map set. Clear resets
 * both layers, the set's work map and the objects. Init copies the base layer into the layer
 * chosen by mode, seeds the set's C64 generator, fills the unset cells of the play layer through
 * InitRandom and then applies the objects. Export and debug calls read the base layer or a chosen
 * one.
 */
#include "map_data.h"

#include "cave_objects.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "elements.h"
#include "log.h"
#include "random.h"

#include <algorithm>
#include <array>
#include <vector>

namespace gallmond {
namespace {

// Any id beyond the table counts as dirt where a cell is filled from it.
CEID fillElement(const CaveParamsExt& params) {
    return params.initialFill < kElementCount ? params.initialFill : CEID{E_DIRT};
}

bool hasRandomFill(const CaveParamsExt& params) {
    // Either new-format entries or an old-format array counts as a random fill.
    return params.GetRandomFillElements() > 0 || params.oldRandomFill().has_value();
}

// What MapData::Clear leaves in the owner's layers.
LayerClear clearedLayer(const CaveParamsExt& owner) {
    return {{fillElement(owner), 1}, {E_STEELWALL, 1}, owner.areaWidth(), owner.areaHeight()};
}

} // namespace

MapData::MapData(CaveParamsExt& owner)
    : play_(clearedLayer(owner)), base_(clearedLayer(owner)), owner_(&owner) {
    // The layers are built already cleared; Clear also clears the work map and the objects.
    Clear();
}

MapData::~MapData() = default;

MapLayer& MapData::workMap() const { return owner_->caveSet().workMap(); }

CaveObjectExt* MapData::atObject(uint32_t index) const {
    return index < objects_.size() ? objects_[index].get() : nullptr;
}

void MapData::Clear() {
    const LayerClear clear = clearedLayer(*owner_);
    play_.clear(clear);
    base_.clear(clear);
    // Only the converter reads the work map: it is cleared when it is next used.
    owner_->caveSet().clearWorkMap(clear);
    ClearObjects();
}

bool MapData::anyCellSet() const {
    // A layer not made yet holds its clear, every cell left to the random fill.
    if (!base_.made())
        return false;
    const MapLayer& base = base_.cells();
    for (uint32_t y = 0; y < owner_->areaHeight(); ++y)
        for (uint32_t x = 0; x < owner_->areaWidth(); ++x)
            if (base[cellIndex(x, y)].flag == 0)
                return true;
    return false;
}

void MapData::settleUnsetCells() {
    // With no cell set, the base returns to its clear; otherwise every unset cell becomes
    // E_VIRTUALRAND, still flagged 1.
    if (!anyCellSet()) {
        base_.clear(clearedLayer(*owner_));
        return;
    }
    MapLayer& base = base_.cells();
    for (uint32_t y = 0; y < owner_->areaHeight(); ++y)
        for (uint32_t x = 0; x < owner_->areaWidth(); ++x)
            if (MapCell& cell = base[cellIndex(x, y)]; cell.flag != 0)
                cell = MapCell{E_VIRTUALRAND, 1};
}

void MapData::CopyBaseLayer(uint8_t mode) {
    const uint32_t width = owner_->areaWidth();
    const uint32_t height = owner_->areaHeight();
    const MapLayer& base = this->base();
    // Modes past MM_Work are copied cell by cell through AtCell; the others are copied row by row,
    // and a target that is the base itself is skipped.
    if (mode > MM_Work) {
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                *AtCell(mode, x, y) = base[cellIndex(x, y)];
        return;
    }
    MapCell* target = AtCell(mode, 0, 0);
    if (target == base.data())
        return;
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(&base[cellIndex(0, y)], width, target + cellIndex(0, y));
}

void MapData::Init(int32_t level, uint8_t mode) {
    // Level -1 means no level: the seed is left alone, and InitRandom only writes placeholders or
    // the fill element.
    if (level < -1 || level >= kLevels) {
        logFailedPrecondition("MapData::Init", SPRTS("InvalidParameter.Level[%d]", level));
        return;
    }
    CaveSetData& set = owner_->caveSet();
    CopyBaseLayer(mode);
    if (level >= 0) {
        int32_t seed = owner_->randSeed[level];
        // A negative seed draws a fresh one in 0..999998 from the shared generator.
        if (seed < 0)
            seed = static_cast<int32_t>(set.shared.draw() % 999999);
        set.c64 = {0, static_cast<uint32_t>(seed)};
    }
    InitRandom(level);
    bool anyRandom = false;
    const MapLayer& base = this->base();
    for (uint32_t y = 0; y < owner_->areaHeight() && !anyRandom; ++y)
        for (uint32_t x = 0; x < owner_->areaWidth(); ++x)
            if (base[cellIndex(x, y)].flag) {
                anyRandom = true;
                break;
            }
    // A map with no unset cell, or a height of 0, resets the generator to {0, 30} whatever seed
    // was chosen.
    if (owner_->height == 0 || !anyRandom)
        set.c64 = {0, 30};
    ApplyObjects(mode, level);
}

void MapData::InitRandom(int32_t level) {
    CaveParamsExt& p = *owner_;
    MapLayer& play = this->play();
    const uint32_t width = p.areaWidth();
    const uint32_t height = p.areaHeight();
    if (level < 0 || level >= kLevels || !hasRandomFill(p)) {
        // Example: Init(-1) on a cave with a random fill leaves E_VIRTUALRAND in each unset cell.
        const CEID value = hasRandomFill(p) ? static_cast<CEID>(E_VIRTUALRAND) : fillElement(p);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (play[cellIndex(x, y)].flag)
                    play[cellIndex(x, y)].element = value;
        return;
    }
    std::vector<CEID> buffer(static_cast<std::size_t>(width) * height);
    CaveSetData& set = owner_->caveSet();
    p.UpdateRandomFillElementsMap();

    if (p.oldFormat) {
        int32_t seed = p.randSeed[level];
        if (seed < 0)
            seed = static_cast<int32_t>(set.shared.draw() % 999999);
        set.lcg.start(static_cast<uint32_t>(seed));
        const auto& array = p.oldRandomFill();
        // The generator has already been started when an empty array returns early, leaving unset
        // cells untouched.
        if (!array || array->empty()) {
            set.Log(MakeLogPrefix("MapData::InitRandom") + "NotValidOrEmptyRandomFillQX7K", true, false);
            return;
        }
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                buffer[y * width + x] = (*array)[set.lcg.below(static_cast<int32_t>(array->size()))];
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (play[cellIndex(x, y)].flag)
                    play[cellIndex(x, y)].element = buffer[((y + 1) % height) * width + (x + 1) % width];
        return;
    }

    // The entry sequence: the probability map from the highest probability down,
    // or the first four list entries in list order. Entries that take no part
    // are left out.
    std::vector<RandomFillEntry> sequence;
    auto take = [&](const RandomFillEntry& entry) {
        if (entry.element < kElementCount && entry.probability > 0)
            sequence.push_back(entry);
    };
    // The whole probability map is used under the global flag, or for an extended cave with more
    // than four entries.
    const bool wholeMap = set.params().GetGlobalFlag(GF_RandomFillWholeMap) ||
                          (p.extendedQX7K && p.GetRandomFillElements() > 4);
    if (wholeMap) {
        for (auto it = p.probabilityMap().rbegin(); it != p.probabilityMap().rend(); ++it)
            take(*it->second);
    } else {
        for (uint32_t i = 0; i < std::min<uint32_t>(4, p.GetRandomFillElements()); ++i)
            take(*p.AtRandomFillElement(i));
    }
    // What each generator value 0..255 turns into: a later entry overrides.
    std::array<CEID, 256> valueOf;
    valueOf.fill(fillElement(p));
    // Example: entries A (probability 100) then B (40) turn values 0..39 into B, 40..99 into A and
    // 100..255 into the fill element.
    for (int32_t r = 0; r < 256; ++r)
        for (const RandomFillEntry& e : sequence)
            if (r < e.probability)
                valueOf[r] = e.element;
    // Steel rows draw no generator values; every other cell draws exactly one.
    const bool steelRows = !p.randomElementsOnBorder;
    C64Random generator = set.c64;
    for (uint32_t y = 0; y < height; ++y) {
        CEID* row = buffer.data() + static_cast<std::size_t>(y) * width;
        if (steelRows && (y == 0 || y == height - 1)) {
            std::fill_n(row, width, CEID{E_STEELWALL});
            continue;
        }
        for (uint32_t x = 0; x < width; ++x)
            row[x] = valueOf[NextC64Random(generator)];
    }
    // The advanced state is stored back, so the next fill continues the sequence.
    set.c64 = generator;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (play[cellIndex(x, y)].flag)
                play[cellIndex(x, y)].element = buffer[y * width + x];
}

int MapData::SetElement(uint8_t layer, uint32_t x, uint32_t y, uint8_t element) {
    if (x >= kMapSize || y >= kMapSize || element >= kElementCount)
        return GALLMOND_BAD_ARGUMENT;
    *AtCell(layer == 0 ? MM_Play : MM_Base, x, y) = MapCell{element, 0};
    return 0;
}

int MapData::ClearElement(uint8_t layer, uint32_t x, uint32_t y) {
    if (x >= kMapSize || y >= kMapSize)
        return GALLMOND_BAD_ARGUMENT;
    *AtCell(layer == 0 ? MM_Play : MM_Base, x, y) = MapCell{fillElement(*owner_), 1};
    return 0;
}

uint32_t MapData::GetElementCount(uint8_t element, uint8_t countFlagged) const {
    const MapLayer& play = this->play();
    uint32_t count = 0;
    for (uint32_t y = 0; y < owner_->areaHeight(); ++y)
        for (uint32_t x = 0; x < owner_->areaWidth(); ++x) {
            const MapCell& cell = play[cellIndex(x, y)];
            // With countFlagged 0, only cells the map set are counted.
            if (cell.element == element && (countFlagged || cell.flag == 0))
                ++count;
        }
    return count;
}

void MapData::MarkElements(uint8_t* table) const {
    const MapLayer& play = this->play();
    for (uint32_t y = 0; y < owner_->areaHeight(); ++y)
        for (uint32_t x = 0; x < owner_->areaWidth(); ++x) {
            const MapCell& cell = play[cellIndex(x, y)];
            // Only set cells mark their element; the objects then add theirs.
            if (cell.flag == 0 && cell.element < kElementCount)
                table[cell.element] = 1;
        }
    for (const auto& object : objects_)
        object->MarkElements(table, -1);
}

int MapData::ExportMapLines(std::string& out, int32_t level) const {
    // Only without a level do unset cells show as '@', and only when the cave has random-fill
    // entries.
    const bool showRandom = level < 0 && owner_->GetRandomFillElements() > 0;
    uint32_t width = owner_->areaWidth();
    uint32_t height = owner_->areaHeight();
    // An intermission is written at least 40 x 22; a larger one is never cut.
    if (owner_->intermission && owner_->caveSet().params().GetGlobalFlag(GF_IntermissionAs40x22)) {
        width = std::max<uint32_t>(width, 40);
        height = std::max<uint32_t>(height, 22);
    }
    const MapLayer& base = this->base();
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const MapCell& cell = base[cellIndex(x, y)];
            if (cell.flag && showRandom)
                out += '@';
            else
                out += cell.element < kElementCount ? CaveElementTable[cell.element].bdcffCode : '?';
        }
        out += '\n';
    }
    return 0;
}

std::string MapData::DebugMapRow(uint8_t mode, uint8_t view, uint32_t y) {
    constexpr std::size_t kRowLimit = 199;
    std::string row;
    for (uint32_t x = 0; x < owner_->areaWidth() && row.size() < kRowLimit; ++x) {
        const MapCell& cell = *AtCell(mode, x, y);
        const bool known = cell.element < kElementCount;
        switch (view) {
        case 0:
            row += known ? CaveElementTable[cell.element].bdcffCode : '?';
            break;
        case 1:
        case 2:
            row += known ? CaveElementTable[cell.element].oldCode : '?';
            break;
        case 3:
            row += std::to_string(cell.flag);
            break;
        default:
            break;
        }
    }
    // View 3 may append several digits per cell, so the row can pass the limit and is cut back.
    if (row.size() > kRowLimit)
        row.resize(kRowLimit);
    return row;
}

void MapData::DebugMapView(uint8_t mode) {
    CaveSetData& set = owner_->caveSet();
    set.Log(SPRTS("DebugMapView.Type[%d].CaveSetFormat[%s]:", mode, "BDCFF"), true, false);
    for (uint32_t y = 0; y < owner_->areaHeight(); ++y)
        set.Log(DebugMapRow(mode, 0, y) + " " + DebugMapRow(mode, 3, y), true, false);
}

MapData& MapData::CopyFrom(const MapData& source) {
    if (&source == this)
        return *this;
    play_.assign(source.play_);
    base_.assign(source.base_);
    // The old objects are deleted before the source's are cloned into this map.
    ClearObjects();
    for (const auto& object : source.objects_)
        CloneCaveObject(*this, *object);
    return *this;
}

void MapData::ClearObjects() { DeleteCaveObjects(*this); }

} // namespace gallmond
