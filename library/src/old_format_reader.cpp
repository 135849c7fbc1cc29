// Reading one cave of the older own format.
#include "cave_data.h"
#include "log.h"

namespace gallmond {

int CaveData::ProcessCaveDataAsOldQX7K(std::string&) {
    LogFailedPrecondition("CaveData::ProcessCaveDataAsOldQX7K", "NotAvailable");
    return GALLMOND_BAD_ARGUMENT;
}

} // namespace gallmond
