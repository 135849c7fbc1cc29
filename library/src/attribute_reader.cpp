// Reading a cave's attribute lines.
#include "cave_params.h"
#include "log.h"

namespace gallmond {

void CaveParamsExt::ImportAttribute(std::string_view, uint8_t) {
    LogFailedPrecondition("CaveParamsExt::ImportAttribute", "NotAvailable");
}

} // namespace gallmond
