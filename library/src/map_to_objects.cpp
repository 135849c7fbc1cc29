// The map-to-objects converter.
#include "cave_objects.h"
#include "log.h"
#include "map_data.h"

namespace gallmond {

void MapData::ConvertObjectsToMap() {
    Init(-1, MM_Base);
    DeleteCaveObjects(*this);
}

void MapData::ConvertMapToObjects() { LogFailedPrecondition("MapData::ConvertMapToObjects", "NotAvailable"); }

} // namespace gallmond
