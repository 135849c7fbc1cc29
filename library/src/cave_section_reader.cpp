// Reading a cave's [cave] section.
#include "cave_data.h"
#include "log.h"

namespace gallmond {

int CaveData::ProcessData(std::string_view, uint8_t, std::size_t&) {
    LogFailedPrecondition("CaveData::ProcessData", "NotAvailable");
    return GALLMOND_BAD_ARGUMENT;
}

int CaveData::ProcessMapRow(std::string_view, uint32_t) { return GALLMOND_BAD_ARGUMENT; }

} // namespace gallmond
