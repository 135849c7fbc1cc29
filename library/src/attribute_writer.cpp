// Writing a cave's attribute lines.
#include "cave_params.h"
#include "log.h"

namespace gallmond {

uint32_t CaveParamsExt::ExportBDCFF(std::string&) {
    LogFailedPrecondition("CaveParamsExt::ExportBDCFF", "NotAvailable");
    return GALLMOND_BAD_ARGUMENT;
}

} // namespace gallmond
