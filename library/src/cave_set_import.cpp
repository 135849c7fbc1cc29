// Reading a cave-set file.
#include "cave_set_data.h"
#include "log.h"

namespace gallmond {

int32_t CaveSetData::Import(const char*, uint8_t) {
    LogFailedPrecondition("CaveSetData::Import", "NotAvailable");
    return GALLMOND_BAD_ARGUMENT;
}

} // namespace gallmond
