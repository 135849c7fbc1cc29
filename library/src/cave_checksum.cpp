// The checksum that identifies a cave.
#include "cave_data.h"
#include "log.h"

namespace gallmond {

uint32_t CaveData::GetCRC(uint32_t) {
    LogFailedPrecondition("CaveData::GetCRC", "NotAvailable");
    return 0;
}

} // namespace gallmond
