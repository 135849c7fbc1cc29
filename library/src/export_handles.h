// Conversions between the opaque handles of the interface and the library's objects.
#pragma once

#include "cave_params.h"
#include "map_data.h"

#include <gallmond/gallmond.h>

namespace gallmond {

inline CaveParamsExt* toParams(CaveParamsBlock* block) { return static_cast<CaveParamsExt*>(block); }
inline MapData* toMap(MapDataHandle* handle) { return reinterpret_cast<MapData*>(handle); }
inline MapDataHandle* toHandle(MapData* map) { return reinterpret_cast<MapDataHandle*>(map); }

} // namespace gallmond
