// Checking a cave for problems.
#include "cave_data.h"
#include "log.h"

namespace gallmond {

void CaveData::ValidateInternalData() {
    LogFailedPrecondition("CaveData::ValidateInternalData", "NotAvailable");
}

} // namespace gallmond
