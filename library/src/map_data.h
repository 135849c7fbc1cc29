// The map of one cave: the base layer as stored, the play layer built for one
// level, and the cave's objects drawn over it.
#pragma once

#include "map_layer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gallmond {

class CaveParamsExt;
class CaveObjectExt;

// Target of a map operation.
enum MapMode : uint8_t { MM_Play = 0, MM_Base = 1, MM_Work = 2 };

struct MapPos {
    int32_t x = 0;
    int32_t y = 0;

    MapPos operator+(MapPos offset) const { return {x + offset.x, y + offset.y}; }
    MapPos operator-(MapPos offset) const { return {x - offset.x, y - offset.y}; }
    MapPos& operator+=(MapPos offset) {
        x += offset.x;
        y += offset.y;
        return *this;
    }
    bool operator==(const MapPos&) const = default;
};

class MapData {
public:
    explicit MapData(CaveParamsExt& owner);
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    // Builds the map for a level (-1: no particular level) into the target.
    void Init(int32_t level, uint8_t mode);
    void InitRandom(int32_t level);
    void CopyBaseLayer(uint8_t mode);
    void Clear();

    // Layer 0 play, 1 base. GALLMOND_OK, or GALLMOND_BAD_ARGUMENT for a position or
    // element outside the ranges.
    int SetElement(uint8_t layer, uint32_t x, uint32_t y, uint8_t element);
    int ClearElement(uint8_t layer, uint32_t x, uint32_t y);
    // The caller keeps x and y below 200.
    MapCell* AtCell(uint8_t mode, uint32_t x, uint32_t y) {
        switch (mode) {
        case MM_Play:
            return &play_.cells()[cellIndex(x, y)];
        case MM_Base:
            return &base_.cells()[cellIndex(x, y)];
        case MM_Work:
            return &workMap()[cellIndex(x, y)];
        default:
            return &workMap()[0];
        }
    }

    // True when a base-layer cell of the cave area is the author's (flag 0):
    // such a cave is written with a map.
    bool anyCellSet() const;
    // After a cave is read: the cells of its area left to the random fill that
    // no map row set (a short row, missing rows, cells that a later size brought
    // into the cave) take the form that a save gives back, so that saving the
    // cave changes nothing: random cells where the cave has a map, else the
    // cleared layer of its present size and fill.
    void settleUnsetCells();

    uint32_t GetElementCount(uint8_t element, uint8_t countFlagged) const;
    void MarkElements(uint8_t* table) const;
    int ExportMapLines(std::string& out, int32_t level) const;
    void DebugMapView(uint8_t mode);
    std::string DebugMapRow(uint8_t mode, uint8_t view, uint32_t y);
    MapData& CopyFrom(const MapData& source);

    void ApplyObjects(uint8_t mode, int32_t level);

    // Turns the map's objects into plain base-layer cells and deletes them.
    void ConvertObjectsToMap();
    // Turns the base layer back into cave objects.
    void ConvertMapToObjects();
    // One converter line: "[" cave index "][" cave name "]." + text, with the
    // file prefix; also into the error log when asked.
    void LogConversion(std::string_view text, bool error);
    // The text as LogConversion writes it.
    std::string conversionLine(std::string_view text) const;
    void ClearObjects();

    CaveParamsExt& AtParams() const { return *owner_; }
    // The set's work map, shared by the maps of one set.
    MapLayer& workMap() const;
    // The layers are made when first asked for.
    MapLayer& play() { return play_.cells(); }
    const MapLayer& play() const { return play_.cells(); }
    MapLayer& base() { return base_.cells(); }
    const MapLayer& base() const { return base_.cells(); }

    std::vector<std::unique_ptr<CaveObjectExt>>& objects() { return objects_; }
    const std::vector<std::unique_ptr<CaveObjectExt>>& objects() const { return objects_; }
    uint32_t getObjectCount() const { return static_cast<uint32_t>(objects_.size()); }
    // Null for a position at or beyond the number of objects.
    CaveObjectExt* atObject(uint32_t index) const;

private:
    LazyLayer play_;
    LazyLayer base_;
    std::vector<std::unique_ptr<CaveObjectExt>> objects_;
    CaveParamsExt* owner_;
};

} // namespace gallmond
