// Writing the whole cave set, and validating its caves before.
#include "cave_set_data.h"
#include "log.h"

namespace gallmond {

int32_t CaveSetData::Export(const char*, uint8_t, int32_t) {
    LogFailedPrecondition("CaveSetData::Export", "NotAvailable");
    return GALLMOND_BAD_ARGUMENT;
}

uint8_t CaveSetData::ValidateCavesInternalData() {
    LogFailedPrecondition("CaveSetData::ValidateCavesInternalData", "NotAvailable");
    return 0;
}

} // namespace gallmond
