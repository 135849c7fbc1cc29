// Writing a cave's [cave] section.
#include "cave_data.h"
#include "log.h"

namespace gallmond {

uint32_t CaveData::ExportBDCFF(std::string&, int32_t) {
    LogFailedPrecondition("CaveData::ExportBDCFF", "NotAvailable");
    return GALLMOND_BAD_ARGUMENT;
}

} // namespace gallmond
