// Exports of the family MD_: a cave's map. A null handle is a bad argument.
#include "export_guard.h"
#include "export_handles.h"

using namespace gallmond;

namespace {

uint8_t layerOf(uint8_t flag) { return flag == 0 ? MM_Play : MM_Base; }

} // namespace

void MD_Clear(MapDataHandle* map) {
    guarded([&] {
        if (map)
            toMap(map)->Clear();
    });
}

int32_t MD_SetElement(MapDataHandle* map, uint32_t x, uint32_t y, uint8_t element, uint8_t layer) {
    return guarded<int32_t>(GALLMOND_BAD_ARGUMENT, [&] {
        return map ? toMap(map)->SetElement(layerOf(layer), x, y, element) : GALLMOND_BAD_ARGUMENT;
    });
}

int32_t MD_ClearElement(MapDataHandle* map, uint32_t x, uint32_t y, uint8_t layer) {
    return guarded<int32_t>(GALLMOND_BAD_ARGUMENT, [&] {
        return map ? toMap(map)->ClearElement(layerOf(layer), x, y) : GALLMOND_BAD_ARGUMENT;
    });
}

MapCell* MD_AtElement(MapDataHandle* map, uint32_t x, uint32_t y, uint8_t layer) {
    // A layer is made on its first use, which may fail.
    return guarded<MapCell*>(nullptr, [&]() -> MapCell* {
        if (!map || x >= kMapSize || y >= kMapSize)
            return nullptr;
        return toMap(map)->AtCell(layerOf(layer), x, y);
    });
}

uint32_t MD_GetElementCount(MapDataHandle* map, uint8_t element, uint8_t countFlagged) {
    return guarded<uint32_t>(0,
                             [&] { return map ? toMap(map)->GetElementCount(element, countFlagged) : 0u; });
}
